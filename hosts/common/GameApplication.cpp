// Hosts that run the game rather than the demo (HUEDROP_HOSTS_RUN_GAME).
#include <cstdio>

#include "AppFactory.h"
#include "GridHash.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Menu.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "rules/BoardTypes.h"
#include "rules/Geometry.h"
#include "shell/AppDelegate.h"
#include "shell/DesignResolution.h"
#include "storage/sqliteDB.h"
#include "rules/Saturating.h"
#include "shell/ZipResourceFileUtils.h"
#include "engine/FileUtils.h"
#include <sqlite3.h>

// Supplies the engine's application object by handing over the one CreateGameApplication() makes.
engine::Application* createApplication() { return CreateGameApplication(); }

namespace hosts {

namespace {
// Searches depth first and returns the first running GameLayer. A GameLayer that is not running
// ends the search of its own branch, but its siblings are still tried. The node must not be null,
// so the callers check the scene first.
const GameLayer* findPlayScreen(const engine::Node* node) {
    if (auto* layer = dynamic_cast<const GameLayer*>(node)) return layer->isRunning() ? layer : nullptr;
    for (const engine::Node* child : node->getChildren())
        if (const GameLayer* found = findPlayScreen(child)) return found;
    return nullptr;
}
}  // namespace

// Fills out only on success: when no play screen is running it returns false and leaves the
// caller's values as they were.
bool findRunningBoard(BoardGeometry& out) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const GameLayer* layer = scene ? findPlayScreen(scene) : nullptr;
    if (!layer) return false;
    // The layer sits at the scene's origin, so its board origin is in design coordinates.
    out.origin = layer->convertToWorldSpace(layer->boardOrigin());
    out.cellSize = float(rules::kCellSize);
    out.rows = rules::kRows;
    out.columns = rules::kColumns;
    // KeyboardPlay compares this pointer with the touch delegates to find the board's place in the
    // touch order. It is a plain pointer, so it should not be kept beyond the current look at the
    // screen.
    out.screen = layer;
    return true;
}

// Goes from the running play screen to its pause dialog and then to that dialog's menu. A missing
// or stopped step gives nullptr, which callers take as no button for Escape.
engine::MenuItem* findEscapeButton() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const GameLayer* layer = scene ? findPlayScreen(scene) : nullptr;
    auto* dialog = layer ? dynamic_cast<DialogLayer*>(layer->getChildByTag(GameLayer::kTagPauseDialog)) : nullptr;
    if (!dialog || !dialog->isRunning() || !dialog->menu()) return nullptr;
    // The item is recognised by the method it calls, not by its tag or position, so moving buttons
    // about in the dialog does not matter. The cast gives the method the pointer type that
    // getHandler() is compared with.
    const auto resume = static_cast<engine::SEL_MenuHandler>(&DialogLayer::menuCallbackContinueGame);
    for (engine::Node* child : dialog->menu()->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item && item->getHandler() == resume && item->isEnabled()) return item;
    }
    return nullptr;
}

// Takes a snapshot of the running board and returns false, with out untouched, when no play screen
// is running.
bool summariseRunningGame(GameSummary& out) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const GameLayer* layer = scene ? findPlayScreen(scene) : nullptr;
    if (!layer) return false;
    const rules::Grid& grid = layer->board().grid();
    // The cells are copied into one flat array row by row because the hash depends on their order.
    // With 10 columns, row 2, column 3 would land at index 23.
    int cells[rules::kRows * rules::kColumns];
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) cells[r * rules::kColumns + c] = grid[r][c];
    // The layer counts levels from 0 and the summary from 1, so level() 0 is reported as 1.
    out.level = layer->level() + 1;
    out.score = rules::saturatingAdd(layer->score(), layer->pendingScore());
    out.gridHash = gridHash(cells, rules::kRows * rules::kColumns);
    return true;
}

void closeApplication() { sqliteDB::Destroy(); }

// Builds one line for each mounted archive and one for SQLite. The archive lines are left out when
// the file utilities in use are not a ZipResourceFileUtils.
std::string describeApplicationMemory() {
    std::string out;
    char line[256];
    if (auto* files = dynamic_cast<ZipResourceFileUtils*>(engine::FileUtils::getInstance()))
        for (const ZipResourcesData& zip : files->mountedArchives()) {
            // snprintf stops at the buffer's size and still ends the text, so a very long archive
            // name shortens its line instead of overrunning it.
            std::snprintf(line, sizeof line, "  archive %s: %.1f KiB %s\n", zip.name.c_str(), zip.archiveSize / 1024.0,
                          zip.buffer ? "in memory" : "on file");
            out += line;
        }
    std::snprintf(line, sizeof line, "  store (SQLite): %.1f KiB\n", double(sqlite3_memory_used()) / 1024.0);
    out += line;
    return out;
}

// Works from the frame size alone and needs no running scene, so it can describe a frame before
// the game has started.
std::string describeLayout(int frameWidth, int frameHeight) {
    const engine::Size design = ComputeDesignResolution(float(frameWidth), float(frameHeight));
    const rules::Point origin = rules::boardOrigin(design.width, design.height);
    const rules::Point first = rules::cellCentre(origin, 0, 0);
    const rules::Point last = rules::cellCentre(origin, rules::kRows - 1, rules::kColumns - 1);
    char text[1024];
    // The button positions are worked out from the design size: for a 640x1136 design area Play is
    // at 320,468 and the gift button at 560,280. The times and offsets are written out here by
    // hand, so they must be changed along with the screens they describe.
    std::snprintf(text, sizeof text,
                  "A %dx%d frame shows a design area of %.0fx%.0f (y up, origin bottom-left).\n"
                  "The board's %dx%d cells of %d are at x %.0f-%.0f, y %.0f-%.0f; the centre of the\n"
                  "bottom-left cell is %.0f,%.0f and of the top-right cell %.0f,%.0f. The tiles have\n"
                  "landed 2.5 s after the play screen comes in; taps before that do nothing.\n"
                  "The game opens on a 2.5 s splash, then the main menu, whose buttons are ready\n"
                  "about 5.5 s after the start: Play at %.0f,%.0f; on a first start the daily gift\n"
                  "shows a second later (collect it at %.0f,280). Play leads through the level\n"
                  "intro (about 4.7 s) to the play screen.\n",
                  frameWidth, frameHeight, design.width, design.height, rules::kColumns, rules::kRows,
                  rules::kCellSize, origin.x, origin.x + rules::kColumns * rules::kCellSize, origin.y,
                  origin.y + rules::kRows * rules::kCellSize, first.x, first.y, last.x, last.y,
                  design.width / 2, design.height / 2 - 100, design.width - 80);
    return text;
}

}  // namespace hosts
