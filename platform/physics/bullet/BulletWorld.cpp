// The Bullet world of a scene: membership, placement, bodies, joints and the physics step.
#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/core/Log.h"

namespace engine::detail {
namespace {

// Keeps a Bullet dynamics world matched to the colliders, rigidbodies and joints of one scene.
// Adding or changing a component updates its record and sets dirty flags; Sync later turns these
// into Bullet objects, colliders first, then bodies, then joints. Each Step polls for hierarchy
// and scale changes, syncs, pushes scene poses into Bullet, simulates, writes dynamic bodies back
// and delivers the events it found. Records and components point at each other through tie_, so
// both ends must be cleared together. A body's Bullet frame differs from its object's frame by the
// record's offset.
Pose ObjectPose(const SceneObject& o) { return {o.transform().position(), o.transform().rotation()}; }

// Equal up to rounding: recomputing a relative placement from world ones never gives the same bits.
bool Near(const Pose& a, const Pose& b) {
    Vec3 d = a.position - b.position;
    // The squared distance limit amounts to 1e-6 units. The absolute value is needed because q and
    // -q are the same rotation.
    return glm::dot(d, d) < 1e-12f && std::fabs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// A root has depth 0. SortWriteOrder uses this to put parents ahead of their children.
int DepthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Triggers are tested exactly by the world after each step, so Bullet keeps no manifolds for them.
void SkipGhostPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

std::string NameOf(const Component& c) { return "'" + c.gameObject().name() + "'"; }

}  // namespace

// Multiplies the local scales up the chain axis by axis, leaving rotations between them out of
// account, and keeps the signs so that mirroring can be seen. A parent of (2, 2, 2) over a child
// of (1, 3, 1) gives (2, 6, 2).
Vec3 WorldScale(const SceneObject& object) {
    Vec3 scale = object.transform().localScale();
    for (const SceneObject* p = object.parent(); p != nullptr; p = p->parent()) scale *= p->transform().localScale();
    return scale;
}

// ---- Life ------------------------------------------------------------------------------------

BulletWorld::BulletWorld(Scene& scene) : scene_(&scene) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    dispatcher_->setNearCallback(&SkipGhostPairs);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    ghostCallback_ = std::make_unique<btGhostPairCallback>();
    // Bullet's ghost objects keep their list of overlapping objects through this callback; without
    // it the list stays empty.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world holds plain pointers to the dispatcher, broadphase, solver and configuration, so
    // all four must exist before it and outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    const Vec3 g = scene.engine().gravity();
    // The stored copy is what Step compares with later, so it must never hold a NaN, which differs
    // even from itself.
    gravity_ = Finite(g) ? g : Vec3(0.0f, -9.81f, 0.0f);
    world_->setGravity(ToBt(gravity_));
}

BulletWorld::~BulletWorld() { TearDown(); }

// Runs once, whether called early or by the destructor. Constraints leave first because they refer
// to bodies. It writes to every recorded component, so those must still exist, and it clears their
// ties so that none points at a freed record. No exit events are made.
void BulletWorld::TearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    for (auto& j : joints_) {
        DropConstraint(*j);
        j->joint->tie_.record = nullptr;
    }
    for (auto& c : colliders_) {
        // Only static and trigger colliders have an object of their own; the others live in their
        // body's shape.
        if (c->object) world_->removeCollisionObject(c->object.get());
        c->collider->tie_.record = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->body && b->body->isInWorld()) world_->removeRigidBody(b->body.get());
        b->rb->tie_.record = nullptr;
    }
    joints_.clear();
    colliders_.clear();
    bodies_.clear();
    byId_.clear();
    writeOrder_.clear();
    triggerPairs_.clear();
    collisionPairs_.clear();
    events_.clear();
    lateExits_.clear();
}

// ---- Membership ------------------------------------------------------------------------------

void BulletWorld::AddCollider(Collider& collider) {
    // A collider that already has a record is left alone, so adding twice is harmless.
    if (tornDown_ || collider.tie_.record != nullptr) return;
    auto record = std::make_unique<ColliderRecord>();
    record->world = this;
    record->collider = &collider;
    record->meshCollider = dynamic_cast<MeshCollider*>(&collider);
    // Colliders and bodies draw from the same counter, so no id is shared between them.
    record->id = nextId_++;
    collider.tie_.record = record.get();
    byId_[record->id] = record.get();
    colliders_.push_back(std::move(record));
    dirty_ = true;
}

