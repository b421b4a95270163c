// A marker with no behaviour of its own: it says that the object's colour is a plain material
// colour set in the scene, which nothing changes while the scene runs.
#pragma once

#include "platform/scene/SceneObject.h"

class SimpleColor final : public engine::Behaviour {
    ENGINE_COMPONENT(SimpleColor)
};
