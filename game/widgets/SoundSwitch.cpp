/*
 * Flips music and effects together, then the button's pictures and the stored switch.
 */
#include "widgets/SoundSwitch.h"

#include "engine/Node.h"
#include "storage/GameData.h"
#include "util/SoundHelpers.h"

void ToggleSoundSwitch(engine::Node* on, engine::Node* off) {
    if (!on || !off) return;
    // A press leaves the music at 0.5 or 0, on either side of 0.4, so the next press reverses it.
    const bool turnOn = GetMusVol() < 0.4f;
    SetMusVol(turnOn ? 0.5f : 0.0f);
    SetSfxVol(turnOn ? 1.0f : 0.0f);
    on->setVisible(turnOn);
    off->setVisible(!turnOn);
    if (GameData* data = GameData::share()) {
        data->sfx_switch = turnOn;
        data->Save();
    }
}
