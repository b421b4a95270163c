/*
 * Every contact with the runner starts a Death sequence, as isDead is not checked here.
 */
#include "minigames/GS_Obstacle.h"

#include "minigames/GS_Player.h"
#include "platform/physics/PhysicsTypes.h"

void GS_Obstacle::OnCollisionEnter(const engine::Collision& collision) {
    if (GS_Player* player = GliderPlayerOf(collision.gameObject)) StartSequence(player->Death());
}