// Removes the collider at once rather than at the next Sync, as the component may be going away.
// The record is destroyed on the way, so the reference must not be used after the erase.
void BulletWorld::RemoveCollider(ColliderRecord& record, bool notify) {
    // Copied because it is still needed around the destruction of the record.
    const uint32_t id = record.id;
    // The exits are made now but delivered once the record is gone, so a callback that brings
    // the collider straight back finds it out of the world and can put it in again.
    std::vector<ContactEvent> exits = EndPairsOf(id, notify);
    Unplace(record);
    record.collider->tie_.record = nullptr;
    byId_.erase(id);
    std::erase_if(colliders_, [&](const auto& c) { return c.get() == &record; });
    dirty_ = true;
    if (exits.empty()) return;
    // While a delivery is running, the exits are queued rather than starting a second one inside
    // it.
    if (delivering_) {
        for (auto& e : exits) lateExits_.push_back(std::move(e));
        return;
    }
    Deliver(exits);
}

void BulletWorld::ColliderChanged(ColliderRecord& record) {
    record.shapeDirty = true;
    // Has the mesh copied again even if the collider still names the same one. PollChanges sets
    // only shapeDirty, so a new scale does not pay for this copy.
    record.rebake = true;
    dirty_ = true;
}

void BulletWorld::AddBody(Rigidbody& rb) {
    if (tornDown_ || rb.tie_.record != nullptr) return;
    auto record = std::make_unique<BodyRecord>();
    record->world = this;
    record->rb = &rb;
    record->id = nextId_++;
    rb.tie_.record = record.get();
    bodies_.push_back(std::move(record));
    writeOrderDirty_ = true;
    dirty_ = true;
}

// Detaches everything that points at the body before the record is freed: joints, colliders, the
// Bullet world, the component and the write order.
void BulletWorld::RemoveBody(BodyRecord& record) {
    for (auto& j : joints_)
        if (j->a == &record || j->b == &record) {
            // This clears the joint's pointers to the body as well; the dirty flag makes Sync try
            // the joint again.
            DropConstraint(*j);
            j->dirty = true;
        }
    // Its colliders become static (or join a body further up) at the next Sync.
    for (auto& c : colliders_)
        if (c->body == &record) {
            // The loop goes over colliders_ and not over the body's children because Unplace
            // erases from that list.
            Unplace(*c);
            c->replace = true;
        }
    if (record.body) {
        // Keep what it was doing, for when it comes back.
        record.rb->velocity_ = FromBt(record.body->getLinearVelocity());
        record.rb->angularVelocity_ = FromBt(record.body->getAngularVelocity());
        if (record.body->isInWorld()) world_->removeRigidBody(record.body.get());
    }
    record.rb->tie_.record = nullptr;
    std::erase_if(writeOrder_, [&](BodyRecord* b) { return b == &record; });
    std::erase_if(bodies_, [&](const auto& b) { return b.get() == &record; });
    dirty_ = true;
}

void BulletWorld::BodyChanged(BodyRecord& record) {
    record.dirty = true;
    dirty_ = true;
}

void BulletWorld::AddJoint(CharacterJoint& joint) {
    if (tornDown_ || joint.tie_.record != nullptr) return;
    auto record = std::make_unique<JointRecord>();
    record->world = this;
    record->joint = &joint;
    joint.tie_.record = record.get();
    joints_.push_back(std::move(record));
    dirty_ = true;
}

// Does not set dirty_, since dropping the constraint leaves nothing for Sync to rebuild.
void BulletWorld::RemoveJoint(JointRecord& record) {
    DropConstraint(record);
    record.joint->tie_.record = nullptr;
    std::erase_if(joints_, [&](const auto& j) { return j.get() == &record; });
}

// Pass reframe only when the anchor, axes or connection should be taken anew from the current
// poses. Without it the rest pose found earlier survives, so changing a limit on a swinging joint
// does not make its present bend the new rest.
void BulletWorld::JointChanged(JointRecord& record, bool reframe) {
    record.dirty = true;
    if (reframe) record.framesKnown = false;
    dirty_ = true;
}

