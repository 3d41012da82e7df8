#pragma once
// What a key means on the desktop, as plain code: the host turns its key events into
// a KeyPress, asks commandFor() what to do in the current situation, and carries the
// command out (KeyboardPlay does it through the engine's generic input). The board
// cursor is plain too: a cell that arrow keys move and the board's edges stop.
namespace hosts {

enum class HostKey { Left, Right, Up, Down, Enter, Space, Tab, Escape, Backspace, P, Q, F11, Other };

struct KeyPress {
    HostKey key = HostKey::Other;
    bool ctrl = false;
    bool shift = false;
};

enum class KeyCommand {
    None,
    CursorLeft,
    CursorRight,
    CursorUp,
    CursorDown,
    TapCursor,      // a tap on the tile under the cursor
    Pause,          // the play screen's pause (sent as the back key, which pauses there)
    Back,           // the back key
    FocusNext,      // the next reachable menu button
    FocusPrevious,
    ActivateFocus,  // a tap on the focused button
    Quit,
    ToggleFullscreen,
};

struct KeyContext {
    bool boardReachable = false;  // a play screen's board takes taps now
    bool buttonFocused = false;   // Tab has put the focus on a button
};

KeyCommand commandFor(const KeyPress& press, const KeyContext& context);

// A cell of a rows x columns board, row 0 at the bottom, column 0 at the left.
class BoardCursor {
public:
    BoardCursor(int rows, int columns);
    void move(int dColumn, int dRow);  // stops at the edges
    void resize(int rows, int columns);  // keeps the cell, pulled inside
    int row() const { return row_; }
    int column() const { return column_; }

private:
    int rows_, columns_;
    int row_ = 0, column_ = 0;
};

}  // namespace hosts
