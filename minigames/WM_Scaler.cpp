/*
 * Trigger contacts become a running weight and a list of the items that make it up. The two change
 * together, and the list decides whether a contact adds, removes or does nothing. The scale is
 * told after both are updated, because it reads the new weight straight away.
 */
#include "minigames/WM_Scaler.h"

#include <algorithm>

#include "minigames/GrabObjectToMove.h"
#include "minigames/WM_ScalesText.h"
#include "platform/physics/Rigidbody.h"

// Going through the rigid body makes an item with several colliders count as one.
engine::SceneObject* WeighableItemOf(engine::Collider& collider) {
    engine::Rigidbody* body = collider.attachedRigidbody();
    if (body == nullptr || !body->gameObject().CompareTag("Obstacle")) return nullptr;
    return &body->gameObject();
}

namespace {

bool IsHeld(const engine::SceneObject& item) {
    const auto* grab = item.GetComponent<GrabObjectToMove>();
    return grab != nullptr && grab->isDragged;
}

// Needs an item that has a rigid body, which WeighableItemOf ensures for the callers here.
float MassOf(const engine::SceneObject& item) { return item.GetComponent<engine::Rigidbody>()->mass(); }

}  // namespace

void WM_Scaler::Awake() { scale = scene()->FindObjectOfType<WM_ScalesText>(true); }

bool WM_Scaler::Holds(const engine::SceneObject& item) const {
    return std::any_of(addedObjects.begin(), addedObjects.end(), [&](const auto& h) { return h.Get() == &item; });
}

void WM_Scaler::TakeOff(engine::SceneObject& item, float mass) {
    totalMass -= kWeightPerMass * mass;
    std::erase_if(addedObjects, [&](const auto& h) { return h.Get() == &item; });
    if (scale) scale->UpdateScale(0.0f);
}

void WM_Scaler::OnTriggerStay(engine::Collider& other) {
    engine::SceneObject* item = WeighableItemOf(other);
    if (item == nullptr) return;
    const bool held = IsHeld(*item);
    // Stay contacts repeat while the item rests in the trigger, so this check keeps its weight
    // from being added again.
    if (Holds(*item)) {
        if (held) TakeOff(*item, MassOf(*item));  // picked up from the pan: its weight goes at once
        return;
    }
    if (held) return;  // carried over the pan: it does not count
    totalMass += kWeightPerMass * MassOf(*item);
    addedObjects.emplace_back(item);
    if (scale) scale->UpdateScale(kPutOnDelay);
}

void WM_Scaler::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject* item = WeighableItemOf(other);
    // An item picked up from the pan has already left the list, so its later exit does not
    // subtract the weight a second time.
    if (item != nullptr && Holds(*item)) TakeOff(*item, MassOf(*item));
}
