/*
 * Both public switches go through SetLoose, which flips bodies and colliders together, and Start
 * puts the model in its animated state. Without a root nothing changes.
 */
#include "minigames/Ragdoll.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void Ragdoll::Start() { DeactivateRagdoll(); }

void Ragdoll::DeactivateRagdoll() { SetLoose(false); }

void Ragdoll::ActivateRagdoll() { SetLoose(true); }

void Ragdoll::SetLoose(bool loose) {
    if (!root) return;
    for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) body->set_isKinematic(!loose);
    for (engine::Collider* collider : root->GetComponentsInChildren<engine::Collider>(true)) collider->set_isTrigger(!loose);
}
