/*
 * Plays the game from the keyboard by turning commands into touches and back keys, and draws a
 * frame around the current target. Each press asks findReach what a touch could hit at that
 * moment, lets commandFor choose, acts, and then refreshes the frame. The focus is a weak pointer
 * and is checked against the reachable buttons before it is used, since a screen can change
 * between keys. Taps and back keys go to the recorder, when one is set, before they reach the
 * engine.
 */
#include "KeyboardPlay.h"

#include <algorithm>
#include <cmath>

#include "HostOverlay.h"
#include "ReplayRecorder.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

namespace hosts {

using engine::Director;
using engine::Rect;
using engine::Vec2;

namespace {
constexpr float kBar = 7;    // frame thickness in design units: the dark edge
constexpr float kInner = 4;  // the bright part, so it shows on every tile colour
const engine::Color4B kEdgeColour(30, 30, 40, 255);
const engine::Color4B kFrameColour(255, 255, 255, 255);

// The node's own rectangle carried through its transform, so scaling and the ancestors' positions
// are included.
Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return engine::transformRect(Rect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

void addItemsOf(const engine::Menu* menu, std::vector<engine::MenuItem*>& out) {
    if (!menu->isRunning() || !menu->isEnabled() || !menu->isVisibleWithAncestors()) return;
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        // The search through out keeps an item single when its menu is met twice, once as a touch
        // delegate and once under a modal layer.
        if (item && item->isEnabled() && item->isVisibleWithAncestors() &&
            std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
    }
}

// A modal layer that hands its touches to menus of its own (the pause dialog).
void addMenusUnder(const engine::Node* node, std::vector<engine::MenuItem*>& out) {
    // Descends until it meets a menu and takes that menu's items without looking for further menus
    // inside it.
    for (const engine::Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<const engine::Menu*>(child)) addItemsOf(menu, out);
        else addMenusUnder(child, out);
    }
}
}  // namespace

KeyboardPlay::KeyboardPlay() : overlay_(engine::Node::create()) {
    // Bars 0 to 3 are the dark edge and 4 to 7 the bright frame, an order that placeFrame relies
    // on. They start with no size and get one when the frame is first placed.
    for (int i = 0; i < 8; ++i) {
        bars_[i] = engine::LayerColor::create(i < 4 ? kEdgeColour : kFrameColour, 0, 0);
        overlay_->addChild(bars_[i]);
    }
    overlay_->setVisible(false);
    hostOverlay()->addChild(overlay_.get(), kOverlayZ);
}

KeyboardPlay::~KeyboardPlay() {
    // The overlay may already have been detached from its parent, in which case there is nothing
    // to remove.
    if (overlay_->getParent()) overlay_->removeFromParent();
}

// Walks the touch delegates in order and stops at the play screen or at the first visible layer
// that swallows touches. Menus met before that point add their buttons. The result holds plain
// pointers, so it is good only until the screen changes.
KeyboardPlay::Reach KeyboardPlay::findReach() const {
    Reach reach;
    engine::TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    // A screen on its way out (a transition runs) takes no touch: nothing is reachable.
    if (!touches->isDispatchEvents()) return reach;
    const bool hasBoard = findRunningBoard(reach.geometry);
    bool barrier = false;
    for (const auto& d : touches->delegatesInOrder()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(d.delegate)) {
            addItemsOf(menu, reach.buttons);
            continue;
        }
        auto* layer = dynamic_cast<const engine::Layer*>(d.delegate);
        if (!layer || !layer->isRunning()) continue;
        if (hasBoard && layer == reach.geometry.screen) break;  // the board comes before any barrier
        if (d.swallows && layer->isVisibleWithAncestors()) {
            barrier = true;  // a modal layer: nothing behind it hears a touch, its own menus do
            addMenusUnder(layer, reach.buttons);
            break;
        }
    }
    // A play screen may be running behind a modal layer; its board then does not count as
    // reachable.
    reach.board = hasBoard && !barrier;
    std::stable_sort(reach.buttons.begin(), reach.buttons.end(), [](engine::MenuItem* a, engine::MenuItem* b) {
        const Rect ra = worldBox(a), rb = worldBox(b);
        // Centres are rounded to steps of 8 units so that buttons slightly out of line still form
        // one row: 403 and 398 both give 50 and are then ordered by x. Comparing rounded values,
        // not differences, keeps the ordering consistent, as the sort requires.
        const float ya = std::round(ra.getMidY() / 8), yb = std::round(rb.getMidY() / 8);
        return ya != yb ? ya > yb : ra.getMidX() < rb.getMidX();
    });
    return reach;
}