// ---- Placement -------------------------------------------------------------------------------

BodyRecord* BulletWorld::FindBody(const Collider& collider) const {
    // Searches from the collider's own object upwards, so the nearest registered body wins over
    // one further up.
    for (const SceneObject* o = &collider.gameObject(); o != nullptr; o = o->parent())
        for (const auto& component : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && !rb->IsDestroyed() && rb->tie_.record)
                return rb->tie_.record;
    return nullptr;
}

Pose BulletWorld::ColliderPose(const ColliderRecord& c) const {
    Pose object = ObjectPose(c.collider->gameObject());
    // The centre already has the scale in it and only needs turning: (1, 0, 0) on an object turned
    // 90 degrees about z lies at (0, 1, 0) from it.
    object.position += object.rotation * c.center;
    return object;
}

// Takes the collider out of the world or out of its body and leaves it in the None state. The
// shape must still exist here, because the compound finds the child to remove by its address; Sync
// therefore calls this before BuildShape.
void BulletWorld::Unplace(ColliderRecord& c) {
    switch (c.placement) {
        case Placement::Static:
        case Placement::Ghost:
            if (c.object) world_->removeCollisionObject(c.object.get());
            c.object.reset();
            break;
        case Placement::Child:
            if (c.body) {
                BodyRecord& b = *c.body;
                std::erase(b.children, &c);
                // The body must not keep a shape that may go before it is rebuilt.
                if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
                if (b.body && b.body->getCollisionShape() == c.shape.get()) b.body->setCollisionShape(b.placeholder.get());
                // Removing a child from a compound moves its last child into the gap, so the
                // remaining childIndex values are out of date until the body is rebuilt.
                b.dirty = true;
            }
            break;
        case Placement::None:
            break;
    }
    c.placement = Placement::None;
    c.body = nullptr;
    c.childIndex = -1;
}

// Expects Sync to have set placement and body. A child only joins its body's list here and
// BuildBody does the rest; static and trigger colliders get their own object in the world.
void BulletWorld::Place(ColliderRecord& c) {
    // Recorded even when there is no shape, so that PollChanges has a chain to compare with.
    c.chain.clear();
    for (const SceneObject* p = c.collider->gameObject().parent(); p != nullptr; p = p->parent()) c.chain.push_back(p);
    if (!c.shape) return;  // nothing to place: the shape could not be built (logged then)
    if (c.placement == Placement::Child) {
        c.body->children.push_back(&c);
        c.body->dirty = true;
        return;
    }
    const bool trigger = c.placement == Placement::Ghost;
    std::unique_ptr<btCollisionObject> object;
    if (trigger)
        object = std::make_unique<btGhostObject>();
    else
        object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.get());
    c.lastPose = ColliderPose(c);
    object->setWorldTransform(ToBt(c.lastPose));
    // Pointer and tag belong together: RayCollector::Resolve reads the tag to know what the
    // pointer is.
    object->setUserPointer(&c);
    object->setUserIndex(kColliderTag);
    object->setFriction(0.6f);
    if (trigger) {
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Keeps Bullet from putting the trigger to sleep.
        object->forceActivationState(DISABLE_DEACTIVATION);
        world_->addCollisionObject(object.get(), kTriggerGroup, kTriggerMask);
    } else {
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_->addCollisionObject(object.get(), kStaticGroup, kStaticMask);
    }
    c.object = std::move(object);
}

// Finds changes of parents and scale by comparing with what Place and BuildShape recorded, so
// these need no notification. It runs at each step for every collider.
void BulletWorld::PollChanges() {
    for (auto& up : colliders_) {
        ColliderRecord& c = *up;
        const SceneObject& object = c.collider->gameObject();
        bool sameChain = true;
        size_t k = 0;
        for (const SceneObject* p = object.parent(); p != nullptr; p = p->parent(), ++k)
            if (k >= c.chain.size() || c.chain[k] != p) sameChain = false;
        // Catches a chain that became shorter: recorded as two parents and now one, the loop ends
        // with k = 1 and no mismatch.
        if (k != c.chain.size()) sameChain = false;
        const Vec3 scale = WorldScale(object);
        if (!sameChain && c.placement != Placement::None) {
            c.replace = true;
            dirty_ = true;
        }
        if (scale != c.scale) {
            c.shapeDirty = true;
            dirty_ = true;
        }
    }
}

