// PhysicsWorld: the 3D simulation of one scene, run as the scene's system.
//
// The first collider, body or joint that wakes in a scene makes its world (PhysicsWorld::For);
// the world lives as long as the scene. Each physics step (FixedStep, after every FixedUpdate):
// the world takes the placements of static colliders, kinematic bodies and objects that game code
// moved; reads gravity from the engine; advances the simulation by exactly one step of `dt`;
// writes the dynamic bodies' placements back to their objects; then reports contacts:
//   triggers    OnTriggerExit, then OnTriggerEnter, then OnTriggerStay (every step a pair still
//               overlaps), to the behaviours of both objects (and of the other party's body
//               object, when its collider sits on a child of the body). Overlaps are exact: a
//               pair counts on the steps in which the shapes truly intersect.
//   collisions  OnCollisionExit, then OnCollisionEnter, for touching non-trigger colliders of
//               which at least one moves (dynamic or kinematic against dynamic).
// A trigger reports static colliders, bodies of either kind and, when one of the two belongs to
// a body, other triggers. A collider or body that leaves the world (disabled, hidden, removed)
// ends its pairs at once with exit callbacks; only active, enabled behaviours are ever called.
//
// After the steps of a frame (AfterFixedSteps), a pointer press that went down this frame is cast
// into the world through `screenRay` (set by the camera module; empty: no pointer callbacks) and
// the hit object gets OnPointerDown; the release goes as OnPointerUp to that same object,
// wherever the pointer is then. The hit object is the body's object when the collider has an
// attached body, else the collider's own.
//
// Queries (raycasts) skip triggers, see the world as it stands after the last placement changes,
// and report one hit per collider. A ray of unlimited length reaches every collider.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace detail {
class BulletWorld;
}

// The world is also what particles collide with: a particle's move is a ray against the colliders.
class PhysicsWorld final : public SceneSystem, public ParticleCollisionWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, made on first use.
    static PhysicsWorld& For(Scene& scene);

    Scene& scene() const { return *scene_; }

    void FixedStep(float dt) override;
    void AfterFixedSteps() override;
    void OnTearDown() override;

    // The nearest collider along the ray within maxDistance on the layers of layerMask; fills
    // `hit` when given. A ray with no direction hits nothing (and logs one line).
    bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfiniteDistance,
                 uint32_t layerMask = kAllLayers);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                 float maxDistance = kInfiniteDistance, uint32_t layerMask = kAllLayers);
    // Every collider along the ray, nearest first, one hit each.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfiniteDistance,
                                       uint32_t layerMask = kAllLayers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kInfiniteDistance, uint32_t layerMask = kAllLayers);

    // The first collider a particle meets moving from `from` to `to`.
    std::optional<ParticleHit> Cast(const Vec3& from, const Vec3& to, uint32_t layerMask) override;

    // Turns a screen pixel (origin bottom left) into a world ray; false when it cannot. A new world
    // casts through the scene's main camera.
    std::function<bool(Vec2 screenPixel, Vec3& origin, Vec3& direction)> screenRay;
    static std::function<bool(Vec2, Vec3&, Vec3&)> MainCameraRay(Scene& scene);

    // Physics steps run so far.
    uint64_t stepCount() const;
    // Colliders and bodies now in the world.
    size_t colliderCount() const;
    size_t bodyCount() const;

    // The simulation itself, for the physics components (its type is private to the backend).
    detail::BulletWorld& backend() { return *backend_; }

private:
    Scene* scene_;
    std::unique_ptr<detail::BulletWorld> backend_;
};

// The same queries by scene: a scene with no physics world hits nothing.
namespace Physics {
bool Raycast(Scene& scene, const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfiniteDistance,
             uint32_t layerMask = kAllLayers);
bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
             float maxDistance = kInfiniteDistance, uint32_t layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance = kInfiniteDistance,
                                   uint32_t layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                   float maxDistance = kInfiniteDistance, uint32_t layerMask = kAllLayers);
}  // namespace Physics

}  // namespace engine
