// Scene objects: name, tag, layer, active flag, placement, parent and children, components.
//
// Placement: a local position, rotation and scale relative to the parent; world values are
// derived from the parent chain when asked. An object is active in the hierarchy when it and every
// ancestor is active; only then does the engine call its behaviours.
//
// Objects belong to a scene (Scene::CreateObject) or are templates (MakeTemplate): a template
// is a tree kept outside any running scene, spawned as copies with Scene::Instantiate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;
class Scene;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void set_localPosition(const Vec3& p) { localPosition_ = p; }
    void set_localRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void set_localScale(const Vec3& s) { localScale_ = s; }
    void set_localEulerAngles(const Vec3& e) { localRotation_ = Euler(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    // The world scale, ignoring any skew that rotated parents with uneven scale would give.
    Vec3 lossyScale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_eulerAngles(const Vec3& e) { set_rotation(Euler(e)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by `delta`, in world space (or in the object's own axes when `self` is true).
    void Translate(const Vec3& delta, bool self = false);
    // Turns by Euler angles, about the object's own axes (or the world's when `self` is false).
    void Rotate(const Vec3& eulerDegrees, bool self = true);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Turns +z toward `target` with world up.
    void LookAt(const Vec3& target, const Vec3& worldUp = kUp);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) {
        set_position(p);
        set_rotation(q);
    }

    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    SceneObject& gameObject() const { return *owner_; }
    Transform& root() const;
    int GetSiblingIndex() const;
    // Moves this object before its siblings: a canvas draws it first, behind them.
    void SetAsFirstSibling();

    // Re-parents; with `worldPositionStays` the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class SceneObject;
    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
};

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at `index`, or null when there is none.
    SceneObject* GetChild(int index) const;
    SceneObject& root();
    // The first descendant (depth first) with that name, or null.
    SceneObject* FindChild(std::string_view name) const;

    // The scene it lives in, or null for a template.
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) found.push_back(t);
        return found;
    }
    // This object or its nearest ancestor that has a T.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // This object or a descendant (depth first, in child order) that has a T; inactive objects
    // are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_ != nullptr) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Copies this object and its tree, outside any scene (a template of it). Handles between
    // objects of the tree point into the copy.
    std::shared_ptr<SceneObject> CloneTree() const;

private:
    friend class Scene;
    friend class Transform;
    void Attach(std::shared_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    std::shared_ptr<SceneObject> CloneInto(CloneMap& map) const;
    void NotifyAttached();
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && scene_ != nullptr) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) found.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool dontDestroyOnLoad_ = false;  // on a root: carried into the next scene (never copied)
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Scene* scene_ = nullptr;
};

// A new template root, kept outside any scene.
std::shared_ptr<SceneObject> MakeTemplate(std::string name);

// Component accessors that need SceneObject.
inline Transform& Component::transform() const { return owner_->transform(); }
inline Scene* Component::scene() const { return owner_ ? owner_->scene() : nullptr; }
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