// Brings Bullet up to date with the records. The order matters: bodies are built from placed
// colliders, and joints need finished bodies and their offsets.
void BulletWorld::Sync() {
    if (!dirty_ || tornDown_) return;
    // Cleared before the work, so a change flagged along the way is kept for another pass.
    dirty_ = false;
    for (auto& up : colliders_) {
        ColliderRecord& c = *up;
        BodyRecord* body = FindBody(*c.collider);
        const bool trigger = c.collider->isTrigger();
        // A trigger gets its own ghost object even below a body, and then follows it through
        // PushTriggers instead of joining its shape.
        const Placement want = trigger ? Placement::Ghost : (body ? Placement::Child : Placement::Static);
        // Bullet's triangle mesh shape is meant for objects that do not move by simulation, so
        // triggers and dynamic bodies need a hull. A kinematic body may keep its triangles.
        const bool convex = trigger || (body != nullptr && !body->rb->isKinematic());
        // When a body turns from kinematic to dynamic, a mesh not marked convex has builtConvex
        // false but now needs true, so it is rebuilt though nothing on the collider changed.
        const bool meshModeChanged = c.meshCollider && !c.meshCollider->convex() && c.builtConvex != convex;
        const bool reshape = c.shapeDirty || meshModeChanged;
        BodyRecord* wantBody = want == Placement::Child ? body : nullptr;
        if (!reshape && !c.replace && want == c.placement && wantBody == c.body) continue;
        Unplace(c);
        if (reshape) BuildShape(c, convex);
        c.replace = false;
        c.placement = want;
        c.body = wantBody;
        Place(c);
    }
    // Constraints go before their bodies are rebuilt, since a rebuild can change the offset their
    // frames were worked out against.
    for (auto& j : joints_)
        if (j->constraint && ((j->a && j->a->dirty) || (j->b && j->b->dirty))) DropConstraint(*j);
    for (auto& b : bodies_)
        if (b->dirty) BuildBody(*b);
    // Joints without a constraint are tried at each pass, which picks up those that were waiting
    // for a body.
    for (auto& j : joints_)
        if (!j->constraint || j->dirty) BuildJoint(*j);
    if (writeOrderDirty_) SortWriteOrder();
}

void BulletWorld::SortWriteOrder() {
    writeOrder_.clear();
    for (auto& b : bodies_) {
        b->depth = DepthOf(b->rb->gameObject());
        writeOrder_.push_back(b.get());
    }
    // Parents before children, otherwise in the order the bodies came: an insertion sort is stable
    // without the scratch buffer a library stable sort would allocate, and bodies are few.
    for (size_t i = 1; i < writeOrder_.size(); ++i) {
        BodyRecord* moving = writeOrder_[i];
        size_t j = i;
        // Depths 2, 0, 1, 0 become 0, 0, 1, 2. The strict comparison keeps bodies of equal depth
        // in their order.
        for (; j > 0 && writeOrder_[j - 1]->depth > moving->depth; --j) writeOrder_[j] = writeOrder_[j - 1];
        writeOrder_[j] = moving;
    }
    writeOrderDirty_ = false;
}

// ---- Bodies ----------------------------------------------------------------------------------

