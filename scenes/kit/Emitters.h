// Particle emitters from one settings struct with defaults: a builder writes only what differs
// (designated initialisers), the way a physics body is made from its definition.
//
//   kit::AddEmitter(obj, {.color = kGold, .material = glitter, .lifetime = {2, 3}, .rate = 25});
//
// The defaults make a world-space emitter that waits to be played: something a behaviour starts
// (drops, steam, a spray) rather than something that runs from the first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"

namespace kit {

struct EmitterDef {
    engine::Color color = engine::Color::White();  // every particle's start colour
    std::shared_ptr<engine::Material> material;    // null: an unlit white material named "Particles"
    bool playOnAwake = false;
    bool looping = true;
    float duration = 5.0f;                         // seconds of a cycle
    engine::FloatRange lifetime{1.0f};             // seconds
    engine::FloatRange speed{1.0f};                // units per second
    engine::FloatRange size{0.1f};                 // units across
    float gravity = 0.0f;                          // share of the world's gravity
    float rate = 10.0f;                            // particles per second
    std::vector<engine::ParticleSystem::Burst> bursts{};
    engine::ParticleShapeType shape = engine::ParticleShapeType::Cone;
    float angle = 25.0f;                           // cone: half the opening, degrees
    float radius = 1.0f;                           // cone base or sphere
    engine::Vec3 box{1.0f};                        // box shape: its size
    engine::ParticleSimulationSpace space = engine::ParticleSimulationSpace::World;
    // Over a particle's life its colour and size are multiplied from these starts to these ends
    // (only when `fade` or `grow` is set).
    bool fade = false;
    engine::Color fadeFrom = engine::Color::White(), fadeTo = engine::Color::White();
    bool grow = false;
    float growFrom = 1.0f, growTo = 1.0f;
    // Particles that hit colliders of the layers in `hits` (a mask of layer bits).
    bool collide = false;
    uint32_t hits = 0xFFFFFFFFu;
};

// A colour fade from the start colour to clear: the usual end of a puff or a spark.
inline constexpr engine::Color kFadeToClear{1.0f, 1.0f, 1.0f, 0.0f};

// Adds a particle system to `object` set from `def`.
engine::ParticleSystem& AddEmitter(engine::SceneObject& object, const EmitterDef& def);

}  // namespace kit
