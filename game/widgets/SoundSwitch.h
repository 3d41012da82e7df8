#pragma once
// The sound button of the main menu and the pause dialog: a music volume of at least 0.4
// counts as on; a press turns the sound off (both volumes 0) or on (music 0.5, effects
// 1.0), shows the matching one of the button's two pictures and stores the switch in the
// progress record. Does nothing when a picture is missing.
namespace engine {
class Node;
}

void ToggleSoundSwitch(engine::Node* onPicture, engine::Node* offPicture);