void BulletWorld::BuildBodyShape(BodyRecord& b, const Pose& objectPose) {
    // A body without colliders still needs a shape, both for Bullet and to give it an inertia;
    // BuildBody gives it a mask of 0 so that it touches nothing.
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.5f);
    b.compound.reset();
    const Pose toObject = Inverse(objectPose);
    for (size_t i = 0; i < b.children.size(); ++i) {
        // Kept relative to the object, not to the offset, so PushPlacements can tell whether a
        // child was moved within the body.
        b.children[i]->inBody = Compose(toObject, ColliderPose(*b.children[i]));
        b.children[i]->childIndex = static_cast<int>(i);
    }
    if (b.children.size() <= 1) {
        // No compound for one shape: Bullet tests it directly, which is much cheaper.
        b.offset = b.children.empty() ? Pose{} : b.children[0]->inBody;
        return;
    }
    // The centre of mass: the children's box centres, weighted by their box volumes.
    Vec3 weighted(0.0f);
    float total = 0.0f;
    for (ColliderRecord* c : b.children) {
        btVector3 lo, hi;
        c->shape->getAabb(ToBt(c->inBody), lo, hi);
        const Vec3 extent = FromBt(hi - lo);
        // The floor keeps total above zero even if every box is flat.
        const float weight = std::max(extent.x * extent.y * extent.z, 1e-9f);
        weighted += FromBt((lo + hi) * 0.5f) * weight;
        total += weight;
    }
    // A box of volume 1 at x = 0 and one of volume 3 at x = 4 put the centre at x = 3. Bullet
    // turns a body about its origin, which is why the children are then shifted by the inverse of
    // this offset.
    b.offset = Pose{weighted / total, Quat(1, 0, 0, 0)};
    // The first argument turns on the compound's bounding tree, used from nine children on.
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8, static_cast<int>(b.children.size()));
    for (ColliderRecord* c : b.children)
        b.compound->addChildShape(ToBt(Compose(Inverse(b.offset), c->inBody)), c->shape.get());
}

// Must choose as BuildBodyShape did: the compound, else the single child, else the placeholder.
btCollisionShape* BulletWorld::ShapeOf(BodyRecord& b) const {
    if (b.compound) return b.compound.get();
    return b.children.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.children[0]->shape.get();
}

// Creates the Bullet body or reworks the existing one in place, so a btRigidBody pointer outlives
// rebuilds. The body leaves the world for the changes and comes back with a fresh group and mask,
// which Bullet takes only on adding.
void BulletWorld::BuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    SceneObject& object = rb.gameObject();
    const bool kinematic = rb.isKinematic();
    // The stored velocities count only for a body not yet in the world; otherwise Bullet's current
    // ones replace them below.
    btVector3 linear = ToBt(rb.velocity_), angular = ToBt(rb.angularVelocity_);
    if (b.body && b.body->isInWorld()) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
        world_->removeRigidBody(b.body.get());
        // A body made dynamic starts at rest rather than with the speed it was dragged at.
        if (b.builtKinematic && !kinematic) linear = angular = btVector3(0, 0, 0);
    }
    if (kinematic) linear = angular = btVector3(0, 0, 0);

    const Pose pose = ObjectPose(object);
    BuildBodyShape(b, pose);
    const bool lonely = b.children.empty();
    btCollisionShape* shape = ShapeOf(b);

    // Bullet treats a mass of 0 as immovable, so a dynamic body is held above it.
    const float mass = kinematic ? 0.0f : std::max(rb.mass(), 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyTag);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    int flags = b.body->getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setCollisionFlags(flags);
    const btTransform placed = ToBt(Compose(pose, b.offset));
    b.body->setWorldTransform(placed);
    // Without this Bullet would see a jump from the old transform and derive a velocity from it
    // for a kinematic body.
    b.body->setInterpolationWorldTransform(placed);
    b.body->updateInertiaTensor();
    if (kinematic) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    const int group = kinematic ? kKinematicGroup : kDynamicGroup;
    const int mask = lonely ? 0 : (kinematic ? kKinematicMask : kDynamicMask);
    world_->addRigidBody(b.body.get(), group, mask);
    // Comes after addRigidBody, which may set the body's gravity to the world's, so that the
    // body's own setting has the last word.
    ApplyBodySettings(b);
    b.body->setLinearVelocity(linear * b.body->getLinearFactor());
    b.body->setAngularVelocity(angular * b.body->getAngularFactor());
    b.builtKinematic = kinematic;
    b.dirty = false;
    b.written = pose;
    // Step accepts only a positive dt, so -1 never matches and SetDamping works the damping out
    // again.
    b.dampingFor[2] = -1.0f;
    writeOrderDirty_ = true;
}

