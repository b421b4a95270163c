// The glider runner's character: it runs forward on its own; a tap on the ground jumps, a finger
// held after the jump or pressed in the air opens the glider, lifting the finger folds it. Hoops
// boost and roll it, bouncers throw it up, obstacles kill it (ragdoll, the glider thrown away, the
// camera drifting on), the finish platform lands it and ends the level with three stars.
//
// It sits on the player's root object (tagged "Player") with the player's rigid body; the main
// camera is a child of that object, and the player frames the action by moving the camera along
// its own forward axis: close behind while running (local z -15), farther while falling (-20) and
// gliding (-25), never beyond -26. g is the size of the world gravity's vertical part.
//
// Choices of this game beyond its rules:
// - The glide's upward push is a steady force of g: each frame adds its share of a physics step
//   (frame time / physics step), so a glide holds the same line at 30, 60 or 144 frames a second.
// - A jump that ends with the finger held opens the glider only if it is not open already (a
//   press in the air during the jump has opened it), so two glides never push at once.
// - Once the character is dead or has finished, the finger no longer drives it, and a dead
//   character does not land on the ground again (its loose body parts touching the ground would
//   otherwise set it running).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

class Ragdoll;
class UIController;

class GS_Player final : public engine::Behaviour {
    ENGINE_COMPONENT(GS_Player)
public:
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::Animator> anim;
    engine::Handle<Ragdoll> rag;
    engine::Handle<UIController> ui;
    bool isFingerDown = false;
    bool canJump = true;
    bool canRun = false;
    bool canLand = false;
    bool isDead = false;
    bool isFalling = false;
    bool isGliding = false;
    bool isGrounded = true;
    bool isBoosting = false;
    float speed = 50.0f;
    engine::Handle<engine::SceneObject> glider;
    engine::Handle<engine::SceneObject> character;
    std::shared_ptr<engine::SceneObject> gliderMesh;
    engine::Handle<engine::ParticleSystem> confetti, windLines;

    // Camera framing, as local z of the camera under the player.
    static constexpr float kGroundedFraming = -15.0f, kFallingFraming = -20.0f, kGlidingFraming = -25.0f,
                           kFarthestFraming = -26.0f;
    static constexpr float kDeathDriftOnFoot = 2.0f, kDeathDriftGliding = 50.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void Run();
    engine::Sequence Jump();
    engine::Sequence Glide();
    void LetGo();
    void LandOnGround();
    void Kickoff();
    engine::Sequence ResetJump();
    void Bounce(float force);
    void Boost(float boostAmt);
    engine::Sequence OnHoop();
    void PrepareToLand();
    engine::Sequence LowGlide();
    void LandAtFinish();
    engine::Sequence Death();  // started by the obstacle, which hosts it
    void ActivateGlider();
    void DeactivateGlider();
    void ShootGlider();
    const engine::AnimationClip* FindCurrentAnimationClip(std::string_view clipName) const;

    // The main camera while it rides with the player (and after death, where it was left).
    engine::SceneObject* cameraObject() const { return camera_.Get(); }
    bool hasFinished() const { return finished_; }
    // The flags and figures a tester reads (the state dump).
    void VisitFields(engine::FieldVisitor& visitor) const;

private:
    float g() const;
    float SignedPitch() const;
    void PitchCharacter(float degrees);
    // Moves the camera along its own forward axis.
    void Dolly(float distance);
    bool CameraRides() const;
    float CameraLocalZ() const;
    void StartGlide();

    engine::Handle<engine::SceneObject> camera_;
    std::vector<engine::SequenceId> glides_;
    bool finished_ = false;
};

// The runner whose root object (tagged "Player") holds the given object, or null.
GS_Player* GliderPlayerOf(engine::SceneObject* other);
