// The Box2D backend of the 2D physics world. This is the only file that sees Box2D.
//
// Book-keeping: every rigid body and collider in the simulation has a record here, which its
// component points at (the component's tie). Colliders are identified by an id that is never
// reused, and contacts are tracked per pair of colliders and kind (trigger or solid):
//   nativeTouches  touching fixture pairs that Box2D reported (a concave collider has several)
//   manual         a trigger overlap between two non-dynamic bodies, which Box2D never reports,
//                  found by our own query after each step
//   reported       whether the last evaluation called the pair touching
//   toLow, toHigh  which sides' behaviours were told of the enter (and not yet of the exit): a
//                  callback may end the pair between the two sides, and a side never hears an
//                  exit without its enter
// Box2D's listener only counts; the pairs whose counts moved are evaluated after the step, and the
// resulting exits and enters are delivered once the simulation is done.
#include "platform/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ConvexPieces.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

constexpr float kFriction = 0.4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr size_t kMaxContactPoints = 8;
constexpr float kKeyTolerance = 1e-4f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// A placement in the plane: world x, y and the z angle in degrees.
struct Pose2D {
    Vec2 position{0.0f};
    float angle = 0.0f;
    bool operator==(const Pose2D&) const = default;
};

Pose2D PoseOf(const Transform& t) {
    Vec3 p = t.position();
    return {Vec2(p), t.eulerAngles().z};
}

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool IsFinite(const Pose2D& p) { return IsFinite(p.position) && std::isfinite(p.angle); }

// Box2D cannot take placements that are not numbers: the simulation keeps the last good one.
void WarnBadPlacement(bool& warned, const Component& c) {
    if (warned) return;
    warned = true;
    LogWarning("physics2d",
               "the placement of '" + c.gameObject().name() + "' is not a number; its 2D body stays where it was");
}

// A world point in the frame of a pose.
Vec2 IntoFrame(const Pose2D& frame, Vec2 world) {
    float a = -frame.angle * kDeg2Rad;
    Vec2 d = world - frame.position;
    return {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

// Where the collider's object sits relative to the frame it is built in: its origin and unit axes,
// carried into the frame. A change means the shapes must be rebuilt (scale, or a child collider
// moved relative to its body).
using PlacementKey = std::array<Vec2, 3>;

PlacementKey KeyOf(const Transform& t, const Pose2D& frame) {
    return {IntoFrame(frame, Vec2(t.TransformPoint(Vec3(0, 0, 0)))),
            IntoFrame(frame, Vec2(t.TransformPoint(Vec3(1, 0, 0)))),
            IntoFrame(frame, Vec2(t.TransformPoint(Vec3(0, 1, 0))))};
}

// Far from the origin a float holds fewer decimals, so the tolerance grows with the distance.
bool SameKey(const PlacementKey& a, const PlacementKey& b, const Pose2D& frame) {
    const float tolerance =
        kKeyTolerance * (1.0f + 0.01f * (std::fabs(frame.position.x) + std::fabs(frame.position.y)));
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x - b[i].x) > tolerance || std::fabs(a[i].y - b[i].y) > tolerance) return false;
    return true;
}

float HullCross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Box2D fills a degenerate polygon with a 1x1 box instead of failing, so every piece is checked
// here first: points are welded the way Box2D welds them and the hull must keep some area.
bool MakePolygon(std::vector<b2Vec2> points, b2PolygonShape& shape) {
    if (!std::all_of(points.begin(), points.end(), [](const b2Vec2& p) { return p.IsValid(); })) return false;
    const float weld = 0.5f * b2_linearSlop * 1.05f;
    std::vector<b2Vec2> unique;
    for (const b2Vec2& p : points)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < weld * weld; }))
            unique.push_back(p);
    if (unique.size() < 3 || unique.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    std::sort(unique.begin(), unique.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * unique.size());
    size_t k = 0;
    for (size_t i = 0; i < unique.size(); ++i) {  // monotone chain, lower then upper
        while (k >= 2 && HullCross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) --k;
        hull[k++] = unique[i];
    }
    for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && HullCross(hull[k - 2], hull[k - 1], unique[i - 1]) <= 0.0f) --k;
        hull[k++] = unique[i - 1];
    }
    hull.resize(k - 1);
    if (hull.size() < 3) return false;
    float area2 = 0.0f;
    for (size_t i = 0; i < hull.size(); ++i) area2 += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
    if (area2 <= 200.0f * b2_epsilon) return false;
    shape.Set(hull.data(), static_cast<int32>(hull.size()));
    return true;
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

std::string Describe(const Component& c) { return std::string(c.TypeName()) + " on '" + c.gameObject().name() + "'"; }

}  // namespace

