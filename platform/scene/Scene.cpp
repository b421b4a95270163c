/*
 * Builds a level's object tree, wakes and quiets its behaviours, runs their per-frame callbacks
 * and removes them. A first wake enters a behaviour in raw-pointer pass lists, and its `awoken_`,
 * `enabledCalled_` and `started_` flags decide which callbacks it still gets. Callbacks may change
 * the tree or the lists at any moment, so waking walks copies, passes go by index, and a removed
 * entry is nulled until ProcessRemovals compacts the lists. TearDown ends the scene, called
 * directly or by the destructor.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/core/Log.h"

namespace engine {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() { TearDown(); }

// ---- Building --------------------------------------------------------------------------------

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_shared<SceneObject>(std::move(name));
    object->scene_ = this;
    object->parent_ = parent;
    object->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    (parent ? parent->children_ : roots_).push_back(object);
    if (live_ && object->activeInHierarchy_) WakeTree(*object);
    return *object;
}

void Scene::AdoptTree(SceneObject& object) {
    object.scene_ = this;
    for (auto& child : object.children_) AdoptTree(*child);
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    auto copy = original.CloneTree();
    // Each copy needs `scene_` before it wakes: without it, SetActive or Attach called from a
    // callback would wake nothing.
    AdoptTree(*copy);
    copy->parent_ = parent;
    // Cloning marks each copy active by its own flag alone; this applies the parents. An active
    // child of an inactive root turns from true to false here.
    copy->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    (parent ? parent->children_ : roots_).push_back(copy);
    if (live_ && copy->activeInHierarchy_) WakeTree(*copy);
    return *copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    // Placed before it wakes, so its Awake sees where it stands.
    auto copy = original.CloneTree();
    AdoptTree(*copy);
    copy->parent_ = parent;
    copy->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    (parent ? parent->children_ : roots_).push_back(copy);
    // Both setters take world values and convert them through `parent_`, so the parent link must
    // be in place first.
    copy->transform().set_position(position);
    copy->transform().set_rotation(rotation);
    if (live_ && copy->activeInHierarchy_) WakeTree(*copy);
    return *copy;
}

// ---- Queries ---------------------------------------------------------------------------------

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy() && !o.IsDestroyed() && o.CompareTag(tag)) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && !o.IsDestroyed() && o.CompareTag(tag)) found.push_back(&o);
    });
    return found;
}

SceneObject* Scene::Find(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy() && !o.IsDestroyed() && o.name() == name) found = &o;
    });
    return found;
}

// ---- Waking and sleeping ---------------------------------------------------------------------

void Scene::Register(Behaviour& b) {
    ++behaviourCount_;
    uint32_t mask = b.CallbackMask();
    if (mask & kCallsUpdate) updates_.push_back(&b);
    if (mask & kCallsFixedUpdate) fixedUpdates_.push_back(&b);
    if (mask & kCallsLateUpdate) lateUpdates_.push_back(&b);
    // Queued whatever the mask says, because RunStart sets `started_` and RunList skips behaviours
    // without it.
    starts_.push_back(&b);
    b.startQueued_ = true;
}

void Scene::Unregister(Behaviour& b) {
    // A behaviour that never woke was never registered, so counting it down would make
    // `behaviourCount_` wrong.
    if (!b.awoken_) return;
    --behaviourCount_;
    // Null the entries rather than erase them: a pass may be walking these lists right now.
    for (auto* list : {&updates_, &fixedUpdates_, &lateUpdates_, &starts_})
        for (auto& entry : *list)
            if (entry == &b) entry = nullptr;
    listsDirty_ = true;
}

void Scene::WakeBehaviour(Behaviour& b) {
    if (b.IsDestroyed()) return;
    if (!b.awoken_) {
        // Set before the callback, so an Awake that hides and shows its own object cannot run
        // Awake a second time.
        b.awoken_ = true;
        Register(b);
        b.Awake();
    }
    // Awake runs even on a disabled behaviour; OnEnable does not. The conditions are read after
    // Awake because Awake may have disabled, hidden or destroyed it.
    if (b.enabled_ && !b.enabledCalled_ && b.owner_->activeInHierarchy_ && !b.IsDestroyed()) {
        b.enabledCalled_ = true;
        b.OnEnable();
    }
}

void Scene::SleepBehaviour(Behaviour& b) {
    // Only a behaviour that got OnEnable gets OnDisable, so the two stay paired however often this
    // is called.
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    engine_->scheduler().StopAll(b);
    b.OnDisable();
}

void Scene::WakeTree(SceneObject& object) {
    if (!object.activeInHierarchy_ || object.IsDestroyed()) return;
    // Copies of the lists: a callback may add components or children while we walk.
    auto components = object.components_;
    for (auto& c : components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && object.activeInHierarchy_) WakeBehaviour(*b);
    // Copied after the components woke, so children they added are included. The parent test skips
    // a child that a callback has moved elsewhere.
    auto children = object.children_;
    for (auto& child : children)
        if (child->parent_ == &object) WakeTree(*child);
}

void Scene::SleepTree(SceneObject& object) {
    // Callers refresh `activeInHierarchy_` first. Only what is no longer active and enabled goes
    // quiet, so a behaviour that an earlier OnDisable switched on again is left running.
    auto components = object.components_;
    for (auto& c : components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) SleepBehaviour(*b);
    auto children = object.children_;
    for (auto& child : children)
        if (child->parent_ == &object) SleepTree(*child);
}

void Scene::GoLive() {
    if (live_) return;
    // Set before the walk, so an object created inside an Awake wakes by itself. If the walk
    // reaches it later, its flags stop a second round of callbacks.
    live_ = true;
    auto roots = roots_;
    for (auto& root : roots) WakeTree(*root);
}

// ---- Objects that outlive the scene ------------------------------------------------------------

void Scene::DontDestroyOnLoad(SceneObject& object) { object.root().dontDestroyOnLoad_ = true; }

bool Scene::IsCarried(const SceneObject& object) {
    const SceneObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    return root->dontDestroyOnLoad_;
}

std::vector<std::shared_ptr<SceneObject>> Scene::ReleaseCarried() {
    // Gathered first because the loop below erases from `roots_`. A tree already waiting for
    // removal stays behind and goes with this scene.
    std::vector<std::shared_ptr<SceneObject>> carried;
    for (const auto& root : roots_)
        if (root->dontDestroyOnLoad_ && !root->pendingDestroy_ && !root->IsDestroyed()) carried.push_back(root);
    for (const auto& root : carried) {
        auto quieten = [this](SceneObject& o) {
            auto components = o.components_;
            for (auto& c : components) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (b == nullptr) continue;
                // `awoken_` and `started_` stay set, so the next scene repeats neither Awake nor
                // Start.
                SleepBehaviour(*b);
                Unregister(*b);
            }
        };
        VisitTree(*root, quieten);
        roots_.erase(std::find(roots_.begin(), roots_.end(), root));
    }
    return carried;
}

void Scene::AdoptCarried(std::vector<std::shared_ptr<SceneObject>> roots) {
    for (auto& root : roots) {
        AdoptTree(*root);
        auto enlist = [this](SceneObject& o) {
            for (auto& c : o.components_) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                // WakeBehaviour registers only on a first wake, so behaviours that have already
                // woken are listed here by hand. The others wait for that wake, or they would be
                // listed and counted twice.
                if (b == nullptr || !b->awoken_ || b->IsDestroyed()) continue;
                ++behaviourCount_;
                const uint32_t mask = b->CallbackMask();
                if (mask & kCallsUpdate) updates_.push_back(b);
                if (mask & kCallsFixedUpdate) fixedUpdates_.push_back(b);
                if (mask & kCallsLateUpdate) lateUpdates_.push_back(b);
                if (!b->started_) starts_.push_back(b);
            }
        };
        VisitTree(*root, enlist);
        // `root` is empty after the move, hence `roots_.back()` below. Appended behind the scene's
        // own roots, carried trees are woken last by GoLive.
        roots_.push_back(std::move(root));
        if (live_ && roots_.back()->activeInHierarchy_) WakeTree(*roots_.back());
    }
}

// ---- The frame's passes ----------------------------------------------------------------------

template <class F>
void Scene::RunList(std::vector<Behaviour*>& list, F&& call) {
    // New behaviours appended during the pass wait for the next one.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        // A null entry has been unregistered but not yet compacted. Testing `started_` holds back
        // FixedUpdate as well as Update until Start has been called.
        if (b && b->started_ && b->enabledCalled_) call(*b);
    }
}

void Scene::RunFixedUpdate() {
    RunList(fixedUpdates_, [](Behaviour& b) { b.FixedUpdate(); });
}

// By index: a contact callback may add a system (the first 2D body of the scene, say).
void Scene::RunSystemsFixedStep(float dt) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(dt);
}

void Scene::RunSystemsAfterFixedSteps() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedSteps();
}

void Scene::RunStart() {
    const size_t count = starts_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = starts_[i];
        // A behaviour that is switched off keeps its place in the queue and starts in the first
        // RunStart after it is enabled.
        if (b == nullptr || b->started_ || !b->enabledCalled_) continue;
        b->started_ = true;
        b->startQueued_ = false;
        starts_[i] = nullptr;
        listsDirty_ = true;
        b->Start();
    }
}

void Scene::RunUpdate() {
    RunList(updates_, [](Behaviour& b) { b.Update(); });
}

void Scene::RunLateUpdate() {
    RunList(lateUpdates_, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::CompactList(std::vector<Behaviour*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// ---- Removal ---------------------------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
    // The flag keeps an object from being queued twice; the shared pointer keeps it alive until
    // ProcessRemovals takes it.
    if (object.pendingDestroy_ || object.IsDestroyed()) return;
    object.pendingDestroy_ = true;
    pendingObjectRemovals_.push_back(std::static_pointer_cast<SceneObject>(object.shared_from_this()));
}

void Scene::Destroy(Component& component) {
    if (component.IsDestroyed()) return;
    // A component has no pending flag and may be queued twice; the second removal stops at the
    // IsDestroyed test in DestroyImmediate.
    pendingComponentRemovals_.push_back(std::static_pointer_cast<Component>(component.shared_from_this()));
}

void Scene::DestroyImmediate(SceneObject& object) {
    if (object.IsDestroyed()) return;
    auto keep = object.shared_from_this();  // alive until the end of this call
    // Removed while still linked, so OnDisable and OnDestroy can still reach the parent.
    RemoveTree(object);
    DetachFromParent(object);
}

void Scene::DestroyImmediate(Component& component) {
    if (component.IsDestroyed()) return;
    auto keep = component.shared_from_this();
    RemoveComponentNow(component);
}

void Scene::DetachFromParent(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != list.end()) list.erase(it);
    object.parent_ = nullptr;
}

void Scene::RemoveTree(SceneObject& object) {
    // Everything below goes quiet first, then every behaviour hears of its removal.
    bool wasActive = object.activeInHierarchy_;
    // Turning activity off at the top spreads down the whole tree, and SleepTree relies on that to
    // find what to quiet.
    object.RefreshActiveInHierarchy(false);
    if (live_ && wasActive) SleepTree(object);
    std::vector<SceneObject*> tree;
    auto collect = [&tree](SceneObject& o) { tree.push_back(&o); };
    VisitTree(object, collect);
    for (SceneObject* o : tree) {
        auto components = o->components_;
        for (auto& c : components) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b == nullptr) continue;
            // Needed even after SleepTree, which skips behaviours that were not enabled; an
            // OnDisable may also have started something new.
            engine_->scheduler().StopAll(*b);
            if (b->awoken_) {
                b->OnDestroy();
                Unregister(*b);
            }
        }
    }
    // Marking waits until the OnDestroy calls are over, so those callbacks still find their
    // neighbours unmarked.
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) c->MarkDestroyed();
        o->MarkDestroyed();
    }
}

void Scene::RemoveComponentNow(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        SleepBehaviour(*b);
        engine_->scheduler().StopAll(*b);
        if (b->awoken_) {
            b->OnDestroy();
            Unregister(*b);
        }
    }
    component.MarkDestroyed();
    auto& list = component.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void Scene::ProcessRemovals() {
    // A removal's OnDestroy may ask for more removals: go on until none are left.
    while (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        // Moved out because callbacks may append to the queue during the loop. If a parent and
        // then its child are queued, removing the parent marks the child, and the child's own turn
        // returns at once.
        auto objects = std::move(pendingObjectRemovals_);
        pendingObjectRemovals_.clear();
        for (auto& object : objects) DestroyImmediate(*object);
        auto components = std::move(pendingComponentRemovals_);
        pendingComponentRemovals_.clear();
        for (auto& component : components) DestroyImmediate(*component);
    }
    // Nulls are erased here and not inside a pass, where erasing would shift entries under the
    // index.
    if (listsDirty_) {
        for (auto* list : {&updates_, &fixedUpdates_, &lateUpdates_, &starts_}) CompactList(*list);
        listsDirty_ = false;
    }
}

void Scene::TearDown() {
    // SceneManager calls this before the destructor does; the flag makes that second call, or one
    // from a callback, do nothing.
    if (tearingDown_) return;
    tearingDown_ = true;
    for (auto& system : systems_) system->OnTearDown();
    auto roots = roots_;
    // `live_` must still be true here, or RemoveTree would skip OnDisable.
    for (auto& root : roots) RemoveTree(*root);
    roots_.clear();
    pendingObjectRemovals_.clear();
    pendingComponentRemovals_.clear();
    updates_.clear();
    fixedUpdates_.clear();
    lateUpdates_.clear();
    starts_.clear();
    // Systems go after the objects, so the callbacks above can still find them through GetSystem.
    systems_.clear();
    live_ = false;
}

}  // namespace engine
