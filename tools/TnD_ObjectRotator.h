// A steady rotator: every frame it turns its object by `turnRate` degrees about the centre of its
// collider's bounds, around world +x, -y or -z. The rate is per frame, not per second.
#pragma once

#include "platform/Engine.h"
#include "tools/TnD_Dye.h"

class TnD_ObjectRotator final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_ObjectRotator)
public:
    Axis curAxis = Axis::Null;
    float turnRate = 2.0f;  // degrees per frame

    void Update() override;

    // The world axis turned about for `axis`; zero for Null.
    static engine::Vec3 WorldAxis(Axis axis);
};
