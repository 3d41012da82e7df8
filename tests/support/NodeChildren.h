#pragma once
// Direct children of a node picked by their class, for scene tests that look for a
// screen, a label or a tile without knowing its tag.
#include <vector>

#include "engine/Node.h"

template <class T>
std::vector<T*> childrenOfType(const engine::Node* parent) {
    std::vector<T*> found;
    if (!parent) return found;
    for (engine::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// The first such child, or null.
template <class T>
T* firstChildOfType(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child)) return typed;
    return nullptr;
}