namespace detail {

struct BodyRecord2D {
    PhysicsWorld2D::Impl* world = nullptr;
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    Pose2D lastPose;  // the object's placement when the simulation last matched it
    bool warnedPlacement = false;
    // A kinematic body following its object this step: where it must end, and the velocity that
    // code gave it, restored after the step.
    bool following = false;
    Pose2D target;
    b2Vec2 ownVelocity{0.0f, 0.0f};
    float ownAngularVelocity = 0.0f;
};

struct ColliderRecord2D {
    PhysicsWorld2D::Impl* world = nullptr;
    Collider2D* component = nullptr;
    uint64_t id = 0;
    BodyRecord2D* attached = nullptr;  // null: on its own static body
    b2Body* ownBody = nullptr;
    Pose2D ownPose;
    bool warnedPlacement = false;
    std::vector<b2Fixture*> fixtures;
    bool piecesValid = false;
    std::vector<std::vector<Vec2>> pieces;  // convex, in local space before scale
    PlacementKey key{};
    bool needsBuild = true;
};

}  // namespace detail

using detail::BodyRecord2D;
using detail::ColliderRecord2D;

namespace {

struct PairKey {
    uint64_t low = 0, high = 0;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct PairState {
    int nativeTouches = 0;
    bool manual = false;
    bool reported = false;
    bool toLow = false, toHigh = false;
    bool delivered() const { return toLow || toHigh; }
    uint64_t beganInStep = 0;              // the step whose evaluation reported it
    std::vector<ContactPoint2D> contacts;  // normals point from `low` toward `high`
    Vec2 relativeVelocity{0.0f};           // high's velocity minus low's, when it began
};

// One side of a contact while it is delivered: kept alive, whatever the callbacks remove.
struct Party {
    std::shared_ptr<Object> keepCollider, keepObject, keepBody;
    Collider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;
    Vec2 velocity{0.0f};
};

}  // namespace

struct PhysicsWorld2D::Impl final : b2ContactListener {
    explicit Impl(PhysicsWorld2D& owner) : owner(owner), world(b2Vec2(0.0f, -9.81f)) {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
    }
    ~Impl() override {
        for (auto& [order, record] : bodies) record->component->tie_.record = nullptr;
        for (auto& [id, record] : colliders) record->component->tie_.record = nullptr;
    }

    PhysicsWorld2D& owner;
    b2World world;
    std::map<uint64_t, std::unique_ptr<BodyRecord2D>> bodies;         // by waking order
    std::map<uint64_t, std::unique_ptr<ColliderRecord2D>> colliders;  // by id, also waking order
    uint64_t nextId = 1;
    std::map<PairKey, PairState> pairs;
    uint64_t stepCount = 1;                       // steps taken, for telling a stay from an enter
    std::set<PairKey> changed;                    // pairs whose touches moved since the last evaluation
    std::vector<PairKey> manualKeys;              // pairs with `manual` set, sorted
    std::vector<PairKey> found;                   // this step's manual overlaps (kept for its memory)
    std::vector<std::pair<PairKey, bool>> queue;  // (pair, enter) waiting to be delivered
    bool listening = true;                        // false while we destroy shapes ourselves: we forget those touches
    bool tearingDown = false;
    bool draining = false;

    // Kept from step to step so that a contact staying on costs no allocation.
    struct StayPoints {
        PairKey key;
        std::array<ContactPoint2D, kMaxContactPoints> points{};
        size_t count = 0;
    };
    std::vector<PairKey> staying;        // this step's pairs that stay, sorted
    std::vector<StayPoints> stayPoints;  // their contact points, normals from low toward high
    // What a report hands its receivers, one per nesting of reports (a receiver's callback may end
    // other contacts, which report at once); a deque, so a deeper one never moves a shallower one.
    struct ReportScratch {
        std::vector<std::shared_ptr<Component>> components;
        Collision2D collision;
    };
    std::deque<ReportScratch> scratch;
    size_t reportDepth = 0;

    // ---- Bodies ----------------------------------------------------------------------------

    void AddBody(Rigidbody2D& rb) {
        auto record = std::make_unique<BodyRecord2D>();
        record->world = this;
        record->component = &rb;
        record->lastPose = PoseOf(rb.transform());
        if (!IsFinite(record->lastPose)) {
            WarnBadPlacement(record->warnedPlacement, rb);
            record->lastPose = Pose2D{};
        }
        b2BodyDef def;
        def.type = ToB2(rb.bodyType_);
        def.position = ToB2(record->lastPose.position);
        def.angle = record->lastPose.angle * kDeg2Rad;
        def.linearVelocity = ToB2(rb.velocity_);
        def.angularVelocity = rb.freezeRotation_ ? 0.0f : rb.angularVelocity_ * kDeg2Rad;
        def.gravityScale = rb.gravityScale_;
        def.linearDamping = rb.drag_;
        def.angularDamping = rb.angularDrag_;
        def.fixedRotation = rb.freezeRotation_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(record.get());
        record->body = world.CreateBody(&def);
        if (rb.bodyType_ == RigidbodyType2D::Dynamic) {
            record->body->ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
            record->body->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
        }
        rb.pendingImpulse_ = rb.pendingForce_ = Vec2(0.0f);
        rb.tie_.record = record.get();
        BodyRecord2D& ref = *record;
        bodies.emplace(nextId++, std::move(record));
        ReattachColliders(rb.transform());
        ApplyMass(ref);
    }

