#pragma once
// One finger (or the mouse). Locations are in design coordinates, y up; hosts map
// framebuffer pixels with Director::frameToDesign before they hand touches over.
#include "engine/Types.h"

namespace engine {

class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Used by the dispatcher (and tests that drive delegates by hand).
    void setTouchInfo(int id, Vec2 location) {
        id_ = id;
        previous_ = location_ = start_ = location;
    }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Carries nothing today; passed so handlers keep the usual signature.
class Event {};

}  // namespace engine
