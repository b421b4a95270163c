// Puffs: short bursts of particles that remove themselves, spawned by the tools (steam, a burn, a
// can's first spray).
#pragma once

#include <memory>
#include <string>

#include "platform/Engine.h"

namespace shop {

// A template of a burst of `particles` of `size` in `color` that grows, fades and is gone after
// `seconds`.
std::shared_ptr<engine::SceneObject> Puff(const std::string& name, const engine::Color& color, int particles,
                                          float size, float seconds);

}  // namespace shop
