// Placing objects: local position, rotation (Euler degrees) and scale in one call, placed children
// in one call, and evenly spaced rows (buckets, conveyor slots, course gates).
#pragma once

#include <cstddef>
#include <string>

#include "platform/Engine.h"

namespace kit {

// Sets `object`'s local position, Euler angles (degrees) and scale; returns it for chaining.
engine::SceneObject& Place(engine::SceneObject& object, const engine::Vec3& position,
                           const engine::Vec3& euler = engine::Vec3(0.0f), const engine::Vec3& scale = engine::Vec3(1.0f));

// Sets only `object`'s local position, leaving its rotation and scale.
engine::SceneObject& At(engine::SceneObject& object, const engine::Vec3& position);

// A new object under `parent` (the scene's root when null), placed.
engine::SceneObject& PlacedObject(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                  const engine::Vec3& position, const engine::Vec3& euler = engine::Vec3(0.0f),
                                  const engine::Vec3& scale = engine::Vec3(1.0f));

// The offset of item `index` in a row of `count` items `spacing` apart, centred on 0.
inline float RowOffset(size_t index, size_t count, float spacing) {
    return count == 0 ? 0.0f : (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1)) * spacing;
}

}  // namespace kit
