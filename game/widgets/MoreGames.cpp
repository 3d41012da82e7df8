/*
 * Plays the click, then leaves the rest to the bridge.
 */
#include "widgets/MoreGames.h"

#include "bridge/ObjCalls.h"
#include "util/SoundHelpers.h"

void ShowMoreGames() {
    PlayEffect("sound/click.mp3");
    ObjCalls::ShowMoreApps();
}
