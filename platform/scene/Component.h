// Components and behaviours.
//
// A `Component` is a piece of data or logic on a scene object. A `Behaviour` is a component with an
// enabled flag and the callbacks the engine makes:
//   Awake        once, when its object is first active in a running scene (even if disabled)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before the first frame in which it is active and enabled
//   FixedUpdate  every physics step          Update      every frame
//   LateUpdate   after every Update of the frame
//   OnDisable    each time it stops being active and enabled (also before removal)
//   OnDestroy    once, when it is removed (if it ever woke)
//   contacts     trigger enter/stay/exit and collision begin/end, 3D and 2D; pointer down/up on
//                its object's collider; pointer down on its interface element (UiEvents.h);
//                particle collision
// Callbacks run only while the behaviour is enabled and its object is active in the hierarchy
// (Awake and OnDestroy aside).
//
// Every concrete component class says ENGINE_COMPONENT(ClassName) in its body: that gives it its
// copy operation (for templates and copies of live objects) and tells the engine which of the
// per-frame callbacks it overrides, so only those are called.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/scene/Object.h"
#include "platform/scene/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Engine;
class Input;
struct Time;
class Random;
class PreferenceStore;
class Haptics;
class OVManager;
class SceneManager;
class Collider;
class Collider2D;
struct Collision;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;

    virtual std::shared_ptr<Component> Clone() const = 0;
    virtual std::string_view TypeName() const = 0;
    // The per-frame callbacks the concrete class overrides (CallbackBits); 0 for plain components.
    virtual uint32_t CallbackMask() const { return 0; }

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The scene the object lives in; null for a template (or a component on no object yet).
    Scene* scene() const;
    bool attached() const { return owner_ != nullptr; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    // Called when the component is attached to an object (including a copy).
    virtual void OnAttached() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
};

// Which per-frame callbacks a behaviour overrides.
enum CallbackBits : uint32_t {
    kCallsUpdate = 1u << 0,
    kCallsFixedUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kCallsPointerDown = 1u << 3,
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy keeps the enabled flag; it has not woken, started or registered anywhere.
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a sequence hosted by this behaviour: it runs at once up to its first wait. It ends
    // with its steps, when stopped, or when this behaviour is disabled or removed. Starting on an
    // inactive or disabled host runs nothing (and logs one line).
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnParticleCollision(SceneObject&) {}

    // Engine services, reached through the scene this behaviour lives in.
    Engine& engine() const;
    Input& input() const;
    const Time& time() const;
    Random& random() const;
    PreferenceStore& prefs() const;
    Haptics& haptics() const;
    OVManager& publisher() const;
    SceneManager& scenes() const;

private:
    friend class Scene;
    friend class SceneObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
};

namespace detail {
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Behaviour::FixedUpdate)>)
        mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Behaviour::LateUpdate)>)
        mask |= kCallsLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), decltype(&Behaviour::OnPointerDown)>)
        mask |= kCallsPointerDown;
    return mask;
}
template <class T>
constexpr uint32_t MaskFor() {
    if constexpr (std::is_base_of_v<Behaviour, T>)
        return CallbackMaskOf<T>();
    else
        return 0;
}
}  // namespace detail

}  // namespace engine

#define ENGINE_COMPONENT(Type)                                                                         \
public:                                                                                                \
    std::shared_ptr<::engine::Component> Clone() const override { return std::make_shared<Type>(*this); } \
    std::string_view TypeName() const override { return #Type; }                                      \
    uint32_t CallbackMask() const override { return ::engine::detail::MaskFor<Type>(); }              \
                                                                                                       \
private:
