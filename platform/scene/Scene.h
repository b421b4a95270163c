// A scene: the objects of one level, the behaviours the engine calls, and the removals pending
// at the end of the frame.
//
// A scene is built inert (a scene builder creates its objects and sets their fields), then goes
// live: every active behaviour wakes (Awake, OnEnable) in tree order. From then on objects created,
// copied, shown or hidden wake and sleep at once. Removal (`Destroy`) is deferred to the end of the
// frame; `DestroyImmediate` removes at once. Dropping a live scene removes everything in it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace engine {

class Engine;

// Something a scene runs beside its behaviours each physics step (a physics world, say).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After the behaviours' FixedUpdate: step the simulation and report contacts.
    virtual void FixedStep(float dt) = 0;
    // After the physics steps of a frame: pointer-on-collider callbacks and the like.
    virtual void AfterFixedSteps() {}
    // Before the scene's objects are removed at tear-down.
    virtual void OnTearDown() {}
};

class Scene {
public:
    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool IsLive() const { return live_; }

    // A new object at the root (or under `parent`), active, at the origin.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A copy of `original` (a template or a live object) and its tree. The copy wakes at once when
    // the scene is live.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);

    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

    // Carries the tree of `object` (its root and everything under it) into the scene that
    // activates next, and on into every later one, until it is removed. The carried behaviours
    // keep their state and never wake or start again; they are switched off as they leave a scene
    // (OnDisable) and on again as they enter the next (OnEnable, after the new scene's own objects
    // woke), so bodies, colliders and canvases move into the new scene's systems. Running
    // sequences end with the switch-off.
    void DontDestroyOnLoad(SceneObject& object);
    static bool IsCarried(const SceneObject& object);
    // The engine's side of a scene change: the carried trees leave this scene, quiet and
    // unregistered, and are adopted by the next one before it goes live.
    std::vector<std::shared_ptr<SceneObject>> ReleaseCarried();
    void AdoptCarried(std::vector<std::shared_ptr<SceneObject>> roots);

    // Queries over active objects (or all, when asked), in tree order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& root : roots_) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), part.begin(), part.end());
        }
        return found;
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    // The first active object with that name (depth first), or null.
    SceneObject* Find(std::string_view name) const;
    // Every object, active or not, depth first.
    template <class F>
    void ForEachObject(F&& visit) const {
        for (const auto& root : roots_) VisitTree(*root, visit);
    }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // The engine's side: going live, the frame's passes, tear-down.
    void GoLive();
    void TearDown();
    void RunFixedUpdate();
    void RunSystemsFixedStep(float dt);
    void RunSystemsAfterFixedSteps();
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessRemovals();
    size_t BehaviourCount() const { return behaviourCount_; }

    // Called by objects when their activity or a behaviour's enabled flag changes.
    void WakeTree(SceneObject& object);
    void SleepTree(SceneObject& object);
    void WakeBehaviour(Behaviour& behaviour);
    void SleepBehaviour(Behaviour& behaviour);

private:
    friend class Transform;
    template <class F>
    static void VisitTree(SceneObject& object, F& visit) {
        visit(object);
        for (size_t i = 0; i < object.children_.size(); ++i) VisitTree(*object.children_[i], visit);
    }
    void Register(Behaviour& behaviour);
    void Unregister(Behaviour& behaviour);
    void RemoveTree(SceneObject& object);
    void RemoveComponentNow(Component& component);
    void AdoptTree(SceneObject& object);
    void DetachFromParent(SceneObject& object);
    static void CompactList(std::vector<Behaviour*>& list);
    template <class F>
    void RunList(std::vector<Behaviour*>& list, F&& call);

    Engine* engine_;
    int buildIndex_;
    std::string name_;
    bool live_ = false;
    bool tearingDown_ = false;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<std::shared_ptr<SceneObject>> pendingObjectRemovals_;
    std::vector<std::shared_ptr<Component>> pendingComponentRemovals_;
    std::vector<Behaviour*> updates_, fixedUpdates_, lateUpdates_, starts_;
    bool listsDirty_ = false;
    size_t behaviourCount_ = 0;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace engine
