/*
 * Runs a particle emitter on the CPU: it ages and moves the live particles, casts their moves
 * against a collision world, emits new ones and reports the hits. Simulate drives a step in a
 * fixed order: old hits are cleared, particles stepped, emission advanced, and messages sent last,
 * once the particle list is settled. Particles, hits, cycle position and the random generator are
 * all held in state_. Positions and velocities are kept in the simulation space, and are turned
 * into world space only for casts and bounces.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

constexpr float kMinimumDuration = 0.05f;
// Less time than this left in a frame is rounding in the clock, not a moment of the next cycle.
constexpr float kClockNoise = 1e-6f;
// How far a bounced particle is put off the surface, so its next move does not start inside.
constexpr float kSurfaceOffset = 1e-4f;

// The emitter's placement, read once per step rather than once per particle.
struct Placement {
    // When false, particles are already in world space and the four conversions return their
    // argument unchanged. Directions use the rotation alone, so a velocity keeps its length
    // whatever the object's scale.
    bool local;
    Mat4 toWorld, toLocal;
    Quat rotation, inverseRotation;

    Vec3 PointToWorld(const Vec3& p) const { return local ? Vec3(toWorld * Vec4(p, 1.0f)) : p; }
    Vec3 PointFromWorld(const Vec3& p) const { return local ? Vec3(toLocal * Vec4(p, 1.0f)) : p; }
    Vec3 DirectionToWorld(const Vec3& d) const { return local ? rotation * d : d; }
    Vec3 DirectionFromWorld(const Vec3& d) const { return local ? inverseRotation * d : d; }
};

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Calls OnParticleCollision(about) on every live behaviour of `receiver`, over a snapshot of its
// components so that a callback may add or remove components.
void Notify(SceneObject& receiver, SceneObject& about) {
    const std::vector<std::shared_ptr<Component>> components = receiver.components();
    for (const auto& component : components) {
        // Checked before every call, because the previous callback may have destroyed either
        // object.
        if (receiver.IsDestroyed() || about.IsDestroyed()) return;
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour != nullptr && !behaviour->IsDestroyed() && behaviour->isActiveAndEnabled())
            behaviour->OnParticleCollision(about);
    }
}

}  // namespace

void ParticleSystem::Play() {
    // Calling Play on a playing system changes nothing: neither the seed nor the cycle is reset.
    if (state_.playing) return;
    const bool fromEngine = useAutoRandomSeed && scene() != nullptr;
    state_.random.Seed(fromEngine ? random().NextU32() : randomSeed);
    // The clamp stops a negative limit from becoming a huge size_t, and a very large one from
    // reserving its memory up front; past 100000 the vector grows as needed.
    state_.particles.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, 100000)));
    state_.playing = true;
    state_.emitting = true;
    state_.cycleTime = 0.0f;
    state_.rateCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    state_.playing = false;
    state_.emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { state_.particles.clear(); }

void ParticleSystem::Emit(int count) {
    // The limit is tested before each particle, so a request that exceeds the free room is cut
    // short, not queued.
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) EmitOne();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(Behaviour::time().deltaTime); }

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated comparison so that NaN is refused too. A zero step returns before the
    // hits are cleared, so they stay readable while time stands still.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    if (scene() == nullptr) {
        LogWarning("particles", "the particle system on '" + gameObject().name() +
                                    "' is not in a scene and cannot be simulated");
        return;
    }
    state_.events.clear();
    // Particles left over after Stop still need stepping, so only a system with neither particles
    // nor a running cycle is skipped.
    if (state_.particles.empty() && !state_.playing) return;
    StepParticles(seconds);
    // Emission follows the step, so new particles end the frame unaged at their starting place.
    if (state_.emitting) AdvanceEmission(seconds);
    if (state_.playing && !state_.emitting && state_.particles.empty()) state_.playing = false;
    if (!state_.events.empty()) SendCollisionMessages();
}

// ---- Emission -----------------------------------------------------------------------------------

void ParticleSystem::AdvanceEmission(float dt) {
    const float duration = std::max(main.duration, kMinimumDuration);
    float t = state_.cycleTime, left = dt;
    // A frame is at most a third of a second and a cycle at least 0.05 s, so a few turns suffice;
    // the bound only guards against a clock far outside that.
    for (int turn = 0; turn < 64 && left > kClockNoise && state_.emitting; ++turn) {
        // A frame that crosses the end of a cycle is split there. With a duration of 5, t at 4.9
        // and 0.25 left, the first turn covers 0.1 and, when looping, the next covers 0.15 from
        // time 0.
        const float span = std::min(left, duration - t);
        // Uses duration itself when the span reaches it, since t + span could round to just below
        // and miss the end of the cycle.
        const float end = span == duration - t ? duration : t + span;
        if (emission.enabled) {
            // Bursts due in [t, end), so one at the very start of a cycle fires once.
            for (const Burst& burst : emission.bursts)
                if (std::max(burst.time, 0.0f) >= t && std::max(burst.time, 0.0f) < end) Emit(burst.count);
            if (emission.rateOverTime > 0.0f && std::isfinite(emission.rateOverTime)) {
                // The fraction is carried between frames: at 10 per second, a span of 0.25 owes
                // 2.5, so 2 are emitted and 0.5 kept; the next such span makes 3.0 and emits 3.
                state_.rateCarry += emission.rateOverTime * span;
                const float whole = std::floor(state_.rateCarry);
                state_.rateCarry -= whole;
                // Capped while still a float, because converting a float beyond the range of int
                // is undefined.
                Emit(static_cast<int>(std::min(whole, static_cast<float>(std::max(main.maxParticles, 0)))));
            }
        }
        left -= span;
        t = end;
        if (t >= duration) {
            if (main.looping) {
                t = 0.0f;
            } else {
                state_.emitting = false;
            }
        }
    }
    state_.cycleTime = t;
}

void ParticleSystem::EmitOne() {
    Vec3 position{0.0f}, direction = kForward;
    if (shape.enabled) SampleShape(position, direction);
    Particle p;
    p.startLifetime = main.startLifetime.Pick(state_.random);
    const float speed = main.startSpeed.Pick(state_.random);
    p.startSize = main.startSize.Pick(state_.random);
    // Refused only after all the draws, so a particle without a lifetime uses up the same random
    // numbers as any other. Every stored particle thus has a positive startLifetime, which
    // ApplyOverLifetime divides by.
    if (!(p.startLifetime > 0.0f)) return;
    p.remainingLifetime = p.startLifetime;
    p.startColor = main.startColor;
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(position);
        p.velocity = transform().TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    ApplyOverLifetime(p);
    state_.particles.push_back(p);
}

void ParticleSystem::SampleShape(Vec3& position, Vec3& direction) {
    Random& rng = state_.random;
    switch (shape.shapeType) {
        case ParticleShapeType::Cone: {
            const float radius = std::max(0.0f, shape.radius), angle = Clamp(shape.angle, 0.0f, 90.0f) * kDeg2Rad;
            const float phi = rng.Range(0.0f, 2.0f * kPi), u = rng.Value();
            float tilt;
            if (radius > 0.0f) {
                // Uniform over the base disc; the further out, the more the direction leans out.
                const float f = std::sqrt(u);
                // The area of a disc grows with the square of its radius, hence the root: u = 0.25
                // gives f = 0.5, and a 25 degree cone then tilts by 12.5 degrees.
                position = Vec3(std::cos(phi), std::sin(phi), 0.0f) * (radius * f);
                tilt = angle * f;
            } else {
                // From a point: uniform over the cap of directions within the angle.
                tilt = std::acos(1.0f - u * (1.0f - std::cos(angle)));
            }
            direction = {std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt), std::cos(tilt)};
            break;
        }
        case ParticleShapeType::Sphere: {
            const float z = rng.Range(-1.0f, 1.0f), phi = rng.Range(0.0f, 2.0f * kPi), u = rng.Value();
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {r * std::cos(phi), r * std::sin(phi), z};
            // Volume grows with the cube of the radius, hence the cube root: u = 0.125 lands at
            // half the radius.
            position = direction * (std::max(0.0f, shape.radius) * std::cbrt(u));
            break;
        }
        case ParticleShapeType::Box: {
            const float x = rng.Range(-0.5f, 0.5f), y = rng.Range(-0.5f, 0.5f), z = rng.Range(-0.5f, 0.5f);
            // Only the position is set; the direction stays the forward one that EmitOne passed
            // in.
            position = Vec3(x, y, z) * shape.scale;
            break;
        }
        case ParticleShapeType::None:
            break;
    }
}

// ---- Simulation ---------------------------------------------------------------------------------

void ParticleSystem::StepParticles(float dt) {
    const Transform& t = transform();
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Placement placement{local, local ? t.LocalToWorld() : Mat4(1.0f), local ? t.WorldToLocal() : Mat4(1.0f),
                              t.rotation(), glm::inverse(t.rotation())};
    const Vec3 gravity = placement.DirectionFromWorld(engine().gravity() * main.gravityModifier);
    ParticleCollisionWorld* world = collision.enabled ? FindCollisionWorld() : nullptr;
    auto& particles = state_.particles;
    // Survivors are packed to the front in their old order. kept never passes i, so no unread
    // particle is overwritten: if 1 and 3 of five die, 0, 2 and 4 move to slots 0, 1 and 2.
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) continue;
        // Velocity changes before position, so gravity already counts in this step's move: from
        // rest, -10 over 0.1 s gives a velocity of -1 and a move of -0.1.
        p.velocity += gravity * dt;
        const Vec3 from = p.position;
        p.position += p.velocity * dt;
        if (world != nullptr) {
            const Vec3 a = placement.PointToWorld(from), b = placement.PointToWorld(p.position);
            if (a != b) {
                if (auto hit = world->Cast(a, b, collision.collidesWith)) {
                    Vec3 velocity = placement.DirectionToWorld(p.velocity), position = hit->point;
                    // A particle that dies here is dropped, but its hit has already been recorded.
                    // One that survives restarts from the surface, and the rest of this step's
                    // move is given up.
                    if (!Collide(p, *hit, velocity, position)) continue;
                    p.velocity = placement.DirectionFromWorld(velocity);
                    p.position = placement.PointFromWorld(position);
                }
            }
        }
        ApplyOverLifetime(p);
        particles[kept++] = p;
    }
    particles.resize(kept);
}

bool ParticleSystem::Collide(Particle& p, const ParticleHit& hit, Vec3& velocity, Vec3& position) {
    const float length = glm::length(hit.normal);
    // A normal too short to normalise is replaced by the direction the particle came from, or by
    // up if it was hardly moving.
    const Vec3 normal = length > 1e-12f ? hit.normal / length
                                        : (glm::length(velocity) > 1e-12f ? -glm::normalize(velocity) : kUp);
    // Recorded before the lifetime loss and the bounce, so fatal hits are reported too and the
    // velocity is the one on arrival.
    state_.events.push_back({hit.point, normal, velocity, Handle<SceneObject>(hit.object)});
    p.remainingLifetime -= std::max(0.0f, collision.lifetimeLoss) * p.startLifetime;
    if (p.remainingLifetime <= 0.0f) return false;
    const Vec3 into = normal * glm::dot(velocity, normal), along = velocity - into;
    // With velocity (3, -4, 0), normal (0, 1, 0), dampen 0.5 and bounce 0.25, the result is (1.5,
    // 1, 0). Bounce has no upper limit, so a value above 1 adds speed.
    velocity = along * (1.0f - Clamp01(collision.dampen)) - into * std::max(0.0f, collision.bounce);
    position = hit.point + normal * kSurfaceOffset;
    return true;
}

void ParticleSystem::ApplyOverLifetime(Particle& p) const {
    // Runs from 0 at birth towards 1, and jumps ahead when a hit takes lifetime: with 2 of 5
    // seconds left it is 0.6. Colour and size are worked out from the start values each time, so
    // nothing accumulates.
    const float age = 1.0f - p.remainingLifetime / p.startLifetime;
    p.color = colorOverLifetime.enabled
                  ? Multiply(p.startColor, Lerp(colorOverLifetime.start, colorOverLifetime.end, age))
                  : p.startColor;
    p.size = sizeOverLifetime.enabled ? p.startSize * Lerp(sizeOverLifetime.start, sizeOverLifetime.end, age)
                                      : p.startSize;
}

Vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return main.simulationSpace == ParticleSimulationSpace::Local ? transform().TransformPoint(particle.position)
                                                                   : particle.position;
}

// ---- Collisions ---------------------------------------------------------------------------------

ParticleCollisionWorld* ParticleSystem::FindCollisionWorld() {
    // Looked up on every step with collisions enabled, so a world added later is picked up; the
    // warning is given only once per system.
    ParticleCollisionWorld* world = scene()->GetSystem<ParticleCollisionWorld>();
    if (world == nullptr && !state_.warnedNoWorld) {
        state_.warnedNoWorld = true;
        LogWarning("particles", "the particle system on '" + gameObject().name() +
                                    "' collides, but its scene has no particle collision world; its particles "
                                    "pass through everything");
    }
    return world;
}

int ParticleSystem::GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const auto& event : state_.events)
        if (event.object.Get() == &other) out.push_back(event);
    return static_cast<int>(out.size());
}

void ParticleSystem::SendCollisionMessages() {
    // A callback may remove this system or either object at once; these keep them alive (and
    // readable as removed) until the messages are out.
    const std::shared_ptr<Object> self = shared_from_this();
    const std::shared_ptr<Object> emitterObject = gameObject().shared_from_this();
    // Gathered before any callback runs, because one that calls Simulate on this system would
    // clear state_.events during the loop. The linear search keeps the order of first hits.
    std::vector<std::shared_ptr<Object>> hitObjects;
    for (const auto& event : state_.events) {
        SceneObject* hit = event.object.Get();
        if (hit == nullptr) continue;
        const bool seen = std::any_of(hitObjects.begin(), hitObjects.end(),
                                      [hit](const auto& o) { return o.get() == static_cast<Object*>(hit); });
        if (!seen) hitObjects.push_back(hit->shared_from_this());
    }
    auto& emitter = static_cast<SceneObject&>(*emitterObject);
    for (const auto& object : hitObjects) {
        auto& other = static_cast<SceneObject&>(*object);
        // Once either object is destroyed Notify returns at once, so the remaining calls for that
        // pair do nothing.
        Notify(emitter, other);
        Notify(other, emitter);
    }
}

}  // namespace engine
