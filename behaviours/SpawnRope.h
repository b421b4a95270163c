// Hangs a rope of jointed parts under `parentObject` when `spawn` is set, and takes every rope
// down when `reset` is set (both flags clear themselves once done, so a designer can flip them
// while the level runs).
//
// A rope has length / partDistance parts (truncated). Part i (from 1) is a copy of `partTemplate`
// at the spawner's x and z and at height spawner y x partDistance x i, turned upside down (Euler
// 180, 0, 0) and named by the parent's child count after the copy ("1", "2", ... under an empty
// parent). Each part after the first hangs by its character joint on the part named one less;
// the first part has no joint, and is pinned in place when `snapFirt` is set; the last part is
// pinned when `snapLast` is set (the rope then hangs from it).
//
// A missing template or parent, or a part distance that is not a positive number, spawns nothing
// and says so in the log; a rope is at most kMaximumParts long.
#pragma once

#include <memory>

#include "platform/scene/SceneObject.h"

class SpawnRope final : public engine::Behaviour {
    ENGINE_COMPONENT(SpawnRope)
public:
    static constexpr int kMaximumParts = 500;

    std::shared_ptr<engine::SceneObject> partTemplate;  // with a Rigidbody and a CharacterJoint
    engine::Handle<engine::SceneObject> parentObject;
    int length = 1;
    float partDistance = 0.21f;
    bool reset = false, spawn = false, snapFirt = false, snapLast = false;

    void Update() override;

private:
    void Spawn();
    engine::SceneObject* Part(int number) const;
};
