#pragma once
// Intrusive reference counting. An object starts with one reference owned by
// whoever made it; factories hand that reference to the autorelease pool, which
// the director drains once per frame. Parents retain their children.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Ref;
class Node;

namespace detail {
// Shared between an object and its weak references; outlives the object while
// weak references remain, so they can tell that the object is gone.
struct WeakControl {
    Ref* object = nullptr;
    unsigned holders = 0;  // weak references + 1 while the object lives
};
// Drops one hold and frees the block with the last one. Out of line on purpose: when
// the delete is inlined into code that destroys two weak references to one object,
// GCC 12's -Wuse-after-free (Release, RelWithDebInfo) takes the second, still valid,
// hold for a use of the freed block.
void dropWeakHold(WeakControl* control);
}  // namespace detail

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    template <class T>
    friend class WeakPtr;
    detail::WeakControl* weakControl();

    unsigned refCount_ = 1;
    detail::WeakControl* weak_ = nullptr;
};

// Member-function signatures used by schedules, call-backs, menus and notifications.
// Any method of a class derived (non-virtually) from Ref converts with static_cast.
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

// Releases everything it holds when drained; the director drains it at the end
// of every frame. Objects autoreleased while draining go to the next drain.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// A non-owning reference that reads null once the object has been freed.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* object) { reset(object); }  // NOLINT: implicit on purpose
    WeakPtr(const WeakPtr& o) : ptr_(o.ptr_), control_(o.control_) {
        if (control_) ++control_->holders;
    }
    WeakPtr(WeakPtr&& o) noexcept : ptr_(o.ptr_), control_(o.control_) {
        o.ptr_ = nullptr;
        o.control_ = nullptr;
    }
    WeakPtr& operator=(const WeakPtr& o) {
        if (this != &o) {
            if (o.control_) ++o.control_->holders;
            drop();
            ptr_ = o.ptr_;
            control_ = o.control_;
        }
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& o) noexcept {
        if (this != &o) {
            drop();
            ptr_ = o.ptr_;
            control_ = o.control_;
            o.ptr_ = nullptr;
            o.control_ = nullptr;
        }
        return *this;
    }
    WeakPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    ~WeakPtr() { drop(); }

    void reset(T* object = nullptr) {
        drop();
        if (object) {
            control_ = static_cast<Ref*>(object)->weakControl();
            ++control_->holders;
            ptr_ = object;
        }
    }
    // The object, or nullptr once it has been freed.
    T* get() const { return (control_ && control_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    void drop() {
        if (control_) detail::dropWeakHold(control_);
        control_ = nullptr;
        ptr_ = nullptr;
    }
    T* ptr_ = nullptr;
    detail::WeakControl* control_ = nullptr;
};

// An owning reference: retains on assignment, releases when it lets go.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : ptr_(object) { if (ptr_) ptr_->retain(); }  // NOLINT
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    ~RefPtr() { if (ptr_) ptr_->release(); }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    T* ptr_ = nullptr;
};

// new T, then an initialiser (a member function such as &Sprite::initWithFile, or a
// callable taking T*) with args, then autorelease; nullptr (and nothing leaked) when it fails.
template <class T, class Init, class... Args>
T* createAutoreleasedWith(Init&& initialise, Args&&... args) {
    T* object = new T();
    if (std::invoke(std::forward<Init>(initialise), object, std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// The same with init(args...).
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return createAutoreleasedWith<T>([&](T* object) { return object->init(std::forward<Args>(args)...); });
}

}  // namespace engine