std::vector<engine::MenuItem*> KeyboardPlay::reachableButtons() const { return findReach().buttons; }

bool KeyboardPlay::boardReachable() const { return findReach().board; }

bool KeyboardPlay::cursorShown() const { return keyboardUsed_ && !focus_ && boardReachable(); }

// One Reach serves the whole decision, so the command and its target come from the same view of
// the screen.
KeyCommand KeyboardPlay::press(const KeyPress& key) {
    const Reach reach = findReach();
    engine::MenuItem* focused = focus_.get();
    // A focused button that has gone or is covered must be dropped before commandFor runs, or
    // Enter would ask to activate something a tap cannot reach.
    if (focused && std::find(reach.buttons.begin(), reach.buttons.end(), focused) == reach.buttons.end()) {
        focus_ = nullptr;
        focused = nullptr;
    }
    // Done only while the board is reachable, so the cursor keeps its cell while a dialog is open.
    if (reach.board) cursor_.resize(reach.geometry.rows, reach.geometry.columns);
    const KeyCommand command = commandFor(key, KeyContext{reach.board, focused != nullptr});
    // Only keys of keyboard play bring the frame up (not Escape, F11, Ctrl+Q or a stray key).
    if (command != KeyCommand::None && command != KeyCommand::Back && command != KeyCommand::Quit &&
        command != KeyCommand::ToggleFullscreen)
        keyboardUsed_ = true;
    Director* director = Director::getInstance();
    switch (command) {
    case KeyCommand::CursorLeft:
    case KeyCommand::CursorRight:
    case KeyCommand::CursorUp:
    case KeyCommand::CursorDown:
        // The first arrow after a focused button only gives up the focus; the next one moves the
        // cursor.
        if (focused) {
            focus_ = nullptr;  // back to the board where the cursor was
        } else {
            cursor_.move(command == KeyCommand::CursorLeft ? -1 : command == KeyCommand::CursorRight ? 1 : 0,
                         command == KeyCommand::CursorDown ? -1 : command == KeyCommand::CursorUp ? 1 : 0);
        }
        break;
    case KeyCommand::TapCursor: {
        const BoardGeometry& g = reach.geometry;
        // Half a cell is added to aim at the centre: with an origin of 20 and cells of 60, column
        // 2 is tapped at x 170.
        tapAt(Vec2(g.origin.x + (cursor_.column() + 0.5f) * g.cellSize, g.origin.y + (cursor_.row() + 0.5f) * g.cellSize));
        break;
    }
    case KeyCommand::ActivateFocus:
        if (focused) {
            const Rect box = worldBox(focused);
            tapAt(Vec2(box.getMidX(), box.getMidY()));
        }
        break;
    case KeyCommand::FocusNext:
        moveFocus(1, reach);
        break;
    case KeyCommand::FocusPrevious:
        moveFocus(-1, reach);
        break;
    case KeyCommand::Pause:
    case KeyCommand::Back:
        // Escape on a dialog that a desktop closes with it (the pause dialog) presses its
        // button; the phone's back key (and Backspace here) keeps the game's own meaning.
        if (key.key == HostKey::Escape) {
            if (engine::MenuItem* button = findEscapeButton()) {
                const Rect box = worldBox(button);
                tapAt(Vec2(box.getMidX(), box.getMidY()));
                break;
            }
        }
        if (recorder_) recorder_->back();
        director->dispatchBackKey();
        break;
    case KeyCommand::Quit:
    case KeyCommand::ToggleFullscreen:
        // Handed to the host before the refresh below, as neither command changes anything here.
        return command;
    case KeyCommand::None:
        break;
    }
    // The tap or back key may have opened or closed something, so the screen is looked at afresh
    // before the frame is drawn.
    refresh();
    return KeyCommand::None;
}

