/*
 * Hands contacts to the runner: the stay event also catches a glide begun inside the trigger, and
 * PrepareToLand ignores its repeats.
 */
#include "minigames/GS_Finish.h"

#include "minigames/GS_Player.h"
#include "platform/physics/Collider.h"

void GS_Finish::OnCollisionEnter(const engine::Collision& collision) {
    if (GS_Player* player = GliderPlayerOf(collision.gameObject)) player->LandAtFinish();
}

void GS_Finish::OnTriggerStay(engine::Collider& other) {
    if (GS_Player* player = GliderPlayerOf(&other.gameObject()); player && player->isGliding) player->PrepareToLand();
}
