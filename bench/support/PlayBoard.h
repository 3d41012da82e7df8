#pragma once
// The real game launched on the headless host straight onto level 0 (no splash, no
// menu), with its record in a folder of the working directory that is emptied first
// and removed at exit. For benchmarks of the play screen; any failure ends the program.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "play/GameLayer.h"
#include "shell/AppDelegate.h"
#include "shell/SceneManager.h"

namespace bench {

struct PlayBoard {
    std::unique_ptr<hosts::HeadlessHost> host;
    GameLayer* game = nullptr;
    std::string dir;
};

inline GameLayer* findGame(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* game = dynamic_cast<GameLayer*>(node)) return game;
    for (engine::Node* child : node->getChildren())
        if (GameLayer* game = findGame(child)) return game;
    return nullptr;
}

// Launches onto the board and runs frames until the dealt board has landed (touch on)
// or 400 frames have passed; `board.game` is the play screen, never null.
inline void launchOntoBoard(PlayBoard& board, const char* dataFolder) {
    board.dir = (std::filesystem::current_path() / dataFolder).string();
    std::error_code ignored;
    std::filesystem::remove_all(board.dir, ignored);
    std::filesystem::create_directories(board.dir);
    static std::string removeAtExit;
    removeAtExit = board.dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
    hosts::HeadlessOptions options;
    options.writableDir = board.dir;
    board.host = std::make_unique<hosts::HeadlessHost>(options);
    if (!board.host->start(CreateGameApplicationAt([](SceneManager* manager) {
            manager->createGameScene(0, true);
            return manager->gameScene();
        }))) {
        std::fprintf(stderr, "no headless host: %s\n", board.host->error().c_str());
        std::exit(1);
    }
    board.host->frames(2);
    board.game = findGame(board.host->runningScene());
    for (int i = 0; i < 400 && board.game && !board.game->isTouchEnabled(); ++i) board.host->frames(1);
    if (!board.game) {
        std::fprintf(stderr, "the play screen did not come up\n");
        std::exit(1);
    }
}

}  // namespace bench
