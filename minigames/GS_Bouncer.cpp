/*
 * Any part of the runner counts, since GliderPlayerOf looks at the root.
 */
#include "minigames/GS_Bouncer.h"

#include "minigames/GS_Player.h"
#include "platform/physics/PhysicsTypes.h"

void GS_Bouncer::OnCollisionEnter(const engine::Collision& collision) {
    if (GS_Player* player = GliderPlayerOf(collision.gameObject)) player->Bounce(force);
}
