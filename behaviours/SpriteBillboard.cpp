/*
 * Aims at the main camera's position; without one the rotation stays.
 */
#include "behaviours/SpriteBillboard.h"

#include "platform/render/Camera.h"

void SpriteBillboard::LateUpdate() {
    if (const engine::Camera* camera = engine::Camera::main(*scene()))
        transform().LookAt(camera->transform().position(), engine::kUp);
}
