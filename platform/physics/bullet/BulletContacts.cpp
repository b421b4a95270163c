// Contacts: the trigger overlaps and collisions of each step, compared with the last step's, and
// the callbacks they make.
//
// FACT found here: overlaps read from Bullet's persistent manifolds end three to four steps late,
// so every trigger candidate (a ghost object's broadphase overlap) is confirmed each step with an
// exact test before it counts: a GJK distance for convex shapes (nearly every case, and several
// times cheaper than a full contact query), Bullet's contact pair test for anything else.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/physics/bullet/BulletWorld.h"

namespace engine::detail {
namespace {

// Contact points of a collision closer than this count as touching (resting contacts hover
// about zero).
constexpr btScalar kTouching = 0.01f;

// The collider a shape wrapper belongs to: the nearest shape up the wrapper chain that carries a
// collider id (a mesh's triangle or a compound's child is wrapped inside its collider's shape).
uint32_t ColliderIdOf(const btCollisionObjectWrapper* w) {
    for (; w != nullptr; w = w->m_parent)
        if (int id = w->getCollisionShape()->getUserIndex(); id > 0) return static_cast<uint32_t>(id);
    return 0;
}

// Gathers the colliders of one object that truly intersect one trigger.
struct OverlapTest final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* trigger = nullptr;
    std::vector<uint32_t>* found = nullptr;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger ? w1 : w0;
        uint32_t id = ColliderIdOf(other);
        if (id != 0 && std::find(found->begin(), found->end(), id) == found->end()) found->push_back(id);
        return 0;
    }
};

// Whether two convex shapes meet (touching counts); nothing when GJK cannot tell. GJK measures
// the shapes' cores, without their margins, so the margins are added back here.
std::optional<bool> ConvexesMeet(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                 const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r))
        return r.distance <= a.getMargin() + b.getMargin();
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    return std::nullopt;
}

// The colliders of `other` that meet the convex trigger shape, by collider id; false when some
// part is not convex (or GJK gave up) and the general test must decide.
bool FastOverlaps(const btConvexShape& trigger, const btTransform& tt, const btCollisionObject& other,
                  std::vector<uint32_t>& found) {
    btVector3 tlo, thi;
    trigger.getAabb(tt, tlo, thi);
    auto test = [&](const btCollisionShape& shape, const btTransform& t) {
        if (!shape.isConvex()) return false;
        btVector3 lo, hi;
        shape.getAabb(t, lo, hi);
        if (!TestAabbAgainstAabb2(tlo, thi, lo, hi)) return true;
        std::optional<bool> meet = ConvexesMeet(trigger, tt, static_cast<const btConvexShape&>(shape), t);
        if (!meet) return false;
        if (*meet && shape.getUserIndex() > 0) found.push_back(static_cast<uint32_t>(shape.getUserIndex()));
        return true;
    };
    const btCollisionShape& shape = *other.getCollisionShape();
    const btTransform& t = other.getWorldTransform();
    if (!shape.isCompound()) return test(shape, t);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!test(*compound.getChildShape(i), t * compound.getChildTransform(i))) return false;
    return true;
}

PairState* FindPair(std::vector<PairState>& pairs, uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
}

std::shared_ptr<SceneObject> Keep(SceneObject& o) {
    return std::static_pointer_cast<SceneObject>(o.weak_from_this().lock());
}

template <class F>
void CallBehaviours(const std::shared_ptr<SceneObject> (&receivers)[2], F&& call) {
    for (const auto& object : receivers) {
        if (!object) continue;
        // A callback may add or remove components: call over a snapshot, held on the stack for the
        // usual handful (no allocation in a physics step), in a vector beyond that.
        constexpr size_t kInline = 16;
        const auto& live = object->components();
        std::array<std::shared_ptr<Component>, kInline> inlineSnapshot;
        std::vector<std::shared_ptr<Component>> bigSnapshot;
        const size_t count = live.size();
        std::shared_ptr<Component>* snapshot = inlineSnapshot.data();
        if (count > kInline) {
            bigSnapshot.assign(live.begin(), live.end());
            snapshot = bigSnapshot.data();
        } else {
            std::copy(live.begin(), live.end(), inlineSnapshot.begin());
        }
        for (size_t i = 0; i < count; ++i)
            if (auto* b = dynamic_cast<Behaviour*>(snapshot[i].get()); b && b->isActiveAndEnabled()) call(*b);
    }
}

