/*
 * While isBoosting is set, entering neither adds an impulse nor plays the animation; a hoop
 * without an animator still boosts.
 */
#include "minigames/GS_Hoop.h"

#include "minigames/GS_Player.h"
#include "platform/physics/Collider.h"

void GS_Hoop::Awake() { anim_ = GetComponent<engine::Animator>(); }

void GS_Hoop::OnTriggerEnter(engine::Collider& other) {
    GS_Player* player = GliderPlayerOf(&other.gameObject());
    if (player == nullptr || player->isBoosting) return;
    player->Boost(boost);
    if (anim_) anim_->Play("GS_Hoop_Collected");
}
