/*
 * Turns a key press into a command and keeps a cell inside a board. commandFor stores nothing: the
 * same key means different things only through the modifiers and the two context flags, so the
 * caller must bring those up to date before each press. BoardCursor clamps on every change.
 */
#include "KeyboardModel.h"

#include <algorithm>

namespace hosts {

KeyCommand commandFor(const KeyPress& press, const KeyContext& context) {
    const bool board = context.boardReachable;
    switch (press.key) {
    case HostKey::Q:
        return press.ctrl ? KeyCommand::Quit : KeyCommand::None;
    case HostKey::F11:
        return KeyCommand::ToggleFullscreen;
    case HostKey::Escape:
    case HostKey::Backspace:
        return KeyCommand::Back;  // on the play screen the back key pauses
    case HostKey::P:
        return board && !press.ctrl ? KeyCommand::Pause : KeyCommand::None;
    case HostKey::Tab:
        return press.shift ? KeyCommand::FocusPrevious : KeyCommand::FocusNext;
    // On the board the arrows move the cursor (and leave any button focus);
    // elsewhere they walk the buttons like Tab.
    case HostKey::Left:
        return board ? KeyCommand::CursorLeft : KeyCommand::FocusPrevious;
    case HostKey::Up:
        return board ? KeyCommand::CursorUp : KeyCommand::FocusPrevious;
    case HostKey::Right:
        return board ? KeyCommand::CursorRight : KeyCommand::FocusNext;
    case HostKey::Down:
        return board ? KeyCommand::CursorDown : KeyCommand::FocusNext;
    case HostKey::Enter:
    case HostKey::Space:
        // A focused button wins over the board. With neither, the first Enter focuses a button and
        // the next one activates it.
        if (context.buttonFocused) return KeyCommand::ActivateFocus;
        return board ? KeyCommand::TapCursor : KeyCommand::FocusNext;
    case HostKey::Other:
        break;
    }
    return KeyCommand::None;
}

// At least one row and column, because std::clamp needs an upper bound that is not below 0.
BoardCursor::BoardCursor(int rows, int columns) : rows_(std::max(1, rows)), columns_(std::max(1, columns)) {}

void BoardCursor::move(int dColumn, int dRow) {
    column_ = std::clamp(column_ + dColumn, 0, columns_ - 1);
    row_ = std::clamp(row_ + dRow, 0, rows_ - 1);
}

void BoardCursor::resize(int rows, int columns) {
    rows_ = std::max(1, rows);
    columns_ = std::max(1, columns);
    // A move by nothing clamps again: row 9 becomes row 7 when 8 rows remain.
    move(0, 0);
}

}  // namespace hosts