    void RemoveBody(Rigidbody2D& rb) {
        BodyRecord2D* record = rb.tie_.record;
        std::vector<ColliderRecord2D*> riders;
        for (auto& [id, c] : colliders)
            if (c->attached == record) {
                DestroyShapes(*c);
                c->attached = nullptr;
                riders.push_back(c.get());
            }
        rb.velocity_ = FromB2(record->body->GetLinearVelocity());
        rb.angularVelocity_ = record->body->GetAngularVelocity() * kRad2Deg;
        listening = false;
        world.DestroyBody(record->body);
        listening = true;
        rb.tie_.record = nullptr;
        std::erase_if(bodies, [&](const auto& entry) { return entry.second.get() == record; });
        // The riders fall back to a body further up, or to their own static body.
        for (ColliderRecord2D* c : riders) {
            c->attached = FindBody(*c->component);
            c->needsBuild = true;
            if (c->component->isActiveAndEnabled()) Build(*c);
        }
    }

    void ApplySettings(BodyRecord2D& record) {
        Rigidbody2D& rb = *record.component;
        b2Body& body = *record.body;
        if (body.GetType() != ToB2(rb.bodyType_)) {
            // Box2D drops the body's contacts here; they are found again on the next step.
            listening = false;
            body.SetType(ToB2(rb.bodyType_));
            listening = true;
            for (auto& [id, c] : colliders)
                if (c->attached == &record) ForgetTouches(c->id);
        }
        body.SetGravityScale(rb.gravityScale_);
        body.SetLinearDamping(rb.drag_);
        body.SetAngularDamping(rb.angularDrag_);
        body.SetFixedRotation(rb.freezeRotation_);
        ApplyMass(record);
    }

    // Box2D gives a body the mass of its shapes' area; ours is set by hand, spread over the area.
    void ApplyMass(BodyRecord2D& record) {
        b2Body& body = *record.body;
        if (body.GetType() != b2_dynamicBody) return;
        body.ResetMassData();
        b2MassData data;
        body.GetMassData(&data);
        const float mass = record.component->mass_;
        if (data.mass > 0.0f) {
            data.I *= mass / data.mass;
        } else {
            data.center = b2Vec2(0.0f, 0.0f);
            data.I = 0.0f;
        }
        data.mass = mass;
        body.SetMassData(&data);
    }

    BodyRecord2D* FindBody(const Collider2D& c) const {
        for (const SceneObject* o = &c.gameObject(); o != nullptr; o = o->parent())
            for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>())
                if (rb->tie_.record != nullptr && rb->tie_.record->world == this) return rb->tie_.record;
        return nullptr;
    }

    // Colliders at or below `root` join the body that is now nearest to them.
    void ReattachColliders(const Transform& root) {
        for (auto& [id, c] : colliders) {
            if (!c->component->transform().IsChildOf(root)) continue;
            BodyRecord2D* body = FindBody(*c->component);
            if (body == c->attached) continue;
            DestroyShapes(*c);
            c->attached = body;
            c->needsBuild = true;
            if (c->component->isActiveAndEnabled()) Build(*c);
        }
    }

    // ---- Colliders -------------------------------------------------------------------------

    void AddCollider(Collider2D& collider) {
        auto record = std::make_unique<ColliderRecord2D>();
        record->world = this;
        record->component = &collider;
        record->id = nextId++;
        record->attached = FindBody(collider);
        collider.tie_.record = record.get();
        ColliderRecord2D& ref = *record;
        colliders.emplace(ref.id, std::move(record));
        Build(ref);
    }

    void RemoveCollider(Collider2D& collider) {
        ColliderRecord2D* record = collider.tie_.record;
        // Take its pairs out first, so nothing a callback does below can see them again.
        struct Ended {
            Party low, high;
            PairState state;
            bool trigger;
        };
        std::vector<Ended> ended;
        for (auto it = pairs.begin(); it != pairs.end();) {
            const PairKey key = it->first;
            if (key.low != record->id && key.high != record->id) {
                ++it;
                continue;
            }
            auto low = colliders.find(key.low), high = colliders.find(key.high);
            if (it->second.delivered() && low != colliders.end() && high != colliders.end())
                ended.push_back({PartyOf(*low->second), PartyOf(*high->second), it->second, key.trigger});
            changed.erase(key);
            auto manual = std::lower_bound(manualKeys.begin(), manualKeys.end(), key);
            if (manual != manualKeys.end() && *manual == key) manualKeys.erase(manual);
            it = pairs.erase(it);
        }
        DestroyShapes(*record);
        DestroyOwnBody(*record);
        collider.tie_.record = nullptr;
        colliders.erase(record->id);
        if (tearingDown) return;
        for (const Ended& e : ended) DeliverExit(e.low, e.high, e.state, e.trigger);
    }

