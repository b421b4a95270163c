/*
 * Polls the key once a frame and looks the body up at each press, so a body added later is still
 * found.
 */
#include "behaviours/AddForce.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

void AddForce::Update() {
    if (!input().KeyDown(engine::Key::V)) return;
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        body->AddForce(force, engine::ForceMode::Impulse);
    } else if (!warned_) {
        engine::LogWarning("behaviours", "AddForce on '" + gameObject().name() + "': no rigid body to push");
        warned_ = true;
    }
}