void SortAndUnique(std::vector<uint64_t>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

// ---- Records of contacts ---------------------------------------------------------------------

ColliderRecord* BulletWorld::ColliderAt(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kColliderTag) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    const auto& children = body->children;
    if (children.empty()) return nullptr;
    if (children.size() == 1) return children[0];
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size() && !children[childIndex]->IsTriangleMesh())
        return children[childIndex];
    // A triangle mesh inside a compound reports its triangle rather than its child index.
    for (ColliderRecord* c : children)
        if (c->IsTriangleMesh()) return c;
    return children[0];
}

Vec3 BulletWorld::VelocityOf(const ColliderRecord& c, bool beforeStep) const {
    if (c.placement != Placement::Child || !c.body || !c.body->body) return Vec3(0.0f);
    return beforeStep ? c.body->velocityBefore : FromBt(c.body->body->getLinearVelocity());
}

void BulletWorld::Receivers(const ColliderRecord& record, std::shared_ptr<SceneObject> (&out)[2]) const {
    Collider& c = *record.collider;
    out[0] = Keep(c.gameObject());
    Rigidbody* rb = record.placement == Placement::Child && record.body ? record.body->rb : c.attachedRigidbody();
    if (rb && &rb->gameObject() != &c.gameObject()) out[1] = Keep(rb->gameObject());
}

ContactEvent BulletWorld::MakeEvent(ContactEvent::Kind kind, uint64_t key, ColliderRecord& a, ColliderRecord& b) {
    ContactEvent e{kind, key, {}, {}, {}, {}, {}, {}};
    e.a = std::static_pointer_cast<Collider>(a.collider->weak_from_this().lock());
    e.b = std::static_pointer_cast<Collider>(b.collider->weak_from_this().lock());
    Receivers(a, e.receiversA);
    Receivers(b, e.receiversB);
    if (kind == ContactEvent::Kind::CollisionEnter || kind == ContactEvent::Kind::CollisionExit) {
        auto describe = [](ColliderRecord& other, const Vec3& relative) {
            Collision c;
            c.collider = other.collider;
            c.rigidbody = other.collider->attachedRigidbody();
            c.gameObject = &other.collider->gameObject();
            c.relativeVelocity = relative;
            return c;
        };
        // A new contact reports the speed it was made at, before the solver stopped it.
        const bool atImpact = kind == ContactEvent::Kind::CollisionEnter;
        const Vec3 va = VelocityOf(a, atImpact), vb = VelocityOf(b, atImpact);
        e.forA = describe(b, vb - va);
        e.forB = describe(a, va - vb);
    }
    return e;
}

// ---- Triggers --------------------------------------------------------------------------------