    void Build(ColliderRecord2D& r) {
        DestroyShapes(r);
        r.needsBuild = false;
        Collider2D& c = *r.component;
        EnsurePieces(r);
        b2Body* body = TargetBody(r);
        const Pose2D frame = r.attached ? PoseOf(r.attached->component->transform()) : r.ownPose;
        const Transform& t = c.transform();
        r.key = KeyOf(t, frame);
        for (const auto& piece : r.pieces) {
            std::vector<b2Vec2> local;
            for (Vec2 p : piece) local.push_back(ToB2(IntoFrame(frame, Vec2(t.TransformPoint(Vec3(p, 0.0f))))));
            b2PolygonShape shape;
            if (!MakePolygon(std::move(local), shape)) continue;  // scaled to nothing: no shape
            b2FixtureDef def;
            def.shape = &shape;
            def.density = 1.0f;
            def.friction = kFriction;
            def.restitution = 0.0f;
            def.isSensor = c.isTrigger();
            def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
            r.fixtures.push_back(body->CreateFixture(&def));
        }
        if (r.attached) ApplyMass(*r.attached);
    }

    void EnsurePieces(ColliderRecord2D& r) {
        if (r.piecesValid) return;
        r.piecesValid = true;
        std::vector<Vec2> outline = r.component->LocalOutline();
        r.pieces.clear();
        if (outline.empty()) return;  // not set yet: quietly no shape
        auto split = physics2d::SplitIntoConvexPieces(outline, static_cast<size_t>(b2_maxPolygonVertices));
        if (split.problem == physics2d::OutlineProblem::Degenerate)
            LogWarning("physics2d", "the outline of " + Describe(*r.component) + " has no area: it makes no shape");
        else if (split.problem == physics2d::OutlineProblem::NotSimple)
            LogWarning("physics2d",
                       "the outline of " + Describe(*r.component) + " crosses itself: its shape is approximate");
        r.pieces = std::move(split.pieces);
    }

    b2Body* TargetBody(ColliderRecord2D& r) {
        if (r.attached) {
            DestroyOwnBody(r);
            return r.attached->body;
        }
        Pose2D pose = PoseOf(r.component->transform());
        if (IsFinite(pose))
            r.ownPose = pose;
        else
            WarnBadPlacement(r.warnedPlacement, *r.component);
        if (r.ownBody == nullptr) {
            b2BodyDef def;
            def.type = b2_staticBody;
            r.ownBody = world.CreateBody(&def);
        }
        r.ownBody->SetTransform(ToB2(r.ownPose.position), r.ownPose.angle * kDeg2Rad);
        return r.ownBody;
    }

    void DestroyShapes(ColliderRecord2D& r) {
        if (r.fixtures.empty()) return;
        b2Body* body = r.fixtures.front()->GetBody();
        listening = false;
        for (b2Fixture* f : r.fixtures) body->DestroyFixture(f);
        listening = true;
        r.fixtures.clear();
        ForgetTouches(r.id);
        if (r.attached && r.attached->body == body) ApplyMass(*r.attached);
    }

    void DestroyOwnBody(ColliderRecord2D& r) {
        if (r.ownBody == nullptr) return;
        listening = false;
        world.DestroyBody(r.ownBody);
        listening = true;
        r.ownBody = nullptr;
    }

    // Its shapes went away without Box2D telling us: the next step says what still touches.
    void ForgetTouches(uint64_t id) {
        for (auto& [key, state] : pairs)
            if ((key.low == id || key.high == id) && state.nativeTouches > 0) {
                state.nativeTouches = 0;
                changed.insert(key);
            }
    }

    // ---- The step --------------------------------------------------------------------------

    void Step(float dt) {
        const Vec2 gravity = owner.gravity();
        world.SetGravity(ToB2(IsFinite(gravity) ? gravity : Vec2(0.0f)));
        PushPlacements(dt);
        world.Step(dt, kVelocityIterations, kPositionIterations);
        PullPlacements();
        FindKinematicTriggerOverlaps();
        Evaluate();
        Drain();
        DeliverStays();
        ++stepCount;
    }

