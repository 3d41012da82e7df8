/*
 * Ties the sandbox services and their overlay to one object's lifetime, undoing in the destructor
 * what the constructor set up.
 */
#include "sandbox/Sandbox.h"

#include "HostOverlay.h"

namespace hosts {

Sandbox::Sandbox(SandboxOptions options) : services_(options), overlay_(SandboxOverlay::create(&services_)) {
    services_.install();
    if (overlay_) hostOverlay()->addChild(overlay_.get());
}

Sandbox::~Sandbox() {
    // The callback holds a plain pointer to the overlay, so it goes before the overlay does.
    services_.setOnChange(nullptr);
    if (overlay_ && overlay_->getParent()) overlay_->removeFromParent();
    services_.uninstall();
}

}  // namespace hosts