void BulletWorld::DetectTriggers(std::vector<ContactEvent>& events) {
    scratchKeys_.clear();
    std::vector<uint32_t>& found = scratchFound_;
    for (auto& up : colliders_) {
        ColliderRecord& t = *up;
        if (t.placement != Placement::Ghost || !t.object) continue;
        auto* ghost = static_cast<btGhostObject*>(t.object.get());
        const Rigidbody* ownRb = t.collider->attachedRigidbody();
        const BodyRecord* own = ownRb ? ownRb->tie_.record : nullptr;
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* other = ghost->getOverlappingObject(i);
            if (other->getUserIndex() == kBodyTag && own != nullptr && other->getUserPointer() == own)
                continue;  // a body's own trigger does not report the body
            if (other->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) {
                auto* o = static_cast<ColliderRecord*>(other->getUserPointer());
                if (o->id < t.id) continue;  // each trigger pair once
                const Rigidbody* otherRb = o->collider->attachedRigidbody();
                // Two triggers report each other only when one of them belongs to a body.
                if ((ownRb == nullptr && otherRb == nullptr) || (ownRb != nullptr && ownRb == otherRb)) continue;
            }
            found.clear();
            const bool fast = ghost->getCollisionShape()->isConvex() &&
                              FastOverlaps(*static_cast<const btConvexShape*>(ghost->getCollisionShape()),
                                           ghost->getWorldTransform(), *other, found);
            if (!fast) {
                found.clear();
                OverlapTest test;
                test.trigger = ghost;
                test.found = &found;
                world_->contactPairTest(ghost, other, test);
            }
            for (uint32_t id : found)
                if (id != t.id) scratchKeys_.push_back(PairKey(t.id, id));
        }
    }
    SortAndUnique(scratchKeys_);

    std::vector<PairState>& next = scratchPairs_;
    next.clear();
    size_t i = 0, k = 0;
    auto make = [&](ContactEvent::Kind kind, uint64_t key) {
        ColliderRecord* a = byId_.at(static_cast<uint32_t>(key >> 32));
        ColliderRecord* b = byId_.at(static_cast<uint32_t>(key));
        events.push_back(MakeEvent(kind, key, *a, *b));
    };
    while (i < triggerPairs_.size() || k < scratchKeys_.size()) {
        if (k == scratchKeys_.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < scratchKeys_[k])) {
            if (triggerPairs_[i].announced) make(ContactEvent::Kind::TriggerExit, triggerPairs_[i].key);
            ++i;
        } else if (i == triggerPairs_.size() || scratchKeys_[k] < triggerPairs_[i].key) {
            next.push_back({scratchKeys_[k], false});
            make(ContactEvent::Kind::TriggerEnter, scratchKeys_[k]);
            ++k;
        } else {
            next.push_back(triggerPairs_[i]);
            if (triggerPairs_[i].announced) make(ContactEvent::Kind::TriggerStay, triggerPairs_[i].key);
            ++i;
            ++k;
        }
    }
    triggerPairs_.swap(next);  // the old list's storage serves the next step
}

// ---- Collisions ------------------------------------------------------------------------------

void BulletWorld::DetectCollisions(std::vector<ContactEvent>& events) {
    scratchKeys_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kTouching) continue;
            ColliderRecord* a = ColliderAt(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = ColliderAt(manifold->getBody1(), point.m_index1);
            if (a && b && a != b) scratchKeys_.push_back(PairKey(a->id, b->id));
        }
    }
    SortAndUnique(scratchKeys_);

    std::vector<PairState>& next = scratchPairs_;
    next.clear();
    std::vector<size_t>& entering = scratchEntering_;  // indices into events
    entering.clear();
    size_t i = 0, k = 0;
    auto make = [&](ContactEvent::Kind kind, uint64_t key) {
        events.push_back(MakeEvent(kind, key, *byId_.at(static_cast<uint32_t>(key >> 32)),
                                   *byId_.at(static_cast<uint32_t>(key))));
    };
    while (i < collisionPairs_.size() || k < scratchKeys_.size()) {
        if (k == scratchKeys_.size() || (i < collisionPairs_.size() && collisionPairs_[i].key < scratchKeys_[k])) {
            if (collisionPairs_[i].announced) make(ContactEvent::Kind::CollisionExit, collisionPairs_[i].key);
            ++i;
        } else if (i == collisionPairs_.size() || scratchKeys_[k] < collisionPairs_[i].key) {
            next.push_back({scratchKeys_[k], false});
            entering.push_back(events.size());
            make(ContactEvent::Kind::CollisionEnter, scratchKeys_[k]);
            ++k;
        } else {
            next.push_back(collisionPairs_[i]);
            ++i;
            ++k;
        }
    }
    collisionPairs_.swap(next);
    if (entering.empty()) return;

    // The contact points of the new pairs, each normal pointing toward its receiver.
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kTouching) continue;
            ColliderRecord* a = ColliderAt(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = ColliderAt(manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b) continue;
            const uint64_t key = PairKey(a->id, b->id);
            for (size_t index : entering) {
                ContactEvent& e = events[index];
                if (e.key != key) continue;
                const Vec3 at = FromBt((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
                const Vec3 towardA = FromBt(point.m_normalWorldOnB);
                const bool aFirst = a->id < b->id;  // the event's A is the smaller id
                e.forA.contacts.push_back({at, aFirst ? towardA : -towardA, point.getDistance()});
                e.forB.contacts.push_back({at, aFirst ? -towardA : towardA, point.getDistance()});
            }
        }
    }
}