    // Objects that code moved since the last step: teleport, follow, or rebuild shapes.
    void PushPlacements(float dt) {
        for (auto& [order, record] : bodies) {
            Pose2D pose = PoseOf(record->component->transform());
            if (pose == record->lastPose) continue;
            if (!IsFinite(pose)) {
                WarnBadPlacement(record->warnedPlacement, *record->component);
                continue;
            }
            b2Body& body = *record->body;
            if (body.GetType() == b2_kinematicBody) {
                record->following = true;
                record->target = pose;
                record->ownVelocity = body.GetLinearVelocity();
                record->ownAngularVelocity = body.GetAngularVelocity();
                body.SetLinearVelocity(ToB2((pose.position - FromB2(body.GetPosition())) / dt));
                body.SetAngularVelocity(DeltaAngle(body.GetAngle() * kRad2Deg, pose.angle) * kDeg2Rad / dt);
            } else {
                body.SetTransform(ToB2(pose.position), pose.angle * kDeg2Rad);
            }
            record->lastPose = pose;
        }
        for (auto& [id, record] : colliders) {
            ColliderRecord2D& r = *record;
            if (r.needsBuild) {
                Build(r);
                continue;
            }
            const Transform& t = r.component->transform();
            Pose2D frame = r.attached ? r.attached->lastPose : PoseOf(t);
            if (!SameKey(KeyOf(t, frame), r.key, frame)) {
                Build(r);
            } else if (!r.attached && frame != r.ownPose && r.ownBody && IsFinite(frame)) {
                r.ownPose = frame;
                r.ownBody->SetTransform(ToB2(frame.position), frame.angle * kDeg2Rad);
            }
        }
    }

    // Dynamic bodies, and kinematic ones moving by velocity, write their placement back.
    void PullPlacements() {
        for (auto& [order, record] : bodies) {
            b2Body& body = *record->body;
            if (record->following) {
                record->following = false;
                body.SetTransform(ToB2(record->target.position), record->target.angle * kDeg2Rad);
                body.SetLinearVelocity(record->ownVelocity);
                body.SetAngularVelocity(record->ownAngularVelocity);
                continue;
            }
            if (body.GetType() == b2_staticBody) continue;
            Pose2D now{FromB2(body.GetPosition()), body.GetAngle() * kRad2Deg};
            if (PositionsEqual(Vec3(now.position, 0.0f), Vec3(record->lastPose.position, 0.0f)) &&
                std::fabs(DeltaAngle(now.angle, record->lastPose.angle)) < 1e-5f)
                continue;
            Transform& t = record->component->transform();
            t.set_position(Vec3(now.position, t.position().z));
            if (std::fabs(DeltaAngle(now.angle, record->lastPose.angle)) >= 1e-5f) {
                Vec3 e = t.eulerAngles();
                t.set_rotation(Euler(e.x, e.y, now.angle));
            }
            record->lastPose = PoseOf(t);
        }
    }

