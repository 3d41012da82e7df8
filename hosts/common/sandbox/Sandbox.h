#pragma once
// The sandbox as a host runs it: the services behind the bridge and their overlay on
// the host's overlay, for as long as this object lives. The desktop window makes one
// unless told --no-sandbox; the headless host on --sandbox; scene tests as they need.
//
//   hosts::HeadlessHost host;  host.start(createApplication());
//   hosts::Sandbox sandbox;    // after start: the director and the string table exist
#include "engine/Ref.h"
#include "sandbox/SandboxOverlay.h"
#include "sandbox/SandboxServices.h"

namespace hosts {

class Sandbox {
public:
    explicit Sandbox(SandboxOptions options = SandboxOptions());
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    SandboxServices& services() { return services_; }
    SandboxOverlay* overlay() const { return overlay_.get(); }
    // The back key: closes a sandbox dialog first (true), else it is the game's.
    bool back() { return overlay_ && overlay_->back(); }

private:
    SandboxServices services_;
    engine::RefPtr<SandboxOverlay> overlay_;
};

}  // namespace hosts
