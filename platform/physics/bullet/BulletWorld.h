// The Bullet side of PhysicsWorld. Private to platform/physics/bullet/: only the backend's .cpp
// files include this header, so Bullet never reaches game code or the public headers.
//
// Records. Every collider, body and joint in the world has a record owned here; the component
// keeps a plain pointer to it (its WorldTie), which the world clears when the record goes. A
// record owns its Bullet objects; nothing Bullet-made is ever shared between two records.
//
// Placement. A trigger collider is a ghost object of its own; a solid collider with an attached
// body is a child shape of that body's compound shape; any other collider is a static object.
// Placements and bodies are rebuilt lazily (Sync) when something changes, before the next step,
// query or body access.
//
// Collision groups (FACT found here: under Bullet's default filters a static trigger never sees a
// kinematic body, so triggers have a group of their own that sees static, kinematic and dynamic
// objects and other triggers; rays have a group that sees everything but triggers).
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Physics.h"

namespace engine::detail {

enum CollisionGroup : int {
    kStaticGroup = 1 << 0,
    kKinematicGroup = 1 << 1,
    kDynamicGroup = 1 << 2,
    kTriggerGroup = 1 << 3,
    kQueryGroup = 1 << 4,
};
inline constexpr int kStaticMask = kDynamicGroup | kTriggerGroup | kQueryGroup;
inline constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup | kQueryGroup;
inline constexpr int kDynamicMask = kStaticGroup | kKinematicGroup | kDynamicGroup | kTriggerGroup | kQueryGroup;
inline constexpr int kTriggerMask = kStaticGroup | kKinematicGroup | kDynamicGroup | kTriggerGroup;
inline constexpr int kSolidGroups = kStaticGroup | kKinematicGroup | kDynamicGroup;

// What a btCollisionObject's user index says its user pointer is.
enum ObjectTag : int { kColliderTag = 1, kBodyTag = 2 };

enum class Placement : uint8_t { None, Static, Child, Ghost };

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose Compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}
inline Pose Inverse(const Pose& a) {
    const Quat inv = glm::inverse(a.rotation);
    return {inv * -a.position, inv};
}
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation()))}; }

// A non-convex mesh as Bullet reads it: scaled vertices and the valid triangles' indices.
struct TriangleData {
    std::vector<btScalar> vertices;     // x, y, z per vertex
    std::vector<int> indices;           // three per triangle
    std::vector<int> sourceTriangle;    // Bullet's triangle index -> the mesh's
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct BodyRecord;

struct ColliderRecord {
    BulletWorld* world = nullptr;
    Collider* collider = nullptr;
    MeshCollider* meshCollider = nullptr;  // the same collider, when it is a mesh
    uint32_t id = 0;

    // The shape as built, and what it was built from.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<TriangleData> triangles;  // a non-convex mesh's data, which `shape` reads
    std::shared_ptr<Mesh> mesh;               // the mesh it was baked from
    std::vector<Vec3> meshVertices;           // the geometry as baked, which the shape and rays use
    std::vector<uint32_t> meshTriangles;
    bool rebake = true;                       // take the geometry from the mesh again at the next build
    Vec3 scale{1.0f};          // the object's world scale it was built for
    Vec3 center{0.0f};         // the shape's centre in the object's frame (scaled)
    bool builtConvex = false;  // a mesh built as its hull
    bool shapeDirty = true;
    bool warnedConvex = false;

    // Where it is.
    Placement placement = Placement::None;
    BodyRecord* body = nullptr;  // the body whose compound holds it (Child)
    int childIndex = -1;
    Pose inBody;                 // Child: placement in the body object's frame
    std::unique_ptr<btCollisionObject> object;  // Static or Ghost
    Pose lastPose;
    std::vector<const SceneObject*> chain;      // ancestors when placed, to notice re-parenting
    bool replace = false;                       // re-place at the next Sync

    bool IsTriangleMesh() const { return triangles != nullptr; }
};

struct BodyRecord {
    BulletWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;   // with two or more colliders
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders
    std::vector<ColliderRecord*> children;
    // The Bullet body's frame in its object's frame: at the centre of mass. A body of one collider
    // uses that collider's shape directly, framed like it; a compound keeps the object's axes.
    Pose offset;
    bool dirty = true;
    bool builtKinematic = false;
    int depth = 0;            // of its object in the tree, for writing parents first
    Pose written;             // the object's placement as read after the last write
    Vec3 velocityBefore{0.0f};  // before the last step: the speed a new contact was made at
    bool hasMove = false, hasTurn = false;
    Vec3 movePosition{0.0f};
    Quat moveRotation{1, 0, 0, 0};
    float dampingFor[3] = {-1.0f, -1.0f, -1.0f};  // drag, angular drag, dt the damping was set for
};

struct JointRecord {
    BulletWorld* world = nullptr;
    CharacterJoint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool dirty = true;
    bool framesKnown = false;
    const Object* framesFor = nullptr;  // the connected body the frames were taken for
    Pose ownFrame;        // in the own object's frame
    Pose connectedFrame;  // in the connected object's frame (or the world's)
    bool warnedNoBody = false;
};

// A contact callback waiting to be made. It keeps both colliders and every receiving object
// alive until it has been delivered, so a removal in an earlier callback never leaves it dangling.
struct ContactEvent {
    enum class Kind : uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionExit, CollisionEnter };
    Kind kind;
    uint64_t key;
    std::shared_ptr<Collider> a, b;
    std::shared_ptr<SceneObject> receiversA[2], receiversB[2];
    Collision forA, forB;
};

