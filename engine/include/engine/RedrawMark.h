#pragma once
// The change mark: whatever changes what the next frame shows sets it (a node's
// placement, visibility, opacity, colour, picture or text, children added or removed,
// a transition's step, a scene switch, a resize, a restored graphics context). The
// director draws a frame only while the mark is set and clears it as it draws, so a
// still screen costs no drawing at all. Timers and updates that change nothing leave
// it alone.
//
// A host that renders on request (Android's RENDERMODE_WHEN_DIRTY) installs a
// listener: it is called when the mark goes from clear to set, the moment to ask the
// platform for a frame. Everything here runs on the engine's thread.
#include <functional>

namespace engine {

void markForRedraw();
// Sets the mark without calling the listener: for a host that is about to run a frame
// anyway and needs it drawn (a surface that keeps no picture across swaps).
void markForThisFrame();
bool isRedrawMarked();
// The director calls this as it starts drawing a frame.
void clearRedrawMark();
// Called each time the mark is set after being clear; an empty function removes it.
void setRedrawListener(std::function<void()> listener);

}  // namespace engine
