/*
 * Hands out the director's own overlay, making it when absent; with no pointer kept here, none can
 * go stale.
 */
#include "HostOverlay.h"

#include "engine/Director.h"
#include "engine/Node.h"

namespace hosts {

engine::Node* hostOverlay() {
    engine::Director* director = engine::Director::getInstance();
    if (engine::Node* overlay = director->getOverlay()) return overlay;
    engine::Node* overlay = engine::Node::create();
    director->setOverlay(overlay);  // retained there
    return overlay;
}

}  // namespace hosts
