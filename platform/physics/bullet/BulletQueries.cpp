// Raycasts, the pointer on colliders, and PhysicsWorld's face to the scene.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::detail {
namespace {

// An unlimited ray is cut to this length, and every ray to the box around the world's objects,
// so that hit fractions keep their precision.
constexpr float kLongestRay = 1e6f;

// One report from Bullet before sorting and merging. The fraction runs along the clipped segment
// that Cast hands to rayTest, not along the caller's ray, so Cast must turn it back into a
// distance.
struct RawHit {
    ColliderRecord* collider;
    float fraction;
    Vec3 normal;
    int triangle;  // Bullet's triangle index for a triangle mesh, else -1
};

// Collects one hit per collider; with `nearestOnly` Bullet is told to stop looking past the
// nearest hit so far. Colliders on layers outside the mask are passed over without shortening
// the search.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    const BulletWorld* world = nullptr;
    uint32_t layerMask = kAllLayers;
    bool nearestOnly = false;
    std::vector<RawHit> hits;

    // The user index tells what the user pointer holds: with kColliderTag it is a ColliderRecord,
    // otherwise it is read as a BodyRecord. Any new kind of object that these rays can reach would
    // need its own tag tested here before the cast. Null means a body without colliders, which has
    // only its placeholder shape.
    ColliderRecord* Resolve(const btCollisionWorld::LocalRayResult& r, int& triangle) const {
        const btCollisionObject* object = r.m_collisionObject;
        const btCollisionWorld::LocalShapeInfo* info = r.m_localShapeInfo;
        triangle = -1;
        if (object->getUserIndex() == kColliderTag) {
            auto* c = static_cast<ColliderRecord*>(object->getUserPointer());
            if (c->IsTriangleMesh() && info) triangle = info->m_triangleIndex;
            return c;
        }
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body->children.empty()) return nullptr;
        ColliderRecord* c = body->children[0];
        if (body->children.size() > 1 && info && info->m_shapePart == -1) {
            // A compound's convex child: Bullet passes the child index as the triangle.
            const int child = info->m_triangleIndex;
            // BuildBodyShape fills the compound in the order of children, so one index serves
            // both. An index outside the list leaves the first child chosen.
            if (child >= 0 && static_cast<size_t>(child) < body->children.size()) c = body->children[child];
        } else if (body->children.size() > 1) {
            for (ColliderRecord* m : body->children)
                if (m->IsTriangleMesh()) {
                    c = m;
                    break;
                }
        }
        // With a shape part of -1 the number is a compound's child index, so it must not be passed
        // on as a triangle.
        if (c->IsTriangleMesh() && info && info->m_shapePart != -1) triangle = info->m_triangleIndex;
        return c;
    }

    // Bullet stops looking beyond the fraction returned here. Handing back m_closestHitFraction
    // unchanged therefore rejects a hit without hiding what lies behind it, and with nearestOnly
    // off it stays at its starting value of 1, so the whole segment is searched.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle = -1;
        ColliderRecord* c = Resolve(r, triangle);
        if (c == nullptr) return m_closestHitFraction;
        // The clamp keeps the shift below within the mask's 32 bits: layer 40 is tested as 31 and
        // layer -3 as 0.
        const int layer = std::clamp(c->collider->gameObject().layer(), 0, 31);
        if (((layerMask >> layer) & 1u) == 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal stays zero, since dividing by its length would fill it with NaN.
        if (n.length2() > 0) n.normalize();
        hits.push_back({c, static_cast<float>(r.m_hitFraction), FromBt(n), triangle});
        m_collisionObject = r.m_collisionObject;
        if (nearestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Where the ray [0, length] crosses the box; false when it misses.
bool ClipToBox(const Vec3& origin, const Vec3& dir, const Vec3& lo, const Vec3& hi, float& t0, float& t1) {
    // Each axis narrows the range [t0, t1] that the caller passed in. From x = -5 along +x, a box
    // from -1 to 1 gives a = 4 and b = 6, so [0, 10] becomes [4, 6]. An origin inside the box
    // gives a negative a and leaves t0 alone.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it can only be inside or
        // outside for its whole length; dividing by its component could give infinity or NaN.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - origin[i]) / dir[i], b = (hi[i] - origin[i]) / dir[i];
        // A ray going the negative way meets the high face first.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Möller-Trumbore; the distance along `dir` in `t`, barycentric weights of b and c in u, v.
bool RayTriangle(const Vec3& o, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c, float& t, float& u,
                 float& v) {
    const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // The determinant nears zero when the ray runs along the triangle's plane. Its sign is not
    // tested, so triangles of either winding pass.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    u = glm::dot(s, p) * inv;
    // u and v are written before the tests are done, so after a false return they may hold the
    // numbers of a rejected triangle.
    if (u < 0.0f || u > 1.0f) return false;
    const Vec3 q = glm::cross(s, e1);
    v = glm::dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0.0f;
}

}  // namespace

// Clips the ray to the broadphase box, lets RayCollector gather raw hits on what is left, then
// sorts them and keeps the nearest for each collider. The result is ordered by distance, and with
// nearestOnly it has one entry at most. A ray that cannot be cast gives an empty list.
std::vector<RaycastHit> BulletWorld::Cast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                          uint32_t layerMask, bool nearestOnly) {
    std::vector<RaycastHit> out;
    // The dot product is a squared length, so this refuses directions shorter than 1e-12, which
    // cannot be normalised reliably.
    if (!Finite(origin) || !Finite(direction) || glm::dot(direction, direction) < 1e-24f) {
        LogWarning("physics", "a raycast with no direction (or a non-finite origin) hits nothing");
        return out;
    }
    // NaN needs its own test because every comparison with it is false.
    if (std::isnan(maxDistance) || maxDistance <= 0.0f || tornDown_) return out;
    // Must come before the box is read and the ray is cast, as both work on the world as it stands
    // at that moment.
    Prepare();
    const Vec3 dir = glm::normalize(direction);
    float t0 = 0.0f, t1 = std::min(maxDistance, kLongestRay);
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    // The box is grown by one unit on each side so that flat worlds still leave a segment with
    // some length, and surfaces on the box's border lie inside it.
    if (!ClipToBox(origin, dir, FromBt(lo) - Vec3(1.0f), FromBt(hi) + Vec3(1.0f), t0, t1)) return out;

    RayCollector collector;
    collector.world = this;
    collector.layerMask = layerMask;
    collector.nearestOnly = nearestOnly;
    collector.m_collisionFilterGroup = kQueryGroup;
    collector.m_collisionFilterMask = kSolidGroups;
    // Triangles met from behind are passed over, and convex shapes are tested with Bullet's GJK
    // cast.
    collector.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const Vec3 from = origin + dir * t0, to = origin + dir * t1;
    world_->rayTest(ToBt(from), ToBt(to), collector);

    // One hit per collider: its nearest.
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
    // A mesh can report several triangles, and even a nearest-only search keeps every hit that was
    // the nearest for a while. As the hits are sorted, the first one seen for a collider is its
    // nearest.
    std::vector<const ColliderRecord*> seen;
    for (const RawHit& h : collector.hits) {
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
        seen.push_back(h.collider);
        RaycastHit hit;
        // With t0 = 4, t1 = 10 and a fraction of 0.5 the distance is 7 along the caller's own ray.
        hit.distance = t0 + h.fraction * (t1 - t0);
        hit.point = origin + dir * hit.distance;
        hit.normal = h.normal;
        hit.collider = h.collider->collider;
        hit.rigidbody = hit.collider->attachedRigidbody();
        hit.gameObject = &hit.collider->gameObject();
        if (h.collider->meshCollider) FillMeshHit(hit, *h.collider, h.triangle, origin, dir);
        out.push_back(hit);
        if (nearestOnly) break;
    }
    return out;
}

// Fills in the triangle index and texture coordinate, both in the numbering of the source mesh. A
// triangle mesh hit starts from Bullet's triangle, while a hull has to search the mesh. If no
// triangle is found, the hit keeps its other values and these two stay untouched.
void BulletWorld::FillMeshHit(RaycastHit& hit, const ColliderRecord& c, int bulletTriangle, const Vec3& origin,
                              const Vec3& direction) const {
    if (!c.mesh) return;
    const Mesh& mesh = *c.mesh;
    const auto& vertices = c.meshVertices;
    const auto& triangles = c.meshTriangles;
    // Work in the object's own space, where the mesh's vertices are.
    const Mat4 toLocal = c.collider->transform().WorldToLocal();
    // The direction is not normalised again, so t stays a world distance. Under a scale of 2 a
    // unit direction becomes 0.5 long, and a triangle 10 away lies 5 away locally: 5 / 0.5 = 10.
    const Vec3 o = Vec3(toLocal * Vec4(origin, 1.0f)), d = Vec3(toLocal * Vec4(direction, 0.0f));
    int triangle = -1;
    float u = 0.0f, v = 0.0f;
    auto test = [&](int index, float& t) {
        const size_t i = static_cast<size_t>(index) * 3;
        if (i + 2 >= triangles.size()) return false;
        const uint32_t a = triangles[i], b = triangles[i + 1], e = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || e >= vertices.size()) return false;
        return RayTriangle(o, d, vertices[a], vertices[b], vertices[e], t, u, v);
    };
    // Bullet's numbering skips the triangles BuildMeshShape left out, so it has to go through
    // sourceTriangle. Those entries passed the index range check there, which is why the fallback
    // below can index the vertices directly.
    if (c.triangles && bulletTriangle >= 0 && static_cast<size_t>(bulletTriangle) < c.triangles->sourceTriangle.size()) {
        triangle = c.triangles->sourceTriangle[static_cast<size_t>(bulletTriangle)];
        float t = 0.0f;
        // The ray's own parameters at Bullet's triangle (the hit point lies on it).
        if (!test(triangle, t)) {
            // Grazing an edge: take the weights of the hit point itself.
            const size_t i = static_cast<size_t>(triangle) * 3;
            const Vec3 p = Vec3(toLocal * Vec4(hit.point, 1.0f));
            const Vec3 A = vertices[triangles[i]], B = vertices[triangles[i + 1]], C = vertices[triangles[i + 2]];
            const Vec3 e1 = B - A, e2 = C - A, w = p - A;
            const float d00 = glm::dot(e1, e1), d01 = glm::dot(e1, e2), d11 = glm::dot(e2, e2);
            const float d20 = glm::dot(w, e1), d21 = glm::dot(w, e2), den = d00 * d11 - d01 * d01;
            // A triangle with next to no area has no usable weights, and the division would blow
            // up.
            if (std::fabs(den) > 1e-20f) {
                u = (d11 * d20 - d01 * d21) / den;
                v = (d00 * d21 - d01 * d20) / den;
            }
        }
    } else {
        // A hull carries no triangles: find the mesh's nearest front triangle along the ray.
        float best = INFINITY;
        // The weights of the best triangle are kept apart because every later call of test, even a
        // failed one, may overwrite u and v.
        float bu = 0.0f, bv = 0.0f;
        for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
            float t = 0.0f;
            if (!test(static_cast<int>(k / 3), t) || t >= best) continue;
            best = t;
            bu = u;
            bv = v;
            triangle = static_cast<int>(k / 3);
        }
        u = bu;
        v = bv;
    }
    if (triangle < 0) return;
    hit.triangleIndex = triangle;
    const size_t i = static_cast<size_t>(triangle) * 3;
    // The uvs come from the live mesh but the indices from the baked copy. Equal sizes keep every
    // index in range, and a mesh without uvs leaves the coordinate unset.
    if (mesh.uvs.size() != vertices.size()) return;
    const Vec2 ua = mesh.uvs[triangles[i]], ub = mesh.uvs[triangles[i + 1]], uc = mesh.uvs[triangles[i + 2]];
    // The weights of the three corners sum to 1: u = 0.25 and v = 0.25 take half of the first
    // corner's uv and a quarter of each other one.
    hit.textureCoord = ua * (1.0f - u - v) + ub * u + uc * v;
}