struct PairState {
    uint64_t key;
    bool announced;  // its enter callback has been made
};

class BulletWorld {
public:
    explicit BulletWorld(Scene& scene);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Membership, called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(ColliderRecord& record, bool notify = true);
    void ColliderChanged(ColliderRecord& record);
    void AddBody(Rigidbody& rb);
    void RemoveBody(BodyRecord& record);
    void BodyChanged(BodyRecord& record);
    void ApplyBodySettings(BodyRecord& record);
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(JointRecord& record);
    // `reframe`: the anchor, the axes or the connected body changed, so the frames are taken anew.
    void JointChanged(JointRecord& record, bool reframe);

    // The frame.
    void Step(float dt);
    // Pointer presses on colliders, cast through `screenRay`.
    void AfterSteps(const std::function<bool(Vec2, Vec3&, Vec3&)>& screenRay);
    void TearDown();
    // Brings Bullet up to date with the scene for a query or a body access.
    void Prepare() {
        PollChanges();
        Sync();
        PushPlacements(false);
    }
    void Sync();

    // Queries.
    std::vector<RaycastHit> Cast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                 bool nearestOnly);

    // Body access (the record's body is built first).
    btRigidBody* BodyOf(BodyRecord& record);

    uint64_t stepCount() const { return steps_; }
    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    Scene& scene() const { return *scene_; }

private:
    // Placement (BulletWorld.cpp).
    BodyRecord* FindBody(const Collider& collider) const;
    void Unplace(ColliderRecord& c);
    void Place(ColliderRecord& c);
    void BuildBody(BodyRecord& b);
    void BuildBodyShape(BodyRecord& b, const Pose& objectPose);
    btCollisionShape* ShapeOf(BodyRecord& b) const;
    void BuildJoint(JointRecord& j);
    void DropConstraint(JointRecord& j);
    void PollChanges();
    // Static colliders, bodies moved by game code, kinematic bodies (and, at a step, their
    // MovePosition targets), then triggers.
    void PushPlacements(bool step);
    void PushTriggers();
    void WriteBack();
    void SetDamping(BodyRecord& b, float dt);
    void SortWriteOrder();
    Pose ColliderPose(const ColliderRecord& c) const;

    // Shapes (BulletShapes.cpp).
    void BuildShape(ColliderRecord& c, bool convex);
    void BuildMeshShape(ColliderRecord& c, const ShapeDesc& d, bool hull);
    static void BakeMesh(ColliderRecord& c, const std::shared_ptr<Mesh>& mesh);

    // Contacts (BulletContacts.cpp).
    void DetectTriggers(std::vector<ContactEvent>& events);
    void DetectCollisions(std::vector<ContactEvent>& events);
    void Deliver(std::vector<ContactEvent>& events);
    // The objects whose behaviours hear of a collider's contacts: its own and its body's.
    void Receivers(const ColliderRecord& record, std::shared_ptr<SceneObject> (&out)[2]) const;
    void DeliverOne(ContactEvent& e);
    // Drops every pair of a collider; the exit callbacks owed (when `notify`) are returned.
    std::vector<ContactEvent> EndPairsOf(uint32_t id, bool notify);
    ContactEvent MakeEvent(ContactEvent::Kind kind, uint64_t key, ColliderRecord& a, ColliderRecord& b);
    ColliderRecord* ColliderAt(const btCollisionObject* object, int childIndex) const;
    // The velocity of the collider's body (zero when static), before or after the last step.
    Vec3 VelocityOf(const ColliderRecord& c, bool beforeStep) const;

    // Queries (BulletQueries.cpp).
    void FillMeshHit(RaycastHit& hit, const ColliderRecord& c, int bulletTriangle, const Vec3& origin,
                     const Vec3& direction) const;

    Scene* scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in the order they entered
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::unordered_map<uint32_t, ColliderRecord*> byId_;
    std::vector<BodyRecord*> writeOrder_;  // parents before children
    bool writeOrderDirty_ = true;
    uint32_t nextId_ = 1;
    bool dirty_ = true;
    bool tornDown_ = false;
    Vec3 gravity_{0.0f};
    uint64_t steps_ = 0;

    std::vector<PairState> triggerPairs_;    // sorted by key
    std::vector<PairState> collisionPairs_;  // sorted by key
    std::vector<ContactEvent> events_;
    std::vector<ContactEvent> lateExits_;    // pairs ended by a removal during delivery
    bool delivering_ = false;
    std::vector<uint64_t> scratchKeys_;
    // Reused every step, so a step with contacts does not allocate.
    std::vector<uint32_t> scratchFound_;
    std::vector<PairState> scratchPairs_;
    std::vector<size_t> scratchEntering_;

    Handle<SceneObject> pressed_;  // the object the pointer went down on
};

// The world scale of an object, computed the same way wherever it is compared.
Vec3 WorldScale(const SceneObject& object);

// Pair keys: the two collider ids, smaller first.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

}  // namespace engine::detail
