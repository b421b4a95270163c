/*
 * Carries the runner through running, jumping, gliding, falling and landing with a set of shared
 * flags, which the ground, hoops and finish read before calling in. Update turns a press into a
 * jump or a glide and a release into a fall, until isDead or finished_ is set. FixedUpdate holds
 * the forward speed, levels a falling character and moves the camera. Awake and Start look up the
 * body, animator and camera these steps use.
 */
#include "minigames/GS_Player.h"

#include <cmath>
#include <optional>

#include "minigames/EulerToNegative.h"
#include "minigames/Ragdoll.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "shell/UIController.h"

using engine::ForceMode;
using engine::Vec3;

// The tag and component are both read from the root, so a hit on a child object still finds the
// runner. Null means no object, another tag or no GS_Player there.
GS_Player* GliderPlayerOf(engine::SceneObject* other) {
    if (other == nullptr) return nullptr;
    const engine::SceneObject& root = other->root();
    return root.CompareTag("Player") ? root.GetComponent<GS_Player>() : nullptr;
}

void GS_Player::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    if (character) {
        anim = character->GetComponent<engine::Animator>();
        rag = character->GetComponent<Ragdoll>();
    }
    ui = scene()->FindObjectOfType<UIController>(true);
}

void GS_Player::Start() {
    canRun = true;
    // A main camera outside the runner's hierarchy is not kept, and the camera steps then do
    // nothing.
    if (engine::Camera* camera = engine::Camera::main(*scene()))
        if (camera->transform().IsChildOf(transform())) camera_ = camera->gameObject();
}

void GS_Player::Update() {
    if (isDead || finished_) return;
    if (input().PointerDown()) {
        isFingerDown = true;
        // A grounded press with canJump off is simply dropped; it must not reach the glide branch.
        if (isGrounded) {
            if (canJump) StartSequence(Jump());
        } else if (!isGliding) {
            StartGlide();
        }
    } else if (input().PointerUp()) {
        isFingerDown = false;
        LetGo();
    }
}

void GS_Player::FixedUpdate() {
    if (canRun) Run();
    std::optional<float> framing;
    if (isFalling) {
        // A pitch read as 350 counts as -10 and comes back 0.2 degrees a step, level after about
        // 50 steps.
        if (character && SignedPitch() < 0.0f) PitchCharacter(0.2f);
        framing = kFallingFraming;
    } else if (isGrounded) {
        framing = kGroundedFraming;
    }
    if (!CameraRides()) return;
    if (framing && CameraLocalZ() < *framing) Dolly(0.25f);
    // This can add to the move above: a camera short of both limits advances 0.5 in one step, or
    // 0.25 while boosting.
    if (!isBoosting && CameraLocalZ() < kFarthestFraming) Dolly(0.25f);
}

void GS_Player::Run() {
    if (!rb) return;
    const Vec3 v = rb->velocity();
    // Keeps x and y so that jumps and gravity carry on; z is set, not added to, so forward
    // impulses cannot build up while canRun holds.
    rb->set_velocity({v.x, v.y, speed});
}

void GS_Player::LetGo() {
    isGliding = false;
    DeactivateGlider();
    if (anim) anim->SetTrigger("canFall");
    isFalling = true;
}

void GS_Player::LandOnGround() {
    if (isDead) return;
    isGrounded = true;
    isFalling = false;
    if (anim) anim->SetBool("isGrounded", true);
    if (rb) {
        const Vec3 v = rb->velocity();
        rb->set_velocity({v.x, v.y, speed});
    }
    StartSequence(ResetJump());
}

void GS_Player::Kickoff() {
    isGrounded = false;
    if (anim) anim->SetBool("isGrounded", false);
}

void GS_Player::Bounce(float force) {
    if (!rb) return;
    rb->AddForce(engine::kUp * force, ForceMode::Impulse);
    rb->AddForce(transform().forward() * g(), ForceMode::Impulse);
}