// ---- Ending and delivering -------------------------------------------------------------------

std::vector<ContactEvent> BulletWorld::EndPairsOf(uint32_t id, bool notify) {
    std::vector<ContactEvent> exits;
    auto end = [&](std::vector<PairState>& pairs, ContactEvent::Kind kind) {
        for (const PairState& p : pairs) {
            const auto lo = static_cast<uint32_t>(p.key >> 32), hi = static_cast<uint32_t>(p.key);
            if ((lo != id && hi != id) || !p.announced || !notify) continue;
            auto a = byId_.find(lo), b = byId_.find(hi);
            if (a != byId_.end() && b != byId_.end()) exits.push_back(MakeEvent(kind, p.key, *a->second, *b->second));
        }
        std::erase_if(pairs, [id](const PairState& p) { return uint32_t(p.key >> 32) == id || uint32_t(p.key) == id; });
    };
    end(triggerPairs_, ContactEvent::Kind::TriggerExit);
    end(collisionPairs_, ContactEvent::Kind::CollisionExit);
    return exits;
}

void BulletWorld::Deliver(std::vector<ContactEvent>& events) {
    if (events.empty()) return;
    // Exits before enters before stays; pairs in key order within each kind: one pass per kind
    // keeps the order without sorting (and without allocating).
    const bool outer = !delivering_;
    delivering_ = true;
    using Kind = ContactEvent::Kind;
    for (Kind kind : {Kind::TriggerExit, Kind::TriggerEnter, Kind::TriggerStay, Kind::CollisionExit, Kind::CollisionEnter})
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].kind == kind) DeliverOne(events[i]);
    if (!outer) return;
    while (!lateExits_.empty()) {
        auto batch = std::move(lateExits_);
        lateExits_.clear();
        for (auto& e : batch) DeliverOne(e);
    }
    delivering_ = false;
}

void BulletWorld::DeliverOne(ContactEvent& e) {
    if (!e.a || !e.b) return;
    Collider& a = *e.a;
    Collider& b = *e.b;
    using Kind = ContactEvent::Kind;
    switch (e.kind) {
        case Kind::TriggerEnter:
        case Kind::TriggerStay: {
            // A pair ended by a removal earlier in this delivery is not reported any more.
            PairState* p = FindPair(triggerPairs_, e.key);
            if (p == nullptr || (e.kind == Kind::TriggerStay && !p->announced)) return;
            p->announced = true;
            if (e.kind == Kind::TriggerEnter) {
                CallBehaviours(e.receiversA, [&](Behaviour& r) { r.OnTriggerEnter(b); });
                CallBehaviours(e.receiversB, [&](Behaviour& r) { r.OnTriggerEnter(a); });
            } else {
                CallBehaviours(e.receiversA, [&](Behaviour& r) { r.OnTriggerStay(b); });
                CallBehaviours(e.receiversB, [&](Behaviour& r) { r.OnTriggerStay(a); });
            }
            break;
        }
        case Kind::TriggerExit:
            CallBehaviours(e.receiversA, [&](Behaviour& r) { r.OnTriggerExit(b); });
            CallBehaviours(e.receiversB, [&](Behaviour& r) { r.OnTriggerExit(a); });
            break;
        case Kind::CollisionEnter: {
            PairState* p = FindPair(collisionPairs_, e.key);
            if (p == nullptr) return;
            p->announced = true;
            CallBehaviours(e.receiversA, [&](Behaviour& r) { r.OnCollisionEnter(e.forA); });
            CallBehaviours(e.receiversB, [&](Behaviour& r) { r.OnCollisionEnter(e.forB); });
            break;
        }
        case Kind::CollisionExit:
            CallBehaviours(e.receiversA, [&](Behaviour& r) { r.OnCollisionExit(e.forA); });
            CallBehaviours(e.receiversB, [&](Behaviour& r) { r.OnCollisionExit(e.forB); });
            break;
    }
}

}  // namespace engine::detail