// ---- The pointer -----------------------------------------------------------------------------

void BulletWorld::AfterSteps(const std::function<bool(Vec2, Vec3&, Vec3&)>& screenRay) {
    if (tornDown_ || !screenRay) return;
    Input& input = scene_->engine().input();
    auto call = [](SceneObject* object, bool down) {
        if (object == nullptr) return;
        // Holds the object through the loop, as a callback may drop the last other reference to
        // it.
        auto keep = object->weak_from_this().lock();
        auto components = object->components();
        for (const auto& component : components)
            if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b->isActiveAndEnabled()) {
                if (down)
                    b->OnPointerDown();
                else
                    b->OnPointerUp();
            }
    };
    if (input.PointerDown()) {
        Vec3 origin(0.0f), direction(0.0f);
        // Cleared before the cast, so a press that hits nothing leaves no target and the later
        // release goes nowhere.
        pressed_.Reset();
        if (screenRay(input.PointerPosition(), origin, direction)) {
            auto hits = Cast(origin, direction, kInfiniteDistance, kAllLayers, true);
            if (!hits.empty()) {
                const RaycastHit& hit = hits.front();
                // A collider on a child object reports to the object of its rigidbody, so a body
                // made of several parts is pressed as one.
                SceneObject* target = hit.rigidbody ? &hit.rigidbody->gameObject() : hit.gameObject;
                pressed_ = Handle<SceneObject>(target);
                call(target, true);
            }
        }
    }
    // The release goes to the object that was pressed, wherever the pointer is by now. It is
    // handled after the press, so a press and release seen in the same call both arrive, in that
    // order.
    if (input.PointerUp()) {
        SceneObject* target = pressed_.Get();
        // Reset before the callbacks run, so they find no press still held.
        pressed_.Reset();
        call(target, false);
    }
}

}  // namespace engine::detail

