#pragma once
// Named notifications, delivered synchronously to every observer during the post,
// in the order the observers were added. Observers may be added or removed from
// inside a handler: a removed observer is not called again, an added one first
// hears the next post. Observers are held weakly: one freed without removing
// itself is skipped and forgotten.
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // handler(object) is called for every post of `name`. The same target, name
    // and handler twice is one observer.
    void addObserver(Ref* target, SEL_CallFuncO handler, const std::string& name, Ref* object = nullptr);
    template <class T, class U>
    void addObserver(T* target, void (U::*handler)(Ref*), const std::string& name, Ref* object = nullptr) {
        addObserver(static_cast<Ref*>(target), static_cast<SEL_CallFuncO>(handler), name, object);
    }
    void removeObserver(const Ref* target, const std::string& name);
    // Returns how many observers went.
    int removeAllObservers(const Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(const Ref* target, const std::string& name) const;
    std::size_t observerCount() const;
    void clear();

private:
    struct Observer {
        WeakPtr<Ref> target;
        const Ref* key;  // identity even after the target is gone
        SEL_CallFuncO handler;
        std::string name;
        Ref* object;  // not owned; the handler gets it when posts carry none
        bool removed;
    };
    void sweep();
    std::vector<Observer> observers_;
    int posting_ = 0;
    bool needsSweep_ = false;
};

}  // namespace engine
