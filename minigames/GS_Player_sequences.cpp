// The runner's timed moves: the jump and its reset, the glides, the hoop roll and death.
#include "minigames/GS_Player.h"

#include "minigames/Ragdoll.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "shell/UIController.h"

using engine::ForceMode;
using engine::Vec3;

namespace {

// Each routine here spreads one move over many frames by yielding between steps, and they steer
// one another through shared flags instead of direct calls. Jump and OnHoop lead into a glide
// through StartGlide, and both glide loops run only while isGliding stays true, so clearing it
// elsewhere, as Death does, ends them at their next check. Timers add up the scaled frame time,
// and a missing clip counts as zero seconds long, which makes a wait based on it end at once.
float ClipLength(const engine::AnimationClip* clip) { return clip ? clip->length : 0.0f; }

}  // namespace

engine::Sequence GS_Player::Jump() {
    canJump = false;
    if (anim) anim->SetTrigger("canJump");
    if (rb) rb->AddForce(engine::kUp * g() * 0.5f, ForceMode::Impulse);
    // The finger is looked at halfway through the clip: one of 1.2 seconds gives a wait of 0.6.
    // Without the clip the check below follows the jump impulse immediately.
    const float duration = ClipLength(FindCurrentAnimationClip("GS_Character_Jump"));
    for (float t = 0.0f; t < duration * 0.5f;) {
        t += time().deltaTime;
        co_await engine::NextFrame();
    }
    if (isFingerDown && !isGliding && !isDead) StartGlide();
}

// Jumping becomes possible again after a quarter of the roll clip, so a clip of 2 seconds keeps
// canJump as it was for half a second.
engine::Sequence GS_Player::ResetJump() {
    const float quarter = ClipLength(FindCurrentAnimationClip("GS_Character_Sprinting Forward Roll")) * 0.25f;
    for (float t = 0.0f; t < quarter;) {
        t += time().deltaTime;
        co_await engine::NextFrame();
    }
    canJump = true;
}

engine::Sequence GS_Player::Glide() {
    // Clearing the velocity first makes each glide start with the same downward kick, however fast
    // the character was falling.
    if (rb) rb->set_velocity(Vec3(0.0f));
    if (anim) anim->ResetTrigger("canFall");
    ActivateGlider();
    isFalling = false;
    isGliding = true;
    if (anim) anim->SetTrigger("canFly");
    if (character) PitchCharacter(30.0f);
    if (rb) rb->AddForce(-engine::kUp * 20.0f, ForceMode::Impulse);
    for (float t = 0.0f; isGliding && t < 1.0f;) {
        const float dt = time().deltaTime;
        // Gains a twentieth per second, so the push lasts at most 20 seconds of game time.
        t += dt / 20.0f;
        // A steady push of g: this frame's share of a physics step.
        const float share = dt / engine().time().fixedDeltaTime;
        if (rb) rb->AddForce(engine::kUp * g() * share, ForceMode::Force);
        if (character && SignedPitch() > -25.0f) PitchCharacter(-0.5f);
        // The test comes before the move, so the last step can pass -25 by up to a quarter unit,
        // still short of the -26 limit.
        if (CameraRides() && CameraLocalZ() > kGlidingFraming) Dolly(-0.25f);
        co_await engine::NextFrame();
    }
}

engine::Sequence GS_Player::LowGlide() {
    if (rb) rb->set_velocity(Vec3(0.0f));
    if (anim) anim->ResetTrigger("canFall");
    ActivateGlider();
    isGliding = true;
    if (anim) anim->SetTrigger("canLand");
    if (glider)
        if (auto* animator = glider->GetComponent<engine::Animator>()) animator->Play("GS_LandingGlider");
    for (float t = 0.0f; isGliding && t < 1.0f;) {
        t += time().deltaTime * 0.25f;
        // Rewritten every frame so the sink rate stays constant instead of building up: gravity of
        // -10 gives -0.2. Sideways speed is removed and forward speed kept.
        if (rb) rb->set_velocity({0.0f, engine().gravity().y * 0.02f, rb->velocity().z});
        co_await engine::NextFrame();
    }
}

engine::Sequence GS_Player::OnHoop() {
    if (!isGliding) StartGlide();
    isBoosting = true;
    float angle = 0.0f;
    const float rate = 20.0f;
    for (float t = 0.0f; t < 1.0f;) {
        t += 2.0f * time().deltaTime;
        angle += rate;
        // The angle is raised before the test, so turns happen at 20, 40 and on to 360: 18 turns
        // of 20 degrees, one full roll.
        if (angle < 380.0f && character) {
            const engine::Collider* first = character->GetComponentInChildren<engine::Collider>();
            const Vec3 pivot = first ? first->bounds().center : character->transform().position();
            character->transform().RotateAround(pivot, engine::kForward, rate);
        }
        if (CameraRides()) Dolly(-0.1f);
        co_await engine::NextFrame();
    }
    // The roll loop lasts about half a second, which at a low frame rate holds fewer than 18
    // turns. Clearing the z angle brings the character upright even then.
    if (character) {
        Vec3 e = character->transform().localEulerAngles();
        e.z = 0.0f;
        character->transform().set_localEulerAngles(e);
    }
    co_await engine::WaitSeconds(0.5f);
    if (windLines) windLines->Stop();
    isBoosting = false;
}

engine::Sequence GS_Player::Death() {
    if (isDead) co_return;
    isDead = true;
    // The animator goes off before the ragdoll is let loose, so the animation no longer poses the
    // parts that physics is about to move.
    if (anim) anim->set_enabled(false);
    if (camera_) camera_->transform().SetParent(nullptr, true);
    canRun = false;
    if (ui) ui->SpawnExpressionNegative();
    // An impulse changes velocity by its size over the mass, so a body of mass 5 is stopped dead
    // and a lighter one is thrown backward.
    if (rb) rb->AddForce(rb->velocity() * -5.0f, ForceMode::Impulse);
    if (rag) rag->ActivateRagdoll();
    float offset = kDeathDriftOnFoot;
    // isGliding must be read before it is cleared, since it also picks how far the camera may
    // drift.
    if (isGliding) {
        DeactivateGlider();
        ShootGlider();
        isGliding = false;
        offset = kDeathDriftGliding;
    }
    co_await engine::WaitSeconds(0.2f);
    if (ui) ui->ActivateGameOverPanel();
    if (!camera_) co_return;
    const float z0 = camera_->transform().position().z;
    for (float t = 0.0f; t < 1.0f;) {
        const float dt = time().deltaTime;
        t += dt * 0.25f;
        // The camera moves one unit a second for about four seconds, so the limit of 2 on foot can
        // stop it early while the 50 after a glide is out of reach.
        if (camera_ && camera_->transform().position().z < z0 + offset) Dolly(dt);
        co_await engine::NextFrame();
    }
}