// Applies constraints, gravity and continuous detection without a rebuild. BuildBody calls it
// after adding a body, and Step for all bodies when gravity changes.
void BulletWorld::ApplyBodySettings(BodyRecord& b) {
    if (!b.body) return;
    const Rigidbody& rb = *b.rb;
    const RigidbodyConstraints f = rb.constraints();
    auto keep = [f](RigidbodyConstraints flag) { return HasAny(f, flag) ? 0.0f : 1.0f; };
    const btVector3 linear(keep(RigidbodyConstraints::FreezePositionX), keep(RigidbodyConstraints::FreezePositionY),
                           keep(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                            keep(RigidbodyConstraints::FreezeRotationZ));
    b.body->setLinearFactor(linear);
    b.body->setAngularFactor(angular);
    // The factors hold back new impulses only; speed a body already has along a frozen axis must
    // be removed by hand.
    b.body->setLinearVelocity(b.body->getLinearVelocity() * linear);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);

    int flags = b.body->getFlags();
    if (rb.useGravity() && !rb.isKinematic()) {
        b.body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(ToBt(gravity_));
    } else {
        // The flag keeps the world from handing out its gravity again, and the zero below removes
        // what the body already had.
        b.body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }

    if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete && !b.children.empty()) {
        btVector3 lo, hi;
        ShapeOf(b)->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        btScalar smallest = std::max(btScalar(1e-3), std::min({size.x(), size.y(), size.z()}));
        // For a smallest extent of 0.2, the swept test starts once a step moves the body more than
        // 0.1, using a sphere of radius 0.08 that fits inside the shape.
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        b.body->setCcdMotionThreshold(0);
    }
    // A sleeping body would not react to new gravity or freed axes until something touched it.
    if (!rb.isKinematic()) b.body->activate(true);
}

void BulletWorld::SetDamping(BodyRecord& b, float dt) {
    const float drag = std::max(0.0f, b.rb->drag()), angular = std::max(0.0f, b.rb->angularDrag());
    // Saves two calls of pow for each body at each step while drag and dt stay the same.
    if (b.dampingFor[0] == drag && b.dampingFor[1] == angular && b.dampingFor[2] == dt) return;
    // Drag takes speed * 1 / (1 + drag * dt) each step; Bullet's damping d takes (1 - d)^dt.
    auto damping = [dt](float c) { return Clamp01(1.0f - std::pow(1.0f + c * dt, -1.0f / dt)); };
    // With a drag of 1 and dt = 0.02 a step should keep 1 / 1.02 = 0.980 of the speed. The damping
    // becomes 1 - 1.02^-50, about 0.628, and 0.372^0.02 is 0.980 again.
    b.body->setDamping(damping(drag), damping(angular));
    b.dampingFor[0] = drag;
    b.dampingFor[1] = angular;
    b.dampingFor[2] = dt;
}

btRigidBody* BulletWorld::BodyOf(BodyRecord& record) {
    // Pending changes are applied first, so the caller gets the body in its current form.
    Sync();
    return record.body.get();
}

// ---- Joints ----------------------------------------------------------------------------------

