#pragma once
// Keyboard play for the desktop (and the headless host's --key): carries out the
// commands of KeyboardModel through the engine's generic input only — taps at a
// cell's or a button's centre, the back key — so it drives every screen the way a
// finger would, and never reaches into the game's rules.
//
// What it draws lives in the host's overlay (HostOverlay.h), above every scene: a frame around
// the board cell under the cursor (once a key was used; the mouse hides it) or around
// the button that Tab focused. Buttons count as reachable when a tap on them would get
// there: the menus a new touch asks before the first modal layer that swallows.
#include <vector>

#include "AppFactory.h"
#include "KeyboardModel.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class LayerColor;
class MenuItem;
class Node;
}  // namespace engine

namespace hosts {

class ReplayRecorder;

class KeyboardPlay {
public:
    static constexpr int kTouchId = 7;  // apart from the mouse's touch
    static constexpr int kOverlayZ = 10;  // its frame over the sandbox's dialogs (HostOverlay.h)

    KeyboardPlay();   // puts its overlay on the director
    ~KeyboardPlay();  // takes it off
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;

    // Carries the key out. Returns what only the host can do (Quit, ToggleFullscreen),
    // otherwise None.
    KeyCommand press(const KeyPress& key);
    // The mouse was used: cursor and focus frame go until the next key.
    void pointerUsed();
    // Follows the screen (a dialog that opened, a button that went, a transition that
    // started); call once a frame (a scheduled update would keep a still screen awake).
    void refresh();

    bool cursorShown() const;
    int cursorRow() const { return cursor_.row(); }
    int cursorColumn() const { return cursor_.column(); }
    engine::MenuItem* focusedButton() const { return focus_.get(); }
    // The buttons a tap can reach now, top to bottom, left to right.
    std::vector<engine::MenuItem*> reachableButtons() const;
    bool boardReachable() const;
    // The taps and back keys it gives go to the recorder too (nullptr: none). Not owned.
    void setRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }

private:
    struct Reach {
        std::vector<engine::MenuItem*> buttons;
        bool board = false;
        BoardGeometry geometry;
    };
    Reach findReach() const;
    void moveFocus(int step, const Reach& reach);
    void tapAt(const engine::Vec2& point);
    // A frame on the box's edge: inside it (a cell at the screen's edge stays whole) or around it.
    void placeFrame(const engine::Rect& box, bool inside);

    engine::RefPtr<engine::Node> overlay_;
    engine::LayerColor* bars_[8] = {};  // a dark frame with a bright one on it
    BoardCursor cursor_{10, 10};
    engine::WeakPtr<engine::MenuItem> focus_;
    bool keyboardUsed_ = false;
    ReplayRecorder* recorder_ = nullptr;
};

}  // namespace hosts
