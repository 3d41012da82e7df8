#pragma once
// The application a host program runs. Exactly one library linked into a host
// program defines these: `host_game` (the game's delegate) or the engine demo
// (`host_demo`); hosts/common/CMakeLists.txt picks one (HUEDROP_HOSTS_RUN_GAME).
#include <cstdint>
#include <string>

#include "engine/Types.h"

namespace engine {
class Application;
class MenuItem;
class Node;
}  // namespace engine

// A new application object (the host owns it). Its constructor makes it
// engine::Application::getInstance().
engine::Application* createApplication();

namespace hosts {

// The board of the running play screen, in design coordinates, for the keyboard
// cursor: cell (row, column) spans origin + (column, row) * cellSize, row 0 at the bottom.
struct BoardGeometry {
    engine::Vec2 origin;
    float cellSize = 0;
    int rows = 0;
    int columns = 0;
    const engine::Node* screen = nullptr;  // the layer that takes the board's taps
};
// False when no play screen is on the stage (or the application has no board).
bool findRunningBoard(BoardGeometry& out);

// What a replay's summary reports of the running play screen.
struct GameSummary {
    int level = 0;               // as shown to the player: from 1
    int score = 0;               // the run's score with the points still counting up
    std::uint64_t gridHash = 0;  // GridHash.h over the board's 100 cells
};
// False when no play screen is on the stage (or the application has no board).
bool summariseRunningGame(GameSummary& out);

// The button the desktop's Escape presses on the screen shown now (the pause dialog's
// Continue: Escape resumes, as on every desktop game), or nullptr, when Escape is the
// back key as on a phone.
engine::MenuItem* findEscapeButton();

// At a normal quit, once the scenes are gone: closes what the application keeps open
// (the game's store), so nothing is left half-written behind the process.
void closeApplication();

// For the memory report: lines on what the application itself keeps (mounted archives,
// its store), each "  what: figure\n"; empty when it keeps nothing of note.
std::string describeApplicationMemory();

// For --help: the design size the application chooses for a frame of W x H pixels,
// and where its board lies in it.
std::string describeLayout(int frameWidth, int frameHeight);

}  // namespace hosts