void BulletWorld::DropConstraint(JointRecord& j) {
    // The world keeps a plain pointer to the constraint, so it must leave before it is destroyed.
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Makes the constraint from the joint's settings, or leaves it null when there is nothing to hold.
// The frames are found once and kept across rebuilds; limits and offsets are applied anew each
// time.
void BulletWorld::BuildJoint(JointRecord& j) {
    DropConstraint(j);
    j.dirty = false;
    CharacterJoint& joint = *j.joint;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.connectedBody();
    if (own == nullptr || own == other) {
        if (!j.warnedNoBody)
            LogWarning("physics", "the CharacterJoint on " + NameOf(joint) +
                                      (own ? " is connected to its own body" : " has no Rigidbody on its object") +
                                      ": it holds nothing");
        j.warnedNoBody = true;
        return;
    }
    BodyRecord* a = own->tie_.record;
    BodyRecord* b = other ? other->tie_.record : nullptr;
    if (a == nullptr || !a->body || (other && (b == nullptr || !b->body))) return;  // waits for the bodies

    // The poses at this moment become the joint's rest pose. Measuring again at each rebuild would
    // take whatever bend the joint has then as its new rest.
    if (!j.framesKnown || j.framesFor != other) {
        Vec3 x = joint.axis(), y = joint.swingAxis();
        x = glm::length(x) > 1e-6f ? glm::normalize(x) : Vec3(1, 0, 0);
        // Removes the part of the swing axis that runs along the twist axis, so that the basis has
        // right angles.
        y -= x * glm::dot(x, y);
        // Parallel axes leave nothing, so a helper axis steps in: for x = (0, 1, 0) the cross
        // product with (1, 0, 0) gives (0, 0, 1).
        if (glm::length(y) < 1e-6f) y = std::fabs(x.y) < 0.9f ? glm::cross(Vec3(0, 1, 0), x) : glm::cross(Vec3(1, 0, 0), x);
        y = glm::normalize(y);
        const Quat basis = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
        // Poses carry no scale, so the anchor has to take it in here.
        j.ownFrame = {joint.anchor() * own->transform().lossyScale(), basis};
        const Pose world = Compose(ObjectPose(own->gameObject()), j.ownFrame);
        // Without a connected body the joint holds to a fixed frame in the world.
        j.connectedFrame = other ? Compose(Inverse(ObjectPose(other->gameObject())), world) : world;
        j.framesKnown = true;
        j.framesFor = other;
    }
    // The twist range [low, high] is centred by turning the own frame by its middle.
    const float low = joint.lowTwistLimit(), high = joint.highTwistLimit();
    Pose twisted = j.ownFrame;
    // Limits of -20 and 70 turn the frame by 25 and leave a span of 45 to either side, because
    // Bullet takes only a symmetric twist limit.
    twisted.rotation = twisted.rotation * AngleAxis((low + high) * 0.5f, kRight);
    // Bullet measures frames from the body's own origin, which lies at the offset and not at the
    // object.
    const Pose frameA = Compose(Inverse(a->offset), twisted);
    const Pose frameB = b ? Compose(Inverse(b->offset), j.connectedFrame) : j.connectedFrame;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    auto constraint = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, ToBt(frameA), ToBt(frameB));
    auto span = [](float degrees, float lo, float hi) { return std::clamp(degrees, lo, hi) * kDeg2Rad; };
    constraint->setLimit(span(joint.swing2Limit(), 0.5f, 170.0f), span(joint.swing1Limit(), 0.5f, 170.0f),
                         span((high - low) * 0.5f, 0.5f, 180.0f));
    // Bullet's flag asks whether to disable collisions between the two bodies, hence the negation.
    world_->addConstraint(constraint.get(), !joint.enableCollision());
    j.constraint = std::move(constraint);
    j.a = a;
    j.b = b;
}

// ---- The step --------------------------------------------------------------------------------

void BulletWorld::PushPlacements(bool step) {
    for (auto& up : colliders_) {
        ColliderRecord& c = *up;
        // Children of bodies are handled with their body below, and triggers in PushTriggers.
        if (c.placement != Placement::Static || !c.object) continue;
        Pose pose = ColliderPose(c);
        if (pose == c.lastPose) continue;
        c.object->setWorldTransform(ToBt(pose));
        world_->updateSingleAabb(c.object.get());
        c.lastPose = pose;
    }
    for (auto& up : bodies_) {
        BodyRecord& b = *up;
        if (!b.body) continue;
        SceneObject& object = b.rb->gameObject();
        // Requested moves go through the transform first, so the comparison with written below
        // treats them like any other move. With step false they stay pending.
        if (step && b.hasMove) object.transform().set_position(b.movePosition);
        if (step && b.hasTurn) object.transform().set_rotation(b.moveRotation);
        if (step) b.hasMove = b.hasTurn = false;
        const Pose pose = ObjectPose(object);
        // Colliders on child objects of the body may have been moved within it.
        bool reframed = false, moved = false;
        for (ColliderRecord* c : b.children) {
            // A collider on the body's own object cannot move relative to it.
            if (&c->collider->gameObject() == &object) continue;
            const Pose inBody = Compose(Inverse(pose), ColliderPose(*c));
            if (Near(inBody, c->inBody)) continue;
            c->inBody = inBody;
            if (b.compound) {
                // The false puts off recomputing the compound's bounds, which is done once after
                // the loop.
                b.compound->updateChildTransform(c->childIndex, ToBt(Compose(Inverse(b.offset), inBody)), false);
                moved = true;
            } else {
                // A single shape has no compound to shift it, so the body's own frame moves to the
                // collider instead.
                b.offset = inBody;
                reframed = true;
            }
        }
        if (moved) b.compound->recalculateLocalAabb();
        if (reframed || moved || !(pose == b.written)) {
            // Kinematic: where game code put it (Bullet derives its velocity at the step).
            // Dynamic: game code moved it, so it jumps there.
            const btTransform placed = ToBt(Compose(pose, b.offset));
            b.body->setWorldTransform(placed);
            // A body whose child collider moved gets its new transform without being woken; only a
            // move of the object itself counts as a jump.
            if (!b.builtKinematic && !(pose == b.written)) {
                b.body->setInterpolationWorldTransform(placed);
                b.body->activate(true);
            }
            world_->updateSingleAabb(b.body.get());
            b.written = pose;
        }
    }
    PushTriggers();
}

