// Shows the lane of an `ENUMLanes` asset: the marker stands `laneWidth` to the left of where it
// was built for LEFT, there for CENTER, and to the right for RIGHT. The scene that holds a marker
// loads the asset with it, so the lane is back at CENTER when the scene starts.
#pragma once

#include <memory>

#include "behaviours/ENUMLanes.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

class LaneMarker final : public engine::Behaviour {
    ENGINE_COMPONENT(LaneMarker)
public:
    std::shared_ptr<ENUMLanes> lanes;
    float laneWidth = 1.0f;

    void Awake() override;
    void Update() override;

private:
    engine::Vec3 centre_{0.0f};
};
