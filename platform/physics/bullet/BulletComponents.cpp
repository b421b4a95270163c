// The components' side of the world: joining and leaving it, and reaching their Bullet bodies.
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine {
namespace {

// NaN and both infinities fail this, so one bad component is enough to reject the whole vector.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Reads the game object's name, so the component must still be attached to a living object when a
// message is built.
std::string Where(const Component& c) { return std::string(c.TypeName()) + " on '" + c.gameObject().name() + "'"; }

// A finite vector, or a log line saying what was ignored.
bool Usable(const Component& c, const Vec3& v, const char* what) {
    if (Finite(v)) return true;
    LogWarning("physics", Where(c) + ": a non-finite " + std::string(what) + " is ignored");
    return false;
}

// Gives null for a component outside any scene or in one that is not live. The OnEnable methods
// then register nothing, and later calls that find no record work on the component's own fields or
// its transform.
detail::BulletWorld* WorldFor(Component& c) {
    Scene* scene = c.scene();
    if (scene == nullptr || !scene->IsLive()) return nullptr;
    return &PhysicsWorld::For(*scene).backend();
}

}  // namespace

// ---- Collider --------------------------------------------------------------------------------

Collider::~Collider() {
    // False here, where OnDisable passes true: once a destructor runs, shared ownership has
    // expired, so MakeEvent could no longer lock this collider through weak_from_this().
    if (tie_.record) tie_.record->world->RemoveCollider(*tie_.record, false);
}

void Collider::OnEnable() {
    if (detail::BulletWorld* world = WorldFor(*this)) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (tie_.record) tie_.record->world->RemoveCollider(*tie_.record, true);
}

void Collider::set_isTrigger(bool value) {
    // Setting the same value again returns before ShapeChanged, so the world is not told of a
    // change that did not happen.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Without a record the new setting stays in the component's fields alone.
    if (tie_.record) tie_.record->world->ColliderChanged(*tie_.record);
}

// ---- Rigidbody -------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
    if (tie_.record) tie_.record->world->RemoveBody(*tie_.record);
}

void Rigidbody::OnEnable() {
    if (detail::BulletWorld* world = WorldFor(*this)) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (tie_.record) tie_.record->world->RemoveBody(*tie_.record);
}

void Rigidbody::set_mass(float kilograms) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative masses; isfinite then catches infinity.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        LogWarning("physics", Where(*this) + ": the mass must be above zero; it stays " + std::to_string(mass_));
        return;
    }
    mass_ = kilograms;
    // Mass and the kinematic flag go through BodyChanged, while gravity, constraints and detection
    // mode go through ApplyBodySettings and need an existing body.
    if (tie_.record) tie_.record->world->BodyChanged(*tie_.record);
}

void Rigidbody::set_drag(float value) {
    // Zero is allowed here, unlike for mass. The negated test also turns NaN away.
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        LogWarning("physics", Where(*this) + ": drag must be zero or more; it stays " + std::to_string(drag_));
        return;
    }
    drag_ = value;
}

void Rigidbody::set_angularDrag(float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        LogWarning("physics", Where(*this) + ": angular drag must be zero or more; it stays " + std::to_string(angularDrag_));
        return;
    }
    angularDrag_ = value;
}

void Rigidbody::set_useGravity(bool value) {
    useGravity_ = value;
    // A record can exist without a Bullet body, so both are checked before settings are applied.
    if (tie_.record && tie_.record->body) tie_.record->world->ApplyBodySettings(*tie_.record);
}

void Rigidbody::set_isKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (tie_.record) tie_.record->world->BodyChanged(*tie_.record);
}

void Rigidbody::set_constraints(RigidbodyConstraints value) {
    // The mask drops any bit outside FreezeAll, so constraints_ never holds an unknown flag.
    constraints_ = value & RigidbodyConstraints::FreezeAll;
    if (tie_.record && tie_.record->body) tie_.record->world->ApplyBodySettings(*tie_.record);
}

void Rigidbody::set_freezeRotation(bool value) {
    // Only the rotation bits are switched; position bits already in constraints_ survive either
    // way.
    set_constraints(value ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    if (tie_.record && tie_.record->body) tie_.record->world->ApplyBodySettings(*tie_.record);
}

// While a Bullet body exists its live velocity is the answer, and velocity_ serves only when there
// is none.
Vec3 Rigidbody::velocity() const {
    if (tie_.record)
        if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record)) return detail::FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::set_velocity(const Vec3& v) {
    if (!Usable(*this, v, "velocity")) return;
    // Stored before the early returns, so a component without a body still reports this value from
    // velocity(). A kinematic body also skips the write to Bullet, and the getter then keeps
    // reading Bullet's own velocity.
    velocity_ = v;
    if (!tie_.record) return;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    if (b == nullptr || isKinematic_) return;
    // The linear factor is zero on a locked axis, and setLinearVelocity does not apply it itself:
    // (3, 4, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    b->setLinearVelocity(detail::ToBt(v) * b->getLinearFactor());
    // Bullet does not integrate a sleeping body, so without this the new velocity would have no
    // effect until something else woke it.
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (tie_.record)
        if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record)) return detail::FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vec3& w) {
    if (!Usable(*this, w, "angular velocity")) return;
    angularVelocity_ = w;
    if (!tie_.record) return;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    if (b == nullptr || isKinematic_) return;
    // As for linear velocity, the factor keeps spin off locked axes.
    b->setAngularVelocity(detail::ToBt(w) * b->getAngularFactor());
    b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Unlike a velocity, a force is not remembered: with no record, no body or a kinematic body it
    // is simply dropped.
    if (!Usable(*this, force, "force") || !tie_.record || isKinematic_) return;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    if (b == nullptr) return;
    const btVector3 f = detail::ToBt(force);
    // Forces accumulate until the step integrates them, while impulses change the velocity at
    // once. Bullet divides both by mass, so the two mass-independent modes multiply by it first:
    // an Acceleration of 3 on a 2 kg body is applied as a force of 6 and comes out as 3 again.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
    }
    b->activate(true);
}

// Turns the force from the body's axes to world axes using the current rotation. With a quarter
// turn about y, a local (0, 0, 1) becomes (1, 0, 0).
void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (!Usable(*this, force, "force") || !Usable(*this, position, "position") || !tie_.record || isKinematic_) return;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    if (b == nullptr) return;
    // Bullet wants the lever arm from the centre of mass, not a world point: position (1, 2, 0)
    // with the centre at (0, 2, 0) gives (1, 0, 0). An arm of zero adds no spin.
    const btVector3 f = detail::ToBt(force), at = detail::ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, at); break;
        case ForceMode::Acceleration: b->applyForce(f * mass_, at); break;
        case ForceMode::Impulse: b->applyImpulse(f, at); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * mass_, at); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Usable(*this, torque, "torque") || !tie_.record || isKinematic_) return;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    if (b == nullptr) return;
    const btVector3 t = detail::ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // Adds straight to the angular velocity, bypassing inertia, so the angular factor must be
        // applied by hand to keep locked axes still.
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
        case ForceMode::Acceleration: {
            // Torque = inertia * angular acceleration, with the inertia about the world axes.
            const btMatrix3x3& inverse = b->getInvInertiaTensorWorld();
            // A body with no inverse inertia about some axis has a singular tensor that cannot be
            // inverted, so no torque is applied to it.
            if (std::fabs(inverse.determinant()) > 1e-12f) b->applyTorque(inverse.inverse() * t);
            break;
        }
    }
    b->activate(true);
}

Vec3 Rigidbody::position() const {
    if (tie_.record)
        if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record))
            return detail::Compose(detail::FromBt(b->getWorldTransform()), detail::Inverse(tie_.record->offset)).position;
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (tie_.record)
        if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record))
            return detail::Compose(detail::FromBt(b->getWorldTransform()), detail::Inverse(tie_.record->offset)).rotation;
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (tie_.record)
        if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record)) return detail::FromBt(b->getCenterOfMassPosition());
    // With no body to ask, the object's origin stands in for the centre of mass.
    return transform().position();
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!Usable(*this, p, "position")) return;
    if (tie_.record) {
        // Only records the target: position() keeps giving the body's present pose, and a second
        // call before the move is carried out replaces the first. The turn has its own flag, so
        // either can be requested alone.
        tie_.record->hasMove = true;
        tie_.record->movePosition = p;
    } else {
        transform().set_position(p);
    }
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::dot(q, q) < 1e-12f) {
        LogWarning("physics", Where(*this) + ": a rotation that is not finite or not a rotation is ignored");
        return;
    }
    if (tie_.record) {
        tie_.record->hasTurn = true;
        // Any usable length is accepted and scaled to one: (0, 0, 0, 2) is stored as (0, 0, 0, 1).
        tie_.record->moveRotation = glm::normalize(q);
    } else {
        transform().set_rotation(q);
    }
}

bool Rigidbody::IsSleeping() const {
    // Kinematic bodies and components without a record count as awake.
    if (!tie_.record || isKinematic_) return false;
    btRigidBody* b = tie_.record->world->BodyOf(*tie_.record);
    return b != nullptr && !b->isActive();
}

void Rigidbody::WakeUp() {
    if (!tie_.record) return;
    if (btRigidBody* b = tie_.record->world->BodyOf(*tie_.record)) b->activate(true);
}

// ---- CharacterJoint --------------------------------------------------------------------------

CharacterJoint::~CharacterJoint() {
    if (tie_.record) tie_.record->world->RemoveJoint(*tie_.record);
}

void CharacterJoint::OnEnable() {
    if (detail::BulletWorld* world = WorldFor(*this)) world->AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (tie_.record) tie_.record->world->RemoveJoint(*tie_.record);
}

// Callers pass true when the anchor, an axis or the connected body changes, and false when only
// limits or the collision flag do.
void CharacterJoint::Changed(bool reframe) {
    if (tie_.record) tie_.record->world->JointChanged(*tie_.record, reframe);
}

void CharacterJoint::set_connectedBody(Rigidbody* body) {
    connectedBody_ = Handle<Rigidbody>(body);
    Changed(true);
}

void CharacterJoint::set_anchor(const Vec3& a) {
    if (!Usable(*this, a, "anchor")) return;
    anchor_ = a;
    Changed(true);
}

void CharacterJoint::set_axis(const Vec3& a) {
    if (!Usable(*this, a, "axis")) return;
    axis_ = a;
    Changed(true);
}

void CharacterJoint::set_swingAxis(const Vec3& a) {
    if (!Usable(*this, a, "swing axis")) return;
    swingAxis_ = a;
    Changed(true);
}

void CharacterJoint::set_twistLimits(float lowDegrees, float highDegrees) {
    if (!std::isfinite(lowDegrees) || !std::isfinite(highDegrees)) {
        LogWarning("physics", Where(*this) + ": non-finite twist limits are ignored");
        return;
    }
    // The limits may come in either order: (30, -20) is stored as low -20 and high 30.
    lowTwist_ = std::min(lowDegrees, highDegrees);
    highTwist_ = std::max(lowDegrees, highDegrees);
    Changed(false);
}

void CharacterJoint::set_swingLimits(float swing1Degrees, float swing2Degrees) {
    if (!std::isfinite(swing1Degrees) || !std::isfinite(swing2Degrees)) {
        LogWarning("physics", Where(*this) + ": non-finite swing limits are ignored");
        return;
    }
    // Swing is a symmetric cone angle, so the sign carries nothing: -40 is stored as 40.
    swing1_ = std::fabs(swing1Degrees);
    swing2_ = std::fabs(swing2Degrees);
    Changed(false);
}

void CharacterJoint::set_enableCollision(bool value) {
    enableCollision_ = value;
    Changed(false);
}

}  // namespace engine
