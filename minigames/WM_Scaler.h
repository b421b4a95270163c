// One pan of the weighing scale: counts what rests on it. An item (tagged "Obstacle", with a rigid
// body) is put on when it stays in the pan's trigger without being held, and taken off when it is
// picked up or leaves the trigger; each change asks the scale to show the new difference.
//
// Weights are tenths of a mass unit: an item of mass 22.5 adds 225.
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Collider.h"

class WM_ScalesText;

class WM_Scaler final : public engine::Behaviour {
    ENGINE_COMPONENT(WM_Scaler)
public:
    std::vector<engine::Handle<engine::SceneObject>> addedObjects;
    float totalMass = 0.0f;  // the pan's weight: 10 x the mass of every item in addedObjects
    engine::Handle<WM_ScalesText> scale;

    static constexpr float kWeightPerMass = 10.0f;
    static constexpr float kPutOnDelay = 0.5f;  // the needle waits for the item to settle

    void Awake() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool Holds(const engine::SceneObject& item) const;

private:
    void TakeOff(engine::SceneObject& item, float mass);
};

// The item a collider belongs to: the object of its rigid body, when it is tagged "Obstacle".
engine::SceneObject* WeighableItemOf(engine::Collider& collider);