// Step needs this twice: before simulating, by way of PushPlacements, and after WriteBack, since
// bodies may have carried triggers along.
void BulletWorld::PushTriggers() {
    for (auto& up : colliders_) {
        ColliderRecord& c = *up;
        if (c.placement != Placement::Ghost || !c.object) continue;
        Pose pose = ColliderPose(c);
        if (pose == c.lastPose) continue;
        c.object->setWorldTransform(ToBt(pose));
        world_->updateSingleAabb(c.object.get());
        c.lastPose = pose;
    }
}

void BulletWorld::WriteBack() {
    // Parents come first because writing a parent also moves its children; the child's own world
    // pose then corrects that.
    for (BodyRecord* b : writeOrder_) {
        if (!b->body || b->builtKinematic || !b->body->isActive()) continue;
        // Undoes the offset: the Bullet transform is the object's pose composed with it, so
        // composing with the inverse gives the object back.
        const Pose pose = Compose(FromBt(b->body->getWorldTransform()), Inverse(b->offset));
        Transform& t = b->rb->transform();
        t.set_position(pose.position);
        t.set_rotation(pose.rotation);
    }
    // Read back after all writes: a parent's write moves its children.
    for (BodyRecord* b : writeOrder_)
        if (b->body && !b->builtKinematic) {
            // Takes the pose the transform now reports, not the one written, since rounding may
            // differ and PushPlacements compares exactly. Otherwise a body could seem moved by
            // game code at each step.
            b->written = ObjectPose(b->rb->gameObject());
            // Bullet's boxes cover the motion it predicted at the start of the step; a body the
            // solver turned aside may have left them, and this step's trigger tests need it found.
            if (b->body->isActive()) world_->updateSingleAabb(b->body.get());
        }
}

void BulletWorld::Step(float dt) {
    // Written as a negated comparison so that a NaN dt is refused too.
    if (tornDown_ || !(dt > 0.0f) || !std::isfinite(dt)) return;
    ++steps_;
    PollChanges();
    Sync();
    const Vec3 g = scene_->engine().gravity();
    if (g != gravity_ && Finite(g)) {  // a non-finite gravity would wreck every body: it is not taken
        gravity_ = g;
        world_->setGravity(ToBt(g));
        // The world's setGravity passes over sleeping bodies, while this reaches all of them and
        // wakes the dynamic ones.
        for (auto& b : bodies_) ApplyBodySettings(*b);
    }
    PushPlacements(true);
    for (auto& b : bodies_)
        if (b->body) {
            SetDamping(*b, dt);
            // Must be read before stepSimulation, which replaces it with the speed after contacts.
            b->velocityBefore = FromBt(b->body->getLinearVelocity());
        }
    // Zero substeps make Bullet advance by exactly dt once, with no time saved up and no
    // interpolation.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    PushTriggers();  // triggers on bodies follow them
    events_.clear();
    // Both kinds of events are gathered before any is delivered, so callbacks cannot change the
    // world while it is being examined.
    DetectTriggers(events_);
    DetectCollisions(events_);
    Deliver(events_);
}

}  // namespace engine::detail
