// Objects that game code refers to, and the handles it refers to them through.
//
// Every scene object and component is an `Object`, owned by its scene (or by a template) through a
// shared pointer. Game code never owns another object: it keeps a `Handle<T>`, which reads as null
// once its target is removed, so "was never set, or has been destroyed" is one test: `if (!h)`.
//
// Handles are also how copies of object trees stay wired: while a tree is copied, every handle that
// the copied components hold is noted, and afterwards each one that points into the original tree
// is pointed at the matching object of the copy (see CloneMap). A component's own copy constructor
// must therefore copy handles in place (the defaulted one does); a handle in a temporary made by a
// hand-written copy constructor would be noted and then gone.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    // A copy is a new object: it shares nothing of the original's identity.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // True once the object has been removed from its scene; handles then read as null.
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class Scene;
    friend class SceneObject;
    void MarkDestroyed() { destroyed_ = true; }

private:
    bool destroyed_ = false;
};

class HandleBase;

// Old object -> its copy, filled while a tree is copied; then every noted handle is remapped.
class CloneMap {
public:
    CloneMap();
    ~CloneMap();
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    void Add(const Object* original, std::shared_ptr<Object> copy);
    // Points every handle copied since construction that targets an original at its copy.
    void RemapHandles();

    // The map being filled on this thread, if a copy is under way.
    static CloneMap* Current();
    void Note(HandleBase* handle) { noted_.push_back(handle); }

private:
    std::unordered_map<const Object*, std::shared_ptr<Object>> copies_;
    std::vector<HandleBase*> noted_;
    CloneMap* previous_;
};

class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(Object* target) { Reset(target); }
    HandleBase(const HandleBase& other) : target_(other.target_), life_(other.life_) { NoteForRemap(); }
    HandleBase& operator=(const HandleBase& other) {
        target_ = other.target_;
        life_ = other.life_;
        return *this;
    }

    Object* GetObject() const {
        if (target_ == nullptr || life_.expired() || target_->IsDestroyed()) return nullptr;
        return target_;
    }
    void Reset(Object* target = nullptr) {
        target_ = target;
        life_ = target ? target->weak_from_this() : std::weak_ptr<Object>();
    }
    // The raw target, even if removed: for identity comparisons and remapping only.
    const Object* RawTarget() const { return target_; }

private:
    void NoteForRemap() {
        if (target_ != nullptr)
            if (CloneMap* map = CloneMap::Current()) map->Note(this);
    }

    Object* target_ = nullptr;
    std::weak_ptr<Object> life_;
};

template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : HandleBase(static_cast<Object*>(target)) {}
    Handle(T& target) : HandleBase(static_cast<Object*>(&target)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : HandleBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace engine
