#pragma once
// The one way a screen leaves itself or opens another screen's dialog. Screens hold a
// Router* handed to them by the scene owner (SceneManager, the only file that includes
// every screen) and never name another screen's class for it. A null router means the
// screen was built alone (a test or a tool) and the call does nothing.
namespace engine {
class Node;
}

class Router {
public:
    virtual ~Router() = default;

    // A fresh main menu, cross-faded in.
    virtual void goToMainScene() = 0;
    // The intro of level `level` (0-based), then its play screen on a new board or on
    // the stored one.
    virtual void goToBetweenScene(int level, bool newBoard) = 0;
    // The play screen of level `level` at once.
    virtual void goToGameScene(int level, bool newBoard) = 0;

    // The shop or the achievement list added over `parent` at `zOrder` with `tag`
    // (the shop plays its opening sound); null when the dialog cannot be made.
    virtual engine::Node* openShop(engine::Node* parent, int zOrder, int tag) = 0;
    virtual engine::Node* openAchievements(engine::Node* parent, int zOrder, int tag) = 0;

protected:
    Router() = default;
    Router(const Router&) = default;
    Router& operator=(const Router&) = default;
};
