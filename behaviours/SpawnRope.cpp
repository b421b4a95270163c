/*
 * Polls two flags each frame to clear or build ropes. Spawn names each part by number and Part
 * finds it again by that name, so the joints rely on the names under the parent staying as Spawn
 * set them.
 */
#include "behaviours/SpawnRope.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

void SpawnRope::Update() {
    if (reset) {
        // Clearing comes before spawning, so with both flags set in one frame this search cannot
        // catch the new rope.
        for (engine::SceneObject* rope : scene()->FindObjectsWithTag("Rope")) scene()->Destroy(*rope);
        reset = false;
    }
    if (spawn) {
        Spawn();
        spawn = false;
    }
}

engine::SceneObject* SpawnRope::Part(int number) const {
    for (const auto& child : parentObject->children())
        if (child->name() == std::to_string(number)) return child.get();
    return nullptr;
}

void SpawnRope::Spawn() {
    // A zero distance gives infinity or NaN here, which the checks below reject before the
    // conversion to int. Length 1 over 0.21 is about 4.76, so 4 parts.
    const double count = static_cast<double>(length) / static_cast<double>(partDistance);
    if (!partTemplate || !parentObject || !(partDistance > 0.0f) || !std::isfinite(count)) {
        engine::LogWarning("behaviours", "SpawnRope on '" + gameObject().name() +
                                             "': needs a part template, a parent and a positive part distance");
        return;
    }
    int parts = count > 0.0 ? static_cast<int>(count) : 0;
    if (parts > kMaximumParts) {
        engine::LogWarning("behaviours", "SpawnRope on '" + gameObject().name() + "': a rope of " +
                                             std::to_string(parts) + " parts is cut to " + std::to_string(kMaximumParts));
        parts = kMaximumParts;
    }
    const engine::Vec3 at = transform().position();
    for (int i = 1; i <= parts; ++i) {
        const engine::Vec3 place{at.x, at.y * partDistance * static_cast<float>(i), at.z};
        engine::SceneObject& part = scene()->Instantiate(*partTemplate, place, engine::Euler({180, 0, 0}), parentObject.Get());
        part.transform().set_eulerAngles({180, 0, 0});
        // The count already includes the new copy: under a parent with 3 children the first part
        // is "4", and the next, "5", joins to "4".
        const int named = parentObject->childCount();
        part.set_name(std::to_string(named));
        auto* joint = part.GetComponent<engine::CharacterJoint>();
        if (i > 1) {
            engine::SceneObject* previous = Part(named - 1);
            if (joint && previous) joint->set_connectedBody(previous->GetComponent<engine::Rigidbody>());
            continue;
        }
        if (joint) scene()->DestroyImmediate(*joint);
        if (snapFirt)
            if (auto* body = part.GetComponent<engine::Rigidbody>()) body->set_constraints(engine::RigidbodyConstraints::FreezeAll);
    }
    // The child count equals the number given to the last part made, so it serves as its name.
    if (snapLast)
        if (engine::SceneObject* last = Part(parentObject->childCount()))
            if (auto* body = last->GetComponent<engine::Rigidbody>()) body->set_constraints(engine::RigidbodyConstraints::FreezeAll);
}
