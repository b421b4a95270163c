// Templates: object trees kept outside the scene and copied in when something is spawned (a
// splash, a burst of stars, a bag, a conveyor's next garment). Building the tree in the scene
// with the usual helpers and then taking it out keeps one way of building things.
#pragma once

#include <memory>

#include "platform/Engine.h"

namespace kit {

// A copy of `object`'s tree outside the scene, for spawning; the original leaves the scene at once.
std::shared_ptr<engine::SceneObject> TemplateOf(engine::Scene& scene, engine::SceneObject& object);

}  // namespace kit
