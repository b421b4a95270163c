/*
 * Turns from a random starting yaw until a collider under the runner's root enters, then spawns
 * the optional burst and destroys its own object; `hasPlayed` turns later contacts away.
 */
#include "minigames/GS_Collectible.h"

#include "minigames/GS_Player.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

void GS_Collectible::Start() {
    transform().set_eulerAngles({0.0f, static_cast<float>(random().Range(0, 360)), 0.0f});
}

void GS_Collectible::Update() { transform().Rotate({0.0f, 2.0f, 0.0f}); }

void GS_Collectible::OnTriggerEnter(engine::Collider& other) {
    GS_Player* player = GliderPlayerOf(&other.gameObject());
    if (player == nullptr || hasPlayed) return;
    hasPlayed = true;
    if (stars) scene()->Instantiate(*stars, &player->gameObject());
    scene()->Destroy(gameObject());
}
