/*
 * Keeps the object facing a target. Start looks one up if none is set, and LateUpdate turns toward
 * it after the frame's updates, so movement made in them is included. Both share `warned_`, so a
 * target missing from the start is reported once.
 */
#include "behaviours/LookAtScript.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

void LookAtScript::Start() {
    if (target) return;
    if (engine::SceneObject* player = scene()->FindWithTag("Player")) target = player->GetChild(2);
    if (!target) {
        engine::LogWarning("behaviours", "LookAtScript on '" + gameObject().name() +
                                             "': no object tagged 'Player' with a third child to look at");
        warned_ = true;
    }
}

void LookAtScript::LateUpdate() {
    if (engine::SceneObject* t = target.Get()) {
        transform().LookAt(t->transform().position());
    } else if (!warned_) {
        engine::LogWarning("behaviours", "LookAtScript on '" + gameObject().name() +
                                             "': its target is gone; it keeps its rotation");
        warned_ = true;
    }
}
