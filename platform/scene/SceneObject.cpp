/*
 * Implements the object tree: transforms that store local values and work out world ones through
 * their parents, activity that flows from parent to child, and deep copying. An object's parent
 * link and its parent's child list must change together, and a root is held by its scene's list
 * instead. When a change flips an object's activity in a live scene, the scene is told to wake or
 * quiet the subtree. Objects without a scene, such as templates, keep their state but wake
 * nothing.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Scene.h"

namespace engine {

// ---- Transform -------------------------------------------------------------------------------

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
int Transform::childCount() const { return owner_->childCount(); }
// An index out of range, negative ones included, throws from `at`, whereas SceneObject::GetChild
// returns null.
Transform& Transform::GetChild(int index) const { return owner_->children_.at(static_cast<size_t>(index))->transform_; }
Transform& Transform::root() const { return owner_->root().transform_; }

int Transform::GetSiblingIndex() const {
    const SceneObject* p = owner_->parent_;
    if (p == nullptr) return 0;
    for (size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetAsFirstSibling() {
    SceneObject& self = *owner_;
    auto* siblings = self.parent_ ? &self.parent_->children_ : (self.scene_ ? &self.scene_->roots_ : nullptr);
    if (siblings == nullptr) return;
    const auto at = std::find_if(siblings->begin(), siblings->end(), [&](const auto& s) { return s.get() == &self; });
    // Rotating keeps the others in order: with A, B, C, moving C gives C, A, B.
    if (at != siblings->end()) std::rotate(siblings->begin(), at, at + 1);
}

// Scale applies first, then rotation, then translation. With no rotation, scale 2 and position
// (1,0,0), the point (3,0,0) becomes (7,0,0).
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = LocalMatrix();
    const Transform* p = parent();
    return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it is only an approximation.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& point) const {
    Vec3 local = localPosition_ + localRotation_ * (localScale_ * point);
    const Transform* p = parent();
    return p ? p->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(const Vec3& point) const {
    const Transform* p = parent();
    // Undoes the outermost ancestor first, then each level down to this one.
    Vec3 inParent = p ? p->InverseTransformPoint(point) : point;
    Vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::set_position(const Vec3& p) {
    const Transform* par = parent();
    // The world position is stored in the parent's space. Under an unrotated parent at x = 10 with
    // scale 2, world x = 16 is stored as 3.
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
}

void Transform::set_rotation(const Quat& q) {
    const Transform* par = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over repeated turns.
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::Translate(const Vec3& delta, bool self) {
    // With `self`, delta follows the object's own axes but is not scaled: it is still a distance
    // in world units.
    set_position(position() + (self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool self) {
    Quat q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (self)
        localRotation_ = glm::normalize(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    // The offset from the point is turned and added back. A half turn about y around the origin
    // takes (1,0,0) to (-1,0,0).
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk begins at the object itself, so it counts as its own child; SetParent relies on
    // this to refuse an object as its own parent.
    for (const SceneObject* o = owner_; o != nullptr; o = o->parent_)
        if (o == ancestor.owner_) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& self = *owner_;
    SceneObject* target = newParent ? newParent->owner_ : nullptr;
    if (target == self.parent_) return;
    if (target && newParent->IsChildOf(*this)) return;  // would make a loop
    // Read before the links change, because these values are worked out through the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    // A template's root has no scene to hold it: it can take a parent but not become a root.
    if (target == nullptr && self.scene_ == nullptr) return;
    // The old list may hold the only lasting reference, so without this one the erase below could
    // destroy the object in mid-move.
    std::shared_ptr<SceneObject> keep = std::static_pointer_cast<SceneObject>(self.shared_from_this());
    if (auto* from = self.parent_ ? &self.parent_->children_ : (self.scene_ ? &self.scene_->roots_ : nullptr))
        from->erase(std::remove(from->begin(), from->end(), keep), from->end());
    self.parent_ = target;
    if (target)
        target->children_.push_back(keep);
    else
        self.scene_->roots_.push_back(keep);

    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        Vec3 parentScale = target ? target->transform_.lossyScale() : Vec3(1.0f);
        // Under a parent of scale 4, a world scale of 2 becomes 0.5 locally. Where the parent's
        // scale is 0, the world value is kept as the local one.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Comes after the pose is restored, so woken behaviours see their final place. Callbacks run
    // only if activity really changed.
    bool wasActive = self.activeInHierarchy_;
    self.RefreshActiveInHierarchy(target ? target->activeInHierarchy_ : true);
    if (self.scene_ && self.scene_->IsLive() && wasActive != self.activeInHierarchy_) {
        if (self.activeInHierarchy_)
            self.scene_->WakeTree(self);
        else
            self.scene_->SleepTree(self);
    }
}

// ---- SceneObject -----------------------------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

std::shared_ptr<SceneObject> MakeTemplate(std::string name) { return std::make_shared<SceneObject>(std::move(name)); }

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    // The object's own flag may change without any effect: under a hidden parent, activity stays
    // false and the test below returns before any callback.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (scene_ == nullptr || !scene_->IsLive() || wasActive == activeInHierarchy_) return;
    if (activeInHierarchy_)
        scene_->WakeTree(*this);
    else
        scene_->SleepTree(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Searches depth first below this object, never matching the object itself; inactive children
// count, unlike in Scene::Find.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (SceneObject* found = child->FindChild(name)) return found;
    }
    return nullptr;
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
    // The owner is set before OnAttached, and OnAttached runs before any Awake. In a scene not yet
    // live, waking is left to GoLive.
    component->owner_ = this;
    components_.push_back(component);
    component->OnAttached();
    if (scene_ && scene_->IsLive() && activeInHierarchy_)
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) scene_->WakeBehaviour(*b);
}

std::shared_ptr<SceneObject> SceneObject::CloneTree() const {
    CloneMap map;
    auto copy = CloneInto(map);
    // Handles are remapped once the map holds the whole copied tree, since one may refer to an
    // object copied later. OnAttached follows, so it sees the finished tree.
    map.RemapHandles();
    copy->NotifyAttached();
    return copy;
}

void SceneObject::NotifyAttached() {
    for (auto& c : components_) c->OnAttached();
    for (auto& child : children_) child->NotifyAttached();
}

std::shared_ptr<SceneObject> SceneObject::CloneInto(CloneMap& map) const {
    auto copy = std::make_shared<SceneObject>(name_);
    map.Add(this, copy);
    copy->tag_ = tag_;
    copy->layer_ = layer_;
    copy->activeSelf_ = activeSelf_;
    // Provisional, as parents are not considered here; Scene::Instantiate refreshes it. The scene
    // and the carry mark are not copied, so a copy of a carried object is not itself carried.
    copy->activeInHierarchy_ = activeSelf_;
    copy->transform_.localPosition_ = transform_.localPosition_;
    copy->transform_.localRotation_ = transform_.localRotation_;
    copy->transform_.localScale_ = transform_.localScale_;
    for (const auto& component : components_) {
        // Components and children already marked destroyed are left out of the copy.
        if (component->IsDestroyed()) continue;
        auto c = component->Clone();
        map.Add(component.get(), c);
        c->owner_ = copy.get();
        copy->components_.push_back(c);
    }
    for (const auto& child : children_) {
        if (child->IsDestroyed()) continue;
        auto c = child->CloneInto(map);
        c->parent_ = copy.get();
        copy->children_.push_back(c);
    }
    return copy;
}

}  // namespace engine
