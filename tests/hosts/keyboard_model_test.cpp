// The desktop's key mapping as plain code: what each key does on the board, over a
// dialog, with a button focused, and where the board cursor stops.
#include <gtest/gtest.h>

#include "KeyboardModel.h"

using hosts::BoardCursor;
using hosts::commandFor;
using hosts::HostKey;
using hosts::KeyCommand;
using hosts::KeyContext;
using hosts::KeyPress;

namespace {
// One row of the table below. KeyPress is filled from the front, so {HostKey::Left} leaves its
// modifiers at their defaults; the second value is ctrl, as in ctrl+q, and the third is shift, as
// in shift+tab.
struct Case {
    const char* what;
    KeyPress key;
    KeyContext context;
    KeyCommand expected;
};
// The first flag says that the board has the keys, the second that a button holds the focus. Both
// matter for Enter: it gives TapCursor with {true, false}, ActivateFocus with {true, true} and
// FocusNext with {false, false}.
const KeyContext kBoard{true, false};
const KeyContext kBoardWithFocus{true, true};
const KeyContext kMenu{false, false};
const KeyContext kMenuWithFocus{false, true};
}  // namespace

TEST(KeyboardModelTest, KeysMeanWhatDesktopPlayersExpect) {
    const Case cases[] = {
        {"left on the board", {HostKey::Left}, kBoard, KeyCommand::CursorLeft},
        {"right on the board", {HostKey::Right}, kBoard, KeyCommand::CursorRight},
        {"up on the board", {HostKey::Up}, kBoard, KeyCommand::CursorUp},
        {"down on the board", {HostKey::Down}, kBoard, KeyCommand::CursorDown},
        {"arrows leave a focused button for the board", {HostKey::Up}, kBoardWithFocus, KeyCommand::CursorUp},
        {"enter taps the tile", {HostKey::Enter}, kBoard, KeyCommand::TapCursor},
        {"space taps the tile", {HostKey::Space}, kBoard, KeyCommand::TapCursor},
        {"enter presses a focused button", {HostKey::Enter}, kBoardWithFocus, KeyCommand::ActivateFocus},
        {"space presses a focused button", {HostKey::Space}, kMenuWithFocus, KeyCommand::ActivateFocus},
        {"enter with nothing focused finds a button", {HostKey::Enter}, kMenu, KeyCommand::FocusNext},
        {"p pauses the board", {HostKey::P}, kBoard, KeyCommand::Pause},
        {"p means nothing off the board", {HostKey::P}, kMenu, KeyCommand::None},
        {"escape is the back key on the board", {HostKey::Escape}, kBoard, KeyCommand::Back},
        {"escape is the back key elsewhere", {HostKey::Escape}, kMenu, KeyCommand::Back},
        {"backspace is the back key", {HostKey::Backspace}, kMenuWithFocus, KeyCommand::Back},
        {"tab walks the buttons", {HostKey::Tab}, kBoard, KeyCommand::FocusNext},
        {"shift+tab walks back", {HostKey::Tab, false, true}, kMenuWithFocus, KeyCommand::FocusPrevious},
        {"arrows walk the buttons off the board", {HostKey::Down}, kMenu, KeyCommand::FocusNext},
        {"up walks back off the board", {HostKey::Up}, kMenuWithFocus, KeyCommand::FocusPrevious},
        {"ctrl+q quits anywhere", {HostKey::Q, true}, kBoard, KeyCommand::Quit},
        {"q alone does nothing", {HostKey::Q}, kBoard, KeyCommand::None},
        {"ctrl+p is no pause", {HostKey::P, true}, kBoard, KeyCommand::None},
        {"f11 toggles full screen", {HostKey::F11}, kMenu, KeyCommand::ToggleFullscreen},
        {"other keys do nothing", {HostKey::Other}, kBoard, KeyCommand::None},
    };
    // EXPECT_EQ does not stop the loop, so one run reports the failing rows together, each under
    // its own text.
    for (const Case& c : cases) EXPECT_EQ(commandFor(c.key, c.context), c.expected) << c.what;
}

TEST(KeyboardModelTest, TheCursorStopsAtTheBoardsEdges) {
    // Rows come first, then columns. The cursor starts at 0, 0 and the last cell is 9, 9.
    BoardCursor cursor(10, 10);
    EXPECT_EQ(cursor.row(), 0);
    EXPECT_EQ(cursor.column(), 0);
    cursor.move(-1, -1);  // already bottom-left
    EXPECT_EQ(cursor.row(), 0);
    EXPECT_EQ(cursor.column(), 0);
    // Fifteen steps would reach 15 without a stop; the cursor has to stay at 9, the size less one.
    for (int i = 0; i < 15; ++i) cursor.move(1, 1);
    EXPECT_EQ(cursor.row(), 9);
    EXPECT_EQ(cursor.column(), 9);
    // From 9, 9 the cursor lands on 4, 6, the last row and column of the new size. The unequal
    // sizes would show rows and columns being swapped.
    cursor.resize(5, 7);  // a smaller board pulls the cursor in
    EXPECT_EQ(cursor.row(), 4);
    EXPECT_EQ(cursor.column(), 6);
    // Taking size less one directly would give -1 and -4 here, which are not cells.
    cursor.resize(0, -3);  // nonsense sizes keep one cell
    EXPECT_EQ(cursor.row(), 0);
    EXPECT_EQ(cursor.column(), 0);
}