    // Box2D only makes contacts when one side is dynamic; triggers between a kinematic body and a
    // static or kinematic one are found here.
    void FindKinematicTriggerOverlaps() {
        struct Query final : b2QueryCallback {
            b2Fixture* self = nullptr;
            std::vector<PairKey>* found = nullptr;
            bool ReportFixture(b2Fixture* other) override {
                b2Body* a = self->GetBody();
                b2Body* b = other->GetBody();
                if (a == b || b->GetType() == b2_dynamicBody) return true;
                if (!self->IsSensor() && !other->IsSensor()) return true;
                if (!b2TestOverlap(self->GetShape(), 0, other->GetShape(), 0, a->GetTransform(), b->GetTransform()))
                    return true;
                found->push_back(KeyFor(self, other));
                return true;
            }
        };
        found.clear();
        Query query;
        query.found = &found;
        for (auto& [order, record] : bodies) {
            if (record->body->GetType() != b2_kinematicBody) continue;
            for (b2Fixture* f = record->body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                query.self = f;
                world.QueryAABB(&query, f->GetAABB(0));
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const PairKey& key : manualKeys)
            if (!std::binary_search(found.begin(), found.end(), key)) {
                pairs[key].manual = false;
                changed.insert(key);
            }
        for (const PairKey& key : found)
            if (!std::binary_search(manualKeys.begin(), manualKeys.end(), key)) {
                pairs[key].manual = true;
                changed.insert(key);
            }
        manualKeys.swap(found);
    }

    static ColliderRecord2D* RecordOf(b2Fixture* f) {
        return reinterpret_cast<ColliderRecord2D*>(f->GetUserData().pointer);
    }

    static PairKey KeyFor(b2Fixture* a, b2Fixture* b) {
        uint64_t ia = RecordOf(a)->id, ib = RecordOf(b)->id;
        return {std::min(ia, ib), std::max(ia, ib), a->IsSensor() || b->IsSensor()};
    }

    void BeginContact(b2Contact* contact) override {
        if (!listening) return;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        const PairKey key = KeyFor(fa, fb);
        PairState& state = pairs[key];
        ++state.nativeTouches;
        changed.insert(key);
        if (state.reported || key.trigger) return;
        // Where they first touch, for the enter callbacks.
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        Vec2 normal = FromB2(manifold.normal);
        if (RecordOf(fa)->id != key.low) normal = -normal;
        for (int32 i = 0; i < contact->GetManifold()->pointCount && state.contacts.size() < kMaxContactPoints; ++i)
            state.contacts.push_back({FromB2(manifold.points[i]), normal});
        b2Body* low = RecordOf(fa)->id == key.low ? fa->GetBody() : fb->GetBody();
        b2Body* high = low == fa->GetBody() ? fb->GetBody() : fa->GetBody();
        state.relativeVelocity = FromB2(high->GetLinearVelocity() - low->GetLinearVelocity());
    }

    void EndContact(b2Contact* contact) override {
        if (!listening) return;
        const PairKey key = KeyFor(contact->GetFixtureA(), contact->GetFixtureB());
        auto it = pairs.find(key);
        if (it == pairs.end()) return;
        if (it->second.nativeTouches > 0) --it->second.nativeTouches;
        changed.insert(key);
    }

    // ---- Reporting -------------------------------------------------------------------------

    // Ends first, then begins, each in pair order (so a replay reports in the same order).
    void Evaluate() {
        std::vector<std::pair<PairKey, bool>> ends, begins;
        for (const PairKey& key : changed) {
            auto it = pairs.find(key);
            if (it == pairs.end()) continue;
            PairState& s = it->second;
            const bool touching = s.nativeTouches > 0 || s.manual;
            if (touching && !s.reported) {
                s.reported = true;
                s.beganInStep = stepCount;
                begins.push_back({key, true});
            } else if (!touching && s.reported) {
                s.reported = false;
                ends.push_back({key, false});
            } else if (!touching && !s.delivered()) {
                pairs.erase(it);
            }
        }
        changed.clear();
        queue.insert(queue.end(), ends.begin(), ends.end());
        queue.insert(queue.end(), begins.begin(), begins.end());
    }

    void Drain() {
        if (draining) return;
        draining = true;
        while (!queue.empty() && !tearingDown) {
            auto batch = std::move(queue);
            queue.clear();
            for (auto& [key, enter] : batch) {
                if (tearingDown) break;
                if (enter)
                    DeliverEnter(key);
                else
                    DeliverExit(key);
            }
        }
        queue.clear();
        draining = false;
    }

    Party PartyOf(ColliderRecord2D& r) {
        Party p;
        p.collider = r.component;
        p.keepCollider = r.component->shared_from_this();
        p.keepObject = r.component->gameObject().shared_from_this();
        if (r.attached) {
            p.body = r.attached->component;
            p.keepBody = p.body->shared_from_this();
            p.velocity = FromB2(r.attached->body->GetLinearVelocity());
        }
        return p;
    }

    void DeliverEnter(const PairKey& key) {
        auto it = pairs.find(key);
        if (it == pairs.end() || it->second.delivered() || !it->second.reported) return;
        auto low = colliders.find(key.low), high = colliders.find(key.high);
        if (low == colliders.end() || high == colliders.end()) return;
        Party a = PartyOf(*low->second), b = PartyOf(*high->second);
        const PairKey pair = key;
        const std::vector<ContactPoint2D> contacts = it->second.contacts;
        const Vec2 relative = it->second.relativeVelocity;
        // The enter stops reaching behaviours once the pair has ended meanwhile.
        it->second.toLow = true;
        Notify(a, b, &pair, Phase::Enter, contacts, true, relative);
        it = pairs.find(pair);
        if (it == pairs.end()) return;
        it->second.toHigh = true;
        Notify(b, a, &pair, Phase::Enter, contacts, false, -relative);
    }

    void DeliverExit(const PairKey& key) {
        auto it = pairs.find(key);
        if (it == pairs.end()) return;
        const PairState state = it->second;
        if (!state.reported)
            pairs.erase(it);
        else
            it->second.toLow = it->second.toHigh = false;
        auto low = colliders.find(key.low), high = colliders.find(key.high);
        if (!state.delivered() || low == colliders.end() || high == colliders.end()) return;
        DeliverExit(PartyOf(*low->second), PartyOf(*high->second), state, key.trigger);
    }

    // Each side that heard the enter hears the exit.
    void DeliverExit(const Party& low, const Party& high, const PairState& state, bool trigger) {
        const PairKey any{0, 0, trigger};  // exits reach every side that heard the enter
        if (state.toLow) Notify(low, high, &any, Phase::Exit, {}, false, high.velocity - low.velocity, false);
        if (state.toHigh) Notify(high, low, &any, Phase::Exit, {}, false, low.velocity - high.velocity, false);
    }

    // Every pair that still touches after this step and began in an earlier one hears a stay, in
    // pair order, on each side that heard its enter; solid pairs with where they touch now.
    void DeliverStays() {
        staying.clear();
        for (const auto& [key, state] : pairs)
            if (state.reported && state.delivered() && state.beganInStep != stepCount) staying.push_back(key);
        if (staying.empty() || tearingDown) return;
        stayPoints.clear();
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
            if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            const PairKey key = KeyFor(c->GetFixtureA(), c->GetFixtureB());
            if (!std::binary_search(staying.begin(), staying.end(), key)) continue;
            b2WorldManifold manifold;
            c->GetWorldManifold(&manifold);
            Vec2 normal = FromB2(manifold.normal);
            if (RecordOf(c->GetFixtureA())->id != key.low) normal = -normal;
            StayPoints& entry = PointsFor(key);
            for (int32 i = 0; i < c->GetManifold()->pointCount && entry.count < kMaxContactPoints; ++i)
                entry.points[entry.count++] = {FromB2(manifold.points[i]), normal};
        }
        for (const PairKey& key : staying) {
            auto it = pairs.find(key);
            if (tearingDown || it == pairs.end() || !it->second.reported) continue;
            auto low = colliders.find(key.low), high = colliders.find(key.high);
            if (low == colliders.end() || high == colliders.end()) continue;
            const bool toLow = it->second.toLow, toHigh = it->second.toHigh;
            Party a = PartyOf(*low->second), b = PartyOf(*high->second);
            std::span<const ContactPoint2D> points;
            for (const StayPoints& entry : stayPoints)
                if (entry.key == key) points = {entry.points.data(), entry.count};
            if (toLow) Notify(a, b, &key, Phase::Stay, points, true, b.velocity - a.velocity);
            if (toHigh && pairs.count(key)) Notify(b, a, &key, Phase::Stay, points, false, a.velocity - b.velocity);
        }
    }

