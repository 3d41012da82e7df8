#pragma once
// The one node the host draws over every scene (Director::setOverlay), shared by what
// the host shows there: the keyboard's focus frame and the sandbox's dialogs. Made on
// first use and put on the director; a director reset drops it, and the next use
// makes a new one.
namespace engine {
class Node;
}

namespace hosts {

engine::Node* hostOverlay();

}  // namespace hosts
