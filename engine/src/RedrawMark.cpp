#include "engine/RedrawMark.h"

#include <utility>

namespace engine {

namespace {
// Set at start: the first frame always draws.
bool marked = true;

std::function<void()>& listener() {
    static std::function<void()> fn;
    return fn;
}
}  // namespace

void markForRedraw() {
    if (marked) return;
    marked = true;
    if (listener()) listener()();
}

void markForThisFrame() { marked = true; }

bool isRedrawMarked() { return marked; }

void clearRedrawMark() { marked = false; }

void setRedrawListener(std::function<void()> fn) { listener() = std::move(fn); }

}  // namespace engine
