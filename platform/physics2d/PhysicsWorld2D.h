// The 2D physics world of a scene: one per scene, a SceneSystem made when the scene's first 2D
// body or collider wakes, dropped with the scene.
//
// Each physics step (after the behaviours' FixedUpdate): objects that code moved are pushed into
// the simulation, the world advances by the step, dynamic bodies (and kinematic ones moving by
// velocity) write their placement back to their objects, and the contacts that began or ended in
// the step are reported to behaviours, ends before begins, only after the simulation is done
// (game code may create, move and remove anything from a contact callback). Then every contact that
// began in an earlier step and still touches is reported as a stay (solid ones with where they
// touch now).
//
// Gravity is the engine's (x and y of Engine::gravity(), read every step) unless one is set here.
// Sleeping is off: every body is simulated every step, so objects moved by code always meet what
// they touch.
//
// The simulation library behind it stays inside this module: nothing here exposes it.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D final : public SceneSystem {
public:
    explicit PhysicsWorld2D(Scene& scene);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // The scene's world, made on first use.
    static PhysicsWorld2D& For(Scene& scene);

    // The gravity the next step uses, in units/second^2.
    Vec2 gravity() const;
    // Overrides the engine's gravity for this world; ResetGravity goes back to it.
    void set_gravity(Vec2 gravity) { gravityOverride_ = gravity; }
    void ResetGravity() { gravityOverride_.reset(); }

    // The first collider in the simulation (in the order they woke) whose outline holds the point.
    Collider2D* OverlapPoint(Vec2 worldPoint) const;
    // Simulation bodies alive now: one per rigid body and one per collider without one.
    size_t simulationBodyCount() const;

    void FixedStep(float dt) override;
    void OnTearDown() override;

    struct Impl;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    // The components' side: joining, leaving and changing.
    static void Join(Rigidbody2D& body);
    static void Leave(Rigidbody2D& body);
    static void BodySettingsChanged(Rigidbody2D& body);
    static void Join(Collider2D& collider);
    static void Leave(Collider2D& collider);
    static void ColliderChanged(Collider2D& collider, bool outlineChanged);
    static int ShapeCount(const Collider2D& collider);
    static Rigidbody2D* AttachedBody(const Collider2D& collider);

    Scene* scene_;
    std::optional<Vec2> gravityOverride_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
