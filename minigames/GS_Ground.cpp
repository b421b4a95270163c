/*
 * The isGrounded checks drop repeats: a runner already down does not land again, and one already
 * in the air does not kick off.
 */
#include "minigames/GS_Ground.h"

#include "minigames/GS_Player.h"
#include "platform/physics/PhysicsTypes.h"

void GS_Ground::OnCollisionEnter(const engine::Collision& collision) {
    if (GS_Player* player = GliderPlayerOf(collision.gameObject); player && !player->isGrounded) player->LandOnGround();
}

void GS_Ground::OnCollisionExit(const engine::Collision& collision) {
    if (GS_Player* player = GliderPlayerOf(collision.gameObject); player && player->isGrounded) player->Kickoff();
}
