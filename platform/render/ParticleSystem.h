// Particle systems: emitters with a small CPU simulation, for the picture and for particle hits.
//
// A system emits from a shape at its object (a cone, a sphere or a box, pointing along the
// object's +z), at a rate per second and in bursts at set times of its cycle of `duration`
// seconds (repeated when looping). Every Update steps the particles by the frame's scaled time:
// age, gravity (the engine's, times gravityModifier), motion, then emission. Particles live in the
// object's space (they move with it) or in world space, as `simulationSpace` says.
//
// Play starts a cycle; Stop ends emission at once (the particles left finish their lives, or are
// removed with Stop(true)); Clear removes the particles. isPlaying is true from Play until Stop,
// or for a non-looping system until its cycle has ended and its last particle has died. With
// `playOnAwake` a system plays each time it is switched on; switching it off stops and clears it.
//
// Randomness is deterministic: every Play draws one seed from the engine's generator (or uses
// `randomSeed` when `useAutoRandomSeed` is off) and the system draws from its own generator after
// that, in a fixed order per particle (shape, then lifetime, speed, size). So a run with the same
// engine seed gives the same particles, and emitters never shift the game's own random draws.
//
// Collisions (`collision.enabled`): each particle's move of the step, from its old to its new
// world position, is cast against the world through the scene's ParticleCollisionWorld, a scene
// system that the physics provides (found with Scene::GetSystem). On a hit the particle loses
// `lifetimeLoss` of its start lifetime (1: it dies) and otherwise bounces. After the step, for
// every object hit in it, in the order first hit, the behaviours of the emitter's object get
// OnParticleCollision(hit object) and the behaviours of the hit object get
// OnParticleCollision(emitter's object); once per object per step, however many particles hit it.
// The step's hits (point, normal, object) stay readable until the next step.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/MaterialSlots.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;

// Where a particle's move meets solid geometry (triggers are not hit).
struct ParticleHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // unit, facing the particle
    SceneObject* object = nullptr;  // the object whose collider was hit
};

// What particles collide with; the scene's 3D physics system implements it.
class ParticleCollisionWorld {
public:
    virtual ~ParticleCollisionWorld() = default;
    // The first hit along the segment from `from` to `to` (world space) against colliders on the
    // layers in `layerMask` (bit n for layer n), or nothing.
    virtual std::optional<ParticleHit> Cast(const Vec3& from, const Vec3& to, uint32_t layerMask) = 0;
};

struct ParticleCollisionEvent {
    Vec3 intersection{0.0f};  // world space
    Vec3 normal{0.0f};
    Vec3 velocity{0.0f};  // the particle's world velocity as it arrived
    Handle<SceneObject> object;
};

// A value drawn uniformly from [min, max] (both included); one number is a constant.
struct FloatRange {
    float min = 0.0f, max = 0.0f;
    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    // Draws only when the range is not a constant.
    float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { None, Cone, Sphere, Box };

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};  // in the simulation space, units per second
    Color startColor = Color::White();
    Color color = Color::White();  // now
    float startSize = 1.0f;
    float size = 1.0f;  // now, world units across
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

class ParticleSystem final : public Behaviour, public MaterialSlots {
    ENGINE_COMPONENT(ParticleSystem)
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of a cycle (at least 0.05)
        bool looping = true;
        FloatRange startLifetime{5.0f};
        FloatRange startSpeed{5.0f};
        FloatRange startSize{1.0f};
        Color startColor = Color::White();
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    };
    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float angle = 25.0f;  // cone: half the opening, degrees
        float radius = 1.0f;  // cone base, sphere
        Vec3 scale{1.0f};     // box size
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::White(), end = Color::White();  // multiplies the start colour
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f, end = 1.0f;  // multiplies the start size
    };
    struct CollisionModule {
        bool enabled = false;
        float bounce = 0.0f;        // share of the speed into the surface kept, reversed
        float dampen = 0.0f;        // share of the speed along the surface lost
        float lifetimeLoss = 1.0f;  // share of the start lifetime lost per hit
        uint32_t collidesWith = 0xFFFFFFFFu;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;
    bool playOnAwake = true;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    void Play();
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Steps the system as a frame of `seconds` would (Update does this with the frame time).
    void Simulate(float seconds);

    bool isPlaying() const { return state_.playing; }
    bool isEmitting() const { return state_.emitting; }
    bool isStopped() const { return !state_.playing && state_.particles.empty(); }
    int particleCount() const { return static_cast<int>(state_.particles.size()); }
    float playbackTime() const { return state_.cycleTime; }  // seconds into the current cycle

    const std::vector<Particle>& particles() const { return state_.particles; }
    Vec3 WorldPosition(const Particle& particle) const;
    // The last step's hits; those on one object are added to `out` (after clearing it).
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return state_.events; }
    int GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // What a system is doing; a copy (template spawn) starts from nothing.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) = delete;
        bool playing = false;
        bool emitting = false;
        float cycleTime = 0.0f;
        float rateCarry = 0.0f;  // the fraction of a particle owed to the rate
        Random random;
        std::vector<Particle> particles;
        std::vector<ParticleCollisionEvent> events;
        bool warnedNoWorld = false;
    };

    void AdvanceEmission(float dt);
    void EmitOne();
    void SampleShape(Vec3& position, Vec3& direction);
    void StepParticles(float dt);
    // Records the hit and takes its toll; false when the particle dies, else `velocity` and
    // `position` (world space) are where it bounces to.
    bool Collide(Particle& p, const ParticleHit& hit, Vec3& velocity, Vec3& position);
    void ApplyOverLifetime(Particle& p) const;
    ParticleCollisionWorld* FindCollisionWorld();
    void SendCollisionMessages();

    State state_;
};

}  // namespace engine