void GS_Player::Boost(float boostAmt) {
    if (rb) {
        rb->AddForce(transform().forward() * boostAmt, ForceMode::Impulse);
        rb->AddForce(transform().up() * 10.0f, ForceMode::Impulse);
    }
    if (confetti) confetti->Play();
    if (windLines) windLines->Play();
    if (ui) ui->SpawnExpressionPositive();
    StartSequence(OnHoop());
}

void GS_Player::PrepareToLand() {
    if (canLand) return;
    canLand = true;
    // Each StartGlide leaves an id here. All are stopped before LowGlide starts, or a running
    // glide would go on beside it.
    for (engine::SequenceId id : glides_) StopSequence(id);
    glides_.clear();
    isGliding = false;
    StartSequence(LowGlide());
}

void GS_Player::LandAtFinish() {
    if (isDead) return;
    if (character) character->transform().set_localRotation(engine::Quat(1, 0, 0, 0));
    // Left on, the next Run would overwrite the z speed that the push below gives.
    canRun = false;
    isFalling = false;
    if (anim) anim->SetTrigger("hasFinished");
    isGrounded = true;
    DeactivateGlider();
    if (rb) rb->AddForce(transform().forward() * g() * 0.25f, ForceMode::Impulse);
    finished_ = true;
    if (ui) ui->ActivateLevelComplete(3);
}

void GS_Player::ActivateGlider() {
    if (!glider) return;
    glider->SetActive(true);
    if (auto* animator = glider->GetComponent<engine::Animator>()) animator->Play("GS_ActivateGlider");
}

void GS_Player::DeactivateGlider() {
    if (glider) glider->SetActive(false);
}

// Throws a copy of gliderMesh from 5 units above the runner. The push follows the runner's
// heading, but the spin is about the world's forward axis.
void GS_Player::ShootGlider() {
    if (!gliderMesh) return;
    const engine::Transform& t = transform();
    engine::SceneObject& thrown = scene()->Instantiate(*gliderMesh, t.position() + t.up() * 5.0f, t.rotation());
    if (auto* body = thrown.GetComponent<engine::Rigidbody>()) {
        body->AddForce(t.forward() * 2.0f * g(), ForceMode::Impulse);
        body->AddTorque(engine::kForward * g(), ForceMode::Impulse);
    }
}

const engine::AnimationClip* GS_Player::FindCurrentAnimationClip(std::string_view clipName) const {
    return anim ? anim->FindClip(clipName) : nullptr;
}

void GS_Player::VisitFields(engine::FieldVisitor& v) const {
    v.Bool("isFingerDown", isFingerDown);
    v.Bool("canJump", canJump);
    v.Bool("canRun", canRun);
    v.Bool("canLand", canLand);
    v.Bool("isDead", isDead);
    v.Bool("isFalling", isFalling);
    v.Bool("isGliding", isGliding);
    v.Bool("isGrounded", isGrounded);
    v.Bool("isBoosting", isBoosting);
    v.Bool("hasFinished", finished_);
    v.Float("speed", speed);
}

// Gravity's strength without its sign, so -9.81 gives 9.81; the impulses built on it scale with
// the world's gravity.
float GS_Player::g() const { return std::fabs(engine().gravity().y); }

// Uses character unchecked, as PitchCharacter does, so test it first, as FixedUpdate does.
float GS_Player::SignedPitch() const { return EulerToNegative::Convert(character->transform().localEulerAngles().x); }

void GS_Player::PitchCharacter(float degrees) {
    engine::Transform& c = character->transform();
    c.RotateAround(c.position(), transform().right(), degrees);
}

void GS_Player::Dolly(float distance) {
    if (camera_) camera_->transform().Translate({0.0f, 0.0f, distance}, true);
}

// The framing limits are compared with the camera's local z, which is measured from the runner
// only while the runner is its direct parent. A camera moved to another parent is left alone.
bool GS_Player::CameraRides() const { return camera_ && camera_->transform().parent() == &transform(); }

float GS_Player::CameraLocalZ() const { return camera_ ? camera_->transform().localPosition().z : 0.0f; }

void GS_Player::StartGlide() { glides_.push_back(StartSequence(Glide())); }
