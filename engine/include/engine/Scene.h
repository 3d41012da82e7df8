#pragma once
// The root of what the director shows. Sized to the window; its position is its
// bottom-left corner.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Transitions (Scene subclasses that animate from one scene to another) return
    // true; the director then follows the transition protocol in Director.h.
    virtual bool isTransition() const { return false; }
};

}  // namespace engine