// ---- PhysicsWorld ----------------------------------------------------------------------------

namespace engine {

// screenRay starts out using the scene's main camera and is handed to the backend at each
// AfterFixedSteps, so replacing it takes effect at the next one.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : screenRay(MainCameraRay(scene)), scene_(&scene), backend_(std::make_unique<detail::BulletWorld>(scene)) {}

// Defined where BulletWorld is a complete type, which unique_ptr needs to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Creates the system on first use; later calls for the same scene find that one.
PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (PhysicsWorld* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>(scene);
}

void PhysicsWorld::FixedStep(float dt) { backend_->Step(dt); }
void PhysicsWorld::AfterFixedSteps() { backend_->AfterSteps(screenRay); }
void PhysicsWorld::OnTearDown() { backend_->TearDown(); }

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

// A miss leaves *hit as it was, and a null hit asks only whether something is there.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask) {
    auto hits = backend_->Cast(origin, direction, maxDistance, layerMask, true);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

// Gives one hit per collider, nearest first.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    return backend_->Cast(ray.origin, ray.direction, maxDistance, layerMask, false);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask) {
    return backend_->Cast(origin, direction, maxDistance, layerMask, false);
}

uint64_t PhysicsWorld::stepCount() const { return backend_->stepCount(); }
size_t PhysicsWorld::colliderCount() const { return backend_->colliderCount(); }
size_t PhysicsWorld::bodyCount() const { return backend_->bodyCount(); }

namespace Physics {

// Looks the system up without adding it, unlike PhysicsWorld::For, so asking a scene that has no
// physics is simply a miss and changes nothing.
bool Raycast(Scene& scene, const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world != nullptr && world->Raycast(ray, hit, maxDistance, layerMask);
}

bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
             uint32_t layerMask) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world != nullptr && world->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world ? world->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                                   uint32_t layerMask) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

}  // namespace Physics
}  // namespace engine