    StayPoints& PointsFor(const PairKey& key) {
        for (StayPoints& entry : stayPoints)
            if (entry.key == key) return entry;
        stayPoints.push_back({key});
        return stayPoints.back();
    }

    // Tells every active behaviour of `self`'s object (and of its body's object) about `other`.
    enum class Phase { Enter, Stay, Exit };

    // `pair` is the contact reported: the report stops once it has ended meanwhile (`live` off: an
    // exit, which reaches every receiver). The normals are turned round with `flip`.
    void Notify(const Party& self, const Party& other, const PairKey* pair, Phase phase,
                std::span<const ContactPoint2D> contacts, bool flip, Vec2 relativeVelocity, bool live = true) {
        if (reportDepth == scratch.size()) scratch.emplace_back();
        ReportScratch& mine = scratch[reportDepth++];
        struct Leave {
            Impl& impl;
            ReportScratch& mine;
            ~Leave() {
                mine.components.clear();
                --impl.reportDepth;
            }
        } leave{*this, mine};
        const bool trigger = pair->trigger;
        Collision2D& collision = mine.collision;
        collision.collider = other.collider;
        collision.otherCollider = self.collider;
        collision.rigidbody = other.body;
        collision.gameObject = &other.collider->gameObject();
        collision.contacts.assign(contacts.begin(), contacts.end());
        if (flip)
            for (auto& c : collision.contacts) c.normal = -c.normal;
        collision.relativeVelocity = relativeVelocity;
        SceneObject* receivers[2] = {&self.collider->gameObject(), nullptr};
        if (self.body && &self.body->gameObject() != receivers[0]) receivers[1] = &self.body->gameObject();
        for (SceneObject* object : receivers) {
            if (object == nullptr) continue;
            // A copy of the list: a callback may add or remove components while we walk.
            auto& components = mine.components;
            components.assign(object->components().begin(), object->components().end());
            for (auto& component : components) {
                auto* b = dynamic_cast<Behaviour*>(component.get());
                if (b == nullptr || !b->isActiveAndEnabled()) continue;
                if (tearingDown || (live && pairs.count(*pair) == 0)) return;
                switch (phase) {
                    case Phase::Enter:
                        trigger ? b->OnTriggerEnter2D(*other.collider) : b->OnCollisionEnter2D(collision);
                        break;
                    case Phase::Stay:
                        trigger ? b->OnTriggerStay2D(*other.collider) : b->OnCollisionStay2D(collision);
                        break;
                    case Phase::Exit:
                        trigger ? b->OnTriggerExit2D(*other.collider) : b->OnCollisionExit2D(collision);
                        break;
                }
            }
        }
    }
};

// ---- PhysicsWorld2D ------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D(Scene& scene) : scene_(&scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld2D::~PhysicsWorld2D() = default;

