/*
 * Fades platforms on the line from this object to the player and makes them opaque again later.
 * Start finds the player and its body; each Update walks the ray's hits and fades, restores or
 * stops. `changedMeshes` links Fade to RestoreAll by remembering which renderers were touched.
 */
#include "behaviours/FadeObstructingObjects.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

void FadeObstructingObjects::Start() {
    player = scene()->FindWithTag("Player");
    changedMeshes.clear();
    if (player) playerBody_ = player->GetComponent<engine::Rigidbody>();
}

void FadeObstructingObjects::Update() {
    if (!player) return;
    const engine::Vec3 from = transform().position();
    const engine::Vec3 toward = player->transform().position() - from;
    if (glm::dot(toward, toward) < 1e-12f) return;  // on top of the player: nothing lies between
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(*scene(), from, toward)) {
        // What was hit is the body it belongs to, when it has one: the player is its body.
        engine::SceneObject& object = hit.rigidbody ? hit.rigidbody->gameObject() : *hit.gameObject;
        // The tag is read from the object hit, but the player test below uses the body's object,
        // so a collider on a child of the player's body also ends the walk.
        if (hit.gameObject->CompareTag("Platform")) {
            if (Obstructs(*hit.collider)) {
                if (auto* renderer = hit.gameObject->GetComponent<engine::MeshRenderer>()) Fade(*renderer);
                return;
            }
        } else {
            // Runs before the player test, so reaching the player with no obstructing platform in
            // front restores the faded ones too.
            RestoreAll();
        }
        if (&object == player.Get()) return;
    }
}

bool FadeObstructingObjects::Obstructs(const engine::Collider& platform) const {
    const float falling = playerBody_ ? playerBody_->velocity().y : 0.0f;
    // With the player at y = 1 and a top at 3, a vertical speed of -2 obstructs and -5 does not.
    return player->transform().position().y < platform.bounds().max().y && falling > kFastestFall;
}

void FadeObstructingObjects::Fade(engine::MeshRenderer& platform) {
    if (auto material = platform.material()) material->color.a = kFadedAlpha;
    // Entries stay listed after a restore, so this check keeps a renderer from being added twice.
    const bool known = std::any_of(changedMeshes.begin(), changedMeshes.end(),
                                   [&](const auto& h) { return h.Get() == &platform; });
    if (!known) changedMeshes.emplace_back(platform);
}

void FadeObstructingObjects::RestoreAll() {
    for (const auto& renderer : changedMeshes)
        if (renderer)
            if (auto material = renderer->material()) material->color.a = 1.0f;
}