void KeyboardPlay::moveFocus(int step, const Reach& reach) {
    const auto& buttons = reach.buttons;
    if (buttons.empty()) {
        focus_ = nullptr;
        return;
    }
    const int count = int(buttons.size());
    // With no focus the search fails, which leads to the choice of a first button below.
    auto it = std::find(buttons.begin(), buttons.end(), focus_.get());
    if (it == buttons.end()) {
        // The first Tab lands where a screen keeps its main button, in its middle (Play
        // on the main menu, Continue on the pause dialog); the next ones walk the order.
        const engine::Size win = Director::getInstance()->getWinSize();
        const Vec2 middle(win.width / 2, win.height / 2);
        auto distance = [&middle](engine::MenuItem* item) {
            const Rect box = worldBox(item);
            const float dx = box.getMidX() - middle.x, dy = box.getMidY() - middle.y;
            // The squared distance orders the buttons just as the true one would. On a tie
            // min_element keeps the earlier button in reading order.
            return dx * dx + dy * dy;
        };
        focus_ = *std::min_element(buttons.begin(), buttons.end(),
                                   [&](engine::MenuItem* a, engine::MenuItem* b) { return distance(a) < distance(b); });
        return;
    }
    int index = int(it - buttons.begin());
    // In C++ the remainder of a negative number is not positive, so count is added before the
    // second %: from index 0 of 3, a step of -1 gives -1, then 2.
    index = ((index + step) % count + count) % count;
    focus_ = buttons[size_t(index)];
}

// Presses and releases at the same point within one call. Both events are recorded first, so
// whatever the tap sets off comes after them in the recording.
void KeyboardPlay::tapAt(const Vec2& point) {
    engine::TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    if (recorder_) {
        recorder_->touch(ReplayEvent::Kind::Down, kTouchId, point.x, point.y);
        recorder_->touch(ReplayEvent::Kind::Up, kTouchId, point.x, point.y);
    }
    touches->touchBegan(kTouchId, point);
    touches->touchEnded(kTouchId, point);
}

// The cursor's cell is kept, so the next key carries on from where it was.
void KeyboardPlay::pointerUsed() {
    keyboardUsed_ = false;
    focus_ = nullptr;
    overlay_->setVisible(false);
}

void KeyboardPlay::placeFrame(const Rect& box, bool inside) {
    const float out = inside ? 0 : kBar;
    // Around a button the box grows by the bar's thickness on every side: a width of 100 becomes
    // 114. The bright frame is then inset by 1.5 on each side, which makes it 111 wide.
    const float x0 = box.getMinX() - out, y0 = box.getMinY() - out;
    const float w = box.size.width + 2 * out, h = box.size.height + 2 * out;
    for (int layer = 0; layer < 2; ++layer) {
        // The bright frame sits in the middle of the dark one.
        const float inset = layer == 0 ? 0 : (kBar - kInner) / 2, t = layer == 0 ? kBar : kInner;
        const float x = x0 + inset, y = y0 + inset, fw = w - 2 * inset, fh = h - 2 * inset;
        engine::LayerColor** bars = bars_ + layer * 4;
        bars[0]->setPosition(x, y);  // bottom
        bars[0]->setContentSize(engine::Size(fw, t));
        // Positions are lower-left corners, so the top and right bars are set back by their own
        // thickness to stay within the outline. The bars overlap at the corners and leave no gaps.
        bars[1]->setPosition(x, y + fh - t);  // top
        bars[1]->setContentSize(engine::Size(fw, t));
        bars[2]->setPosition(x, y);  // left
        bars[2]->setContentSize(engine::Size(t, fh));
        bars[3]->setPosition(x + fw - t, y);  // right
        bars[3]->setContentSize(engine::Size(t, fh));
    }
}

void KeyboardPlay::refresh() {
    // Until a key of keyboard play is used, the call made each frame ends here without searching
    // the screen.
    if (!keyboardUsed_) return;
    const Reach reach = findReach();
    engine::MenuItem* focused = focus_.get();
    // When the focused button is no longer reachable, the frame returns to the board if that takes
    // taps, and is hidden otherwise.
    if (focused && std::find(reach.buttons.begin(), reach.buttons.end(), focused) == reach.buttons.end()) {
        focus_ = nullptr;
        focused = nullptr;
    }
    if (focused) {
        placeFrame(worldBox(focused), false);
        overlay_->setVisible(true);
    } else if (reach.board) {
        const BoardGeometry& g = reach.geometry;
        // The cell's frame is drawn inside its box, from the cell's lower-left corner, so there is
        // no half-cell offset as in a tap.
        placeFrame(Rect(g.origin.x + cursor_.column() * g.cellSize, g.origin.y + cursor_.row() * g.cellSize,
                        g.cellSize, g.cellSize),
                   true);
        overlay_->setVisible(true);
    } else {
        overlay_->setVisible(false);
    }
}

}  // namespace hosts