PhysicsWorld2D& PhysicsWorld2D::For(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld2D>()) return *world;
    return scene.AddSystem<PhysicsWorld2D>(scene);
}

Vec2 PhysicsWorld2D::gravity() const {
    if (gravityOverride_) return *gravityOverride_;
    return Vec2(scene_->engine().gravity());
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vec2 worldPoint) const {
    for (auto& [id, record] : impl_->colliders)
        if (!record->fixtures.empty() && record->component->OverlapPoint(worldPoint)) return record->component;
    return nullptr;
}

size_t PhysicsWorld2D::simulationBodyCount() const { return static_cast<size_t>(impl_->world.GetBodyCount()); }

void PhysicsWorld2D::FixedStep(float dt) {
    if (impl_->tearingDown || !(dt > 0.0f)) return;
    impl_->Step(dt);
}

void PhysicsWorld2D::OnTearDown() {
    impl_->tearingDown = true;
    impl_->queue.clear();
}

void PhysicsWorld2D::Join(Rigidbody2D& body) { For(*body.scene()).impl_->AddBody(body); }

void PhysicsWorld2D::Leave(Rigidbody2D& body) { body.tie_.record->world->RemoveBody(body); }

void PhysicsWorld2D::BodySettingsChanged(Rigidbody2D& body) {
    body.tie_.record->world->ApplySettings(*body.tie_.record);
}

void PhysicsWorld2D::Join(Collider2D& collider) { For(*collider.scene()).impl_->AddCollider(collider); }

void PhysicsWorld2D::Leave(Collider2D& collider) { collider.tie_.record->world->RemoveCollider(collider); }

void PhysicsWorld2D::ColliderChanged(Collider2D& collider, bool outlineChanged) {
    ColliderRecord2D& record = *collider.tie_.record;
    if (outlineChanged) record.piecesValid = false;
    record.world->Build(record);
}

int PhysicsWorld2D::ShapeCount(const Collider2D& collider) {
    return static_cast<int>(collider.tie_.record->fixtures.size());
}

Rigidbody2D* PhysicsWorld2D::AttachedBody(const Collider2D& collider) {
    BodyRecord2D* body = collider.tie_.record->attached;
    return body ? body->component : nullptr;
}

// ---- Rigidbody2D (the parts that reach the simulation) -------------------------------------------

void Rigidbody2D::OnEnable() {
    if (scene() != nullptr) PhysicsWorld2D::Join(*this);
}

void Rigidbody2D::OnDisable() {
    if (tie_.record) PhysicsWorld2D::Leave(*this);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

void Rigidbody2D::set_mass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        LogWarning("physics2d", "a Rigidbody2D mass must be above 0; it stays " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

void Rigidbody2D::set_gravityScale(float scale) {
    if (!std::isfinite(scale)) {
        LogWarning("physics2d", "a Rigidbody2D gravity scale that is not a number was ignored");
        return;
    }
    gravityScale_ = scale;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

void Rigidbody2D::set_drag(float drag) {
    drag_ = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

void Rigidbody2D::set_angularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

void Rigidbody2D::set_freezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (tie_.record) PhysicsWorld2D::BodySettingsChanged(*this);
}

Vec2 Rigidbody2D::velocity() const { return tie_.record ? FromB2(tie_.record->body->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::set_velocity(Vec2 velocity) {
    if (!IsFinite(velocity)) {
        LogWarning("physics2d", "a Rigidbody2D velocity that is not a number was ignored");
        return;
    }
    velocity_ = velocity;
    if (tie_.record) tie_.record->body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return tie_.record ? tie_.record->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        LogWarning("physics2d", "a Rigidbody2D angular velocity that is not a number was ignored");
        return;
    }
    angularVelocity_ = degreesPerSecond;
    // Box2D would still turn a body with its rotation frozen; a frozen body keeps still.
    if (tie_.record && !freezeRotation_) tie_.record->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!IsFinite(force)) {
        LogWarning("physics2d", "a Rigidbody2D force that is not a number was ignored");
        return;
    }
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (tie_.record == nullptr) {
        (mode == ForceMode2D::Force ? pendingForce_ : pendingImpulse_) += force;
        return;
    }
    b2Body& body = *tie_.record->body;
    if (mode == ForceMode2D::Force)
        body.ApplyForceToCenter(ToB2(force), true);
    else
        body.ApplyLinearImpulseToCenter(ToB2(force), true);
}

Vec2 Rigidbody2D::position() const {
    return tie_.record ? FromB2(tie_.record->body->GetPosition()) : Vec2(transform().position());
}

float Rigidbody2D::rotation() const {
    return tie_.record ? tie_.record->body->GetAngle() * kRad2Deg : transform().eulerAngles().z;
}

}  // namespace engine
