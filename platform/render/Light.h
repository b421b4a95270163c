// The light of a scene: one directional light, shining along its object's forward (+z), and the
// ambient light that every surface gets whatever way it faces.
//
// A surface facing the light head-on shows its colour times (ambient + color * intensity); one
// turned away from it, times the ambient alone. The renderer lights a scene by its first active,
// enabled light (in the scene's object order); a scene without one is lit by the renderer's own
// settings.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class DirectionalLight final : public Behaviour {
    ENGINE_COMPONENT(DirectionalLight)
public:
    Color color = Color::White();
    float intensity = 0.75f;
    Color ambient{0.42f, 0.44f, 0.5f, 1.0f};
};

}  // namespace engine
