// The garment's journey between the stations: the moves, the tools switched on and off on the
// way, the camera's and the environment's transitions, the reveal, the finish and the sale.
#include <cmath>
#include <optional>

#include "behaviours/FollowScript.h"
#include "behaviours/LookAtScript.h"
#include "behaviours/ObjectRotatorScript.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopShading.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Stencil.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kLog = "garment";

// The stations, as world positions.
const Vec3 kIroning{0.0f, 3.0f, -4.0f};
const Vec3 kStencilSpray{0.0f, 2.5f, 3.0f};
const Vec3 kStickersAfterIroning{0.0f, 2.0f, 4.0f};
const Vec3 kFreehand{0.0f, 2.0f, -5.0f};
const Vec3 kReveal{0.0f, 2.5f, -5.0f};
const Vec3 kFinish{0.0f, 6.0f, 2.0f};
// The camera's view of the ironing board, and its pitch back at the shop.
const Vec3 kIroningView{1.607f, -1.874f, 0.0f};
constexpr float kShopPitch = 9.695001f;
// Garments turned by more than this about y face away and are turned back at a station.
constexpr float kTurnedAway = 10.0f;

constexpr const char* kCameraIroningToSpray = "TnD_Camera_IroningToSpray";
constexpr const char* kCameraPaintingToFinish = "TnD_Camera_PaintingToFinish";
constexpr const char* kBagEnd = "TnD_Bag_End";

// A move of the garment from where it stands towards `target`, one frame at a time: eased ones
// slow down as they arrive (the sine of a quarter turn), linear ones keep their speed.
struct Move {
    // `rate` is how much of `t` passes in a second, so a rate of 1 takes one second, 1.5 two
    // thirds of a second and 2 half a second. It must be above zero, or the loops that wait on
    // Running() never end.
    Vec3 start, target;
    float rate;
    bool eased = true;
    float t = 0.0f;

    bool Running() const { return t < 1.0f; }
    // Both kinds interpolate from `start`, so changing `start` during a move shifts the rest of
    // the path without a restart. At t = 0.5 an eased move has covered sin 45°, about 0.71 of the
    // way, and a linear one 0.5.
    Vec3 Position() const {
        const float k = eased ? engine::Clamp01(std::sin(t * 90.0f * engine::kDeg2Rad)) : engine::Clamp01(t);
        return start + (target - start) * k;
    }
    // Advances the time without placing the garment, so that MoveToSpraying can read a lift's
    // position and feed it into another move.
    void Step(float dt) { t += rate * dt; }
    void Advance(engine::Transform& garment, float dt) {
        Step(dt);
        garment.set_position(Position());
    }
};

// A garment still low in the dye is first lifted straight up out of it (about half a second).
std::optional<Move> LiftOutOfDye(const Vec3& s) {
    // A height of 1 or more counts as out of the dye and gives no move, so callers can use the
    // result both as the test and as the lift itself.
    if (s.y >= 1.0f) return std::nullopt;
    return Move{s, Vec3(s.x, 2.0f, s.z), 2.0f};
}

// An empty handle is passed over, and an object already in the wanted state is left alone, so
// stations can put away tools that may never have been taken out.
void SetActiveIf(const engine::Handle<SceneObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

engine::Animator* AnimatorOf(SceneObject* object) { return object ? object->GetComponent<engine::Animator>() : nullptr; }

// A missing object is ignored and a missing animator only logged: either way the garment's journey
// goes on without the animation.
void Play(SceneObject* object, const char* state) {
    if (engine::Animator* animator = AnimatorOf(object))
        animator->Play(state);
    else if (object != nullptr)
        engine::LogWarning(kLog, "'" + object->name() + "' has no animator to play " + state);
}

// The centre of the world bounds of the first collider on `object` or below it (its position when
// it has none).
Vec3 ColliderCentre(const SceneObject& object) {
    if (auto* collider = object.GetComponentInChildren<engine::Collider>(true)) return collider->bounds().center;
    return object.transform().position();
}

}  // namespace

namespace {

struct CameraRig {
    SceneObject* object = nullptr;
    engine::Animator* animator = nullptr;
    LookAtScript* lookAt = nullptr;
    FollowScript* follow = nullptr;
};

// With no main camera every field stays null, and a component the camera lacks leaves just its own
// field null. Callers therefore test `object` or go through EnableIf.
CameraRig MainCamera(engine::Scene& scene) {
    CameraRig rig;
    if (engine::Camera* camera = engine::Camera::main(scene)) {
        rig.object = &camera->gameObject();
        rig.animator = rig.object->GetComponent<engine::Animator>();
        rig.lookAt = rig.object->GetComponent<LookAtScript>();
        rig.follow = rig.object->GetComponent<FollowScript>();
    }
    return rig;
}

void EnableIf(engine::Behaviour* behaviour, bool enabled) {
    if (behaviour != nullptr) behaviour->set_enabled(enabled);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Turning and rotating.

namespace {

// A garment that faces away from the player is turned a half turn about its own middle.
void TurnAround(DI_Player& garment) {
    // The turn is a fixed 180 degrees, not a turn back to zero, so it suits a garment standing at
    // about 0 or 180. It runs as a sequence of its own: callers that need it finished must wait
    // out its half second.
    if (garment.transform().eulerAngles().y <= kTurnedAway) return;
    DI_Player::Object self(&garment.gameObject());
    garment.StartSequence(garment.RotateAround(self, ColliderCentre(garment.gameObject()), engine::kUp, 180.0f, 0.5f));
}

void PrepareForPainting(DI_Player& garment) {
    // ShopSolids corrects the position only while the drag on its object is enabled, so with the
    // drag off the stations' moves are not held back by bucket walls or the floor.
    if (garment.drag) garment.drag->set_enabled(false);
    if (garment.meshObj)
        if (auto* paintable = garment.meshObj->GetComponent<engine::PaintableMesh>()) paintable->set_enabled(true);
}

// Sets the flag on the mesh's first material only. MoveToIroning raises it and EndStencil clears
// it again.
void SetIroning(DI_Player& garment, int on) {
    if (!garment.meshObj) return;
    if (auto* renderer = garment.meshObj->GetComponent<engine::Renderer>())
        if (auto material = renderer->material(0)) material->SetInt("_IsIron", on);
}

// `endX` is 0 to bring the sheet over the garment and -15 to send it away. Without a sheet the
// station still works, with a warning in the log.
void SlideStencil(DI_Player& garment, float endX) {
    TnD_Stencil* sheet = garment.stencil ? garment.stencil->GetComponent<TnD_Stencil>() : nullptr;
    if (sheet == nullptr) {
        engine::LogWarning(kLog, "the garment's stencil has no TnD_Stencil to slide");
        return;
    }
    garment.StartSequence(sheet->MoveStencil(endX));
}

void GustOfWind(DI_Player& garment) {
    // Assigned rather than added, so a garment that gets a gust at the ironing board and another
    // after spraying does not end up with twice the acceleration.
    if (garment.cloth) garment.cloth->randomAcceleration = engine::kForward * 5.0f;
}

}  // namespace

engine::Sequence DI_Player::RotateAround(Object target, Vec3 point, Vec3 axis, float angle, float duration) {
    // Half a turn in 0.5 seconds gives 360 degrees a second. With frames of 0.2 seconds the steps
    // are 72, 72 and then 36 degrees, because only 0.1 of the third frame is left: 180 in all. A
    // duration of zero or less turns the whole angle at once and skips the loop.
    const float rate = duration > 0.0f ? angle / duration : 0.0f;
    if (duration <= 0.0f && target) target->transform().RotateAround(point, axis, angle);
    for (float elapsed = 0.0f; elapsed < duration;) {
        const float dt = time().deltaTime;
        elapsed += dt;
        // The frame that passes the duration turns only by what is left, so the total is exact.
        const float step = elapsed > duration ? dt - (elapsed - duration) : dt;
        // The target is tested in each frame, so one that is removed during the turn just lets the
        // time run out. `point` is a world position fixed at the start and does not follow a
        // target that moves meanwhile.
        if (target) target->transform().RotateAround(point, axis, step * rate);
        co_await engine::NextFrame();
    }
}

void DI_Player::CheckObjectRotation() {
    if (!meshObj || meshObj->transform().eulerAngles().z == 0.0f) return;
    StartSequence(RotateObjectToOrigin());
    // The rotator is switched off so that it does not keep turning the mesh while the sequence
    // straightens it.
    if (auto* rotator = meshObj->GetComponent<ObjectRotatorScript>()) rotator->set_enabled(false);
}

engine::Sequence DI_Player::RotateObjectToOrigin() {
    if (!meshObj) co_return;
    float a = meshObj->transform().eulerAngles().z;
    // Takes the short way round: 270 becomes -90, so the mesh unwinds a quarter turn and not three
    // quarters.
    if (a > 180.0f) a -= 360.0f;
    const Vec3 start = meshObj->transform().localPosition();
    // Upright and centred in half a second; the sequence itself lasts a second.
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        if (!meshObj) co_return;
        const float k = engine::Clamp01(2.0f * t);
        // Only the z angle is unwound gradually; x and y become zero in the first frame. A mesh at
        // 90 degrees stands at 45 after a quarter of a second, when k is 0.5.
        meshObj->transform().set_eulerAngles(Vec3(0.0f, 0.0f, a + (0.0f - a) * k));
        meshObj->transform().set_localPosition(start + (Vec3(0.0f) - start) * k);
        co_await engine::NextFrame();
    }
}

void DI_Player::FlipObject() {
    if (!meshObj) return;
    StartSequence(RotateAround(meshObj, ColliderCentre(*meshObj), engine::kUp, 180.0f, 0.5f));
}

// ---------------------------------------------------------------------------------------------
// Leaving the dye and ironing.

engine::Sequence DI_Player::MoveFromBucket() {
    // A garment that is already out of the dye skips the lift and goes straight to the turn, which
    // starts only once the lift is over.
    if (std::optional<Move> lift = LiftOutOfDye(transform().position()))
        while (lift->Running()) {
            lift->Advance(transform(), time().deltaTime);
            co_await engine::NextFrame();
        }
    TurnAround(*this);
}

engine::Sequence DI_Player::MoveToIroning() {
    // Tools of the other stations go first, and the paintable mesh and the ironing flag are set
    // before the garment sets out. The iron itself appears only when the garment has arrived.
    SetActiveIf(sprayPainters, false);
    SetActiveIf(stickers, false);
    PrepareForPainting(*this);
    SetIroning(*this, 1);
    if (transform().position().y < 1.0f) {
        StartSequence(MoveFromBucket());
        // MoveFromBucket runs beside this sequence, so the wait has to cover it: about half a
        // second of lift and half a second of turn. A shorter wait would let the move below write
        // the position while the lift is still writing it.
        co_await engine::WaitSeconds(1.0f);
    }
    if (engine::Animator* animator = AnimatorOf(env.Get())) animator->SetTrigger("canIron");
    CameraRig camera = MainCamera(*scene());
    // The animator stays off for the whole of the ironing, so that this loop and then the look-at
    // and follow scripts steer the camera. ResetCameraRotation switches it on again.
    EnableIf(camera.animator, false);

    const Vec3 rotation = camera.object ? camera.object->transform().eulerAngles() : Vec3(0.0f);
    for (Move move{transform().position(), kIroning, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        // The camera turns evenly while the garment is eased: at t = 0.5 the camera is half way
        // round and the garment about 0.71 of the way to the board.
        if (camera.object) camera.object->transform().set_eulerAngles(engine::Lerp(rotation, kIroningView, move.t));
        co_await engine::NextFrame();
    }
    SetActiveIf(iron, true);
    camera = MainCamera(*scene());
    EnableIf(camera.lookAt, true);
    co_await engine::WaitSeconds(1.0f);
    camera = MainCamera(*scene());
    EnableIf(camera.follow, true);
    GustOfWind(*this);
}

void DI_Player::OnCompleteIron() {
    CameraRig camera = MainCamera(*scene());
    // Both scripts are stopped before the reset begins, since they would otherwise compete with it
    // for the camera.
    EnableIf(camera.lookAt, false);
    EnableIf(camera.follow, false);
    StartSequence(ResetCameraRotation());
}

engine::Sequence DI_Player::ResetCameraRotation() {
    CameraRig camera = MainCamera(*scene());
    if (camera.object == nullptr) co_return;
    // Held as a handle across the frames, so that a camera removed during the turn ends the
    // sequence.
    Object cameraObject(camera.object);
    Vec3 r = camera.object->transform().eulerAngles();
    if (r.x > 180.0f) r.x -= 360.0f;  // a pitch of 350 is 10 degrees up, not 350 down
    // The yaw is kept as it is, and any roll is taken out along with the change of pitch.
    const Vec3 target(kShopPitch, r.y, 0.0f);
    for (float t = 0.0f; t < 1.0f;) {
        // Four units a second, so the turn takes a quarter of a second.
        t += 4.0f * time().deltaTime;
        if (!cameraObject) co_return;
        cameraObject->transform().set_eulerAngles(engine::Lerp(r, target, t));
        co_await engine::NextFrame();
    }
    // The animator comes back only after the turn, so that the two do not both steer the camera.
    if (cameraObject) EnableIf(cameraObject->GetComponent<engine::Animator>(), true);
}

void DI_Player::MoveIroningToFinish() {
    TurnAround(*this);
    SetActiveIf(iron, false);
    Play(env.Get(), kEnvIronToFinish);
    StartSequence(MoveToReveal());
}

// ---------------------------------------------------------------------------------------------
// Spraying and stickers.

engine::Sequence DI_Player::MoveIronToSpray() {
    SetActiveIf(iron, false);
    SetActiveIf(paintMask, true);
    TurnAround(*this);
    Play(env.Get(), kEnvIronToSpray);
    Play(MainCamera(*scene()).object, kCameraIroningToSpray);
    for (Move move{transform().position(), kStencilSpray, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
    // The sprayers appear and the stencil slides in only after the move, so the player cannot
    // start on a garment still under way.
    SetActiveIf(sprayPainters, true);
    SlideStencil(*this, 0.0f);
}

engine::Sequence DI_Player::MoveIroningToSticker() {
    SetActiveIf(iron, false);
    SetActiveIf(paintMask, false);
    TurnAround(*this);
    // The sticker station borrows the environment and camera states of the spray station. What
    // differs is the place, half a unit lower and one further along z, the mask, which is off, and
    // the tools.
    Play(env.Get(), kEnvIronToSpray);
    Play(MainCamera(*scene()).object, kCameraIroningToSpray);
    for (Move move{transform().position(), kStickersAfterIroning, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
    SlideStencil(*this, 0.0f);
    SetActiveIf(stickers, true);
}

engine::Sequence DI_Player::MoveToSpraying() {
    SetActiveIf(iron, false);
    SetActiveIf(paintMask, true);
    SetActiveIf(stickers, false);
    // The lift out of the dye runs alongside the move to the station, and the two make one path:
    // the move sets out from wherever the lift has brought the garment so far. (Two moves each
    // writing the position would show only the later one, and then jump when the lift ends.)
    std::optional<Move> lift = LiftOutOfDye(transform().position());
    // A garment out of the dye is turned at once; one that needs lifting is turned when its lift
    // ends, as in MoveFromBucket.
    if (!lift) TurnAround(*this);
    for (Move move{transform().position(), kStencilSpray, 1.0f}; move.Running();) {
        const float dt = time().deltaTime;
        if (lift) {
            lift->Step(dt);
            // From y = 0, a quarter of a second in, the lift is at t = 0.5 and y = 1.41, and the
            // move at t = 0.25 adds 0.38 of the remaining 1.09, giving about 1.83. As the lift
            // reaches its end its last position stays as the start, so nothing jumps when it is
            // dropped.
            move.start = lift->Position();
            if (!lift->Running()) {
                lift.reset();
                TurnAround(*this);
            }
        }
        move.Advance(transform(), dt);
        co_await engine::NextFrame();
    }
    // Here the environment changes after the garment has arrived, and the camera a second later;
    // the tools come last.
    Play(env.Get(), kEnvDyeToSpray);
    co_await engine::WaitSeconds(1.0f);
    Play(MainCamera(*scene()).object, kCameraIroningToSpray);
    SetActiveIf(sprayPainters, true);
    SlideStencil(*this, 0.0f);
}

// Leaves the sprayers, mask and stencil as they are: putting them away is the work of EndStencil.
engine::Sequence DI_Player::MoveSprayToFinish() {
    co_await engine::WaitSeconds(0.5f);
    Play(env.Get(), kEnvSprayToFinish);
    Play(MainCamera(*scene()).object, kCameraPaintingToFinish);
    co_await engine::WaitSeconds(0.5f);
    GustOfWind(*this);
    StartSequence(MoveToReveal());
}

// The garment stays where it was sprayed; the tools are swapped around it after half a second.
engine::Sequence DI_Player::MoveSprayToStcker() {
    co_await engine::WaitSeconds(0.5f);
    SetActiveIf(sprayPainters, false);
    SetActiveIf(stickers, true);
    SetActiveIf(paintMask, false);
}

engine::Sequence DI_Player::MoveToSprayFree() {
    if (sprayPainters) {
        SetActiveIf(sprayPainters, true);
        Vec3 p = sprayPainters->transform().position();
        // Only the depth changes, so the sprayers keep the x and y they were placed with.
        p.z = 4.0f;
        sprayPainters->transform().set_position(p);
    }
    PrepareForPainting(*this);
    SetActiveIf(paintMask, false);
    for (Move move{transform().position(), kFreehand, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
}

engine::Sequence DI_Player::EndSprayFree() {
    SetActiveIf(sprayPainters, false);
    TurnAround(*this);
    SpawnStars();
    // Matches the half second of the turn above, so the move to the finish starts with the garment
    // facing front. This way skips MoveToReveal, which is why the stars are spawned here.
    co_await engine::WaitSeconds(0.5f);
    StartSequence(MoveToFinish());
}

// Can follow a station that has already put its tools away, as EndStickers does: SetActiveIf does
// nothing for tools that are off.
void DI_Player::EndStencil() {
    SlideStencil(*this, -15.0f);
    SetActiveIf(sprayPainters, false);
    SetActiveIf(paintMask, false);
    SetIroning(*this, 0);
}

engine::Sequence DI_Player::MoveToSticker() {
    SetActiveIf(sprayPainters, false);
    SetActiveIf(stickers, true);
    PrepareForPainting(*this);
    SetActiveIf(paintMask, false);
    for (Move move{transform().position(), kFreehand, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
}

void DI_Player::EndStickers() {
    SetActiveIf(stickers, false);
    EndStencil();
    Play(env.Get(), kEnvSprayToFinish);
    Play(MainCamera(*scene()).object, kCameraPaintingToFinish);
    StartSequence(MoveToReveal());
}

engine::Sequence DI_Player::EndStickerFree() {
    SetActiveIf(stickers, false);
    TurnAround(*this);
    SpawnStars();
    co_await engine::WaitSeconds(0.5f);
    StartSequence(MoveToFinish());
}

// ---------------------------------------------------------------------------------------------
// The reveal and the finish.

engine::Sequence DI_Player::MoveToReveal() {
    if (audioManager) audioManager->PlayEffect(audioManager->levelCompleteClip, 1.0f);
    if (meshObj)
        if (auto* rotator = meshObj->GetComponent<ObjectRotatorScript>()) {
            // The rotator goes off before the straightening starts. That works on the mesh's own
            // rotation and local position and is upright after half a second, while the garment
            // needs two thirds of a second to arrive, so the stars find it straight.
            rotator->set_enabled(false);
            StartSequence(RotateObjectToOrigin());
        }
    for (Move move{transform().position(), kReveal, 1.5f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(0.2f);
    SpawnStars();
    co_await engine::WaitSeconds(0.5f);
    StartSequence(MoveToFinish());
}

namespace {

// The camera comes to the finish with the garment, eased as the garment is, from wherever the last
// station left it (a station's own camera move, still playing, gives way) to `view`.
engine::Sequence MoveCameraToView(DI_Player& garment, engine::Handle<SceneObject> view, float rate) {
    // Without a main camera or a view the camera is left entirely alone, its animator included.
    // Otherwise the animator and both scripts go off and this sequence does not switch them on
    // again, so the camera stays at the view.
    const CameraRig rig = MainCamera(*garment.scene());
    if (rig.object == nullptr || !view) co_return;
    EnableIf(rig.animator, false);
    EnableIf(rig.lookAt, false);
    EnableIf(rig.follow, false);
    engine::Handle<SceneObject> camera(rig.object);
    const Vec3 from = camera->transform().position();
    const engine::Quat fromRotation = camera->transform().rotation();
    for (float t = 0.0f; t < 1.0f && camera && view;) {
        t += rate * garment.time().deltaTime;
        // The same sine as in Move. MoveToFinish passes the rate of its own move, so camera and
        // garment slow down and arrive together.
        const float k = engine::Clamp01(std::sin(t * 90.0f * engine::kDeg2Rad));
        // The view is read afresh in each frame, so the camera still ends at it if it moves
        // meanwhile.
        camera->transform().set_position(from + (view->transform().position() - from) * k);
        camera->transform().set_rotation(engine::Slerp(fromRotation, view->transform().rotation(), k));
        co_await engine::NextFrame();
    }
}

}  // namespace

engine::Sequence DI_Player::MoveToFinish() {
    if (finishView) StartSequence(MoveCameraToView(*this, finishView, 1.0f));
    for (Move move{transform().position(), kFinish, 1.0f}; move.Running();) {
        move.Advance(transform(), time().deltaTime);
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(0.3f);
    StartRevolving();
}

// The check keeps a repeated call from adding a second rotator. MoveToFold later looks for this
// component to stop the display.
void DI_Player::StartRevolving() {
    // The finished garment revolves on display about its own middle.
    if (GetComponent<ObjectRotatorScript>() == nullptr) gameObject().AddComponent<ObjectRotatorScript>();
}

// ---------------------------------------------------------------------------------------------
// The sale.

engine::Sequence DI_Player::MoveToFold() {
    // Stopped before the angles are read below, so that the straightening starts from a pose that
    // no longer changes.
    if (auto* rotator = GetComponent<ObjectRotatorScript>())
        rotator->set_enabled(false);
    else
        engine::LogWarning(kLog, "the garment is sold without having revolved at the finish");
    const Vec3 s = transform().position();
    const Vec3 e = transform().eulerAngles();
    // The bag has to be in the scene before the folding, whose last step looks it up by its tag.
    if (bag) scene()->Instantiate(*bag);
    // Angles within about 0.00001 degrees of zero count as straight, and folding is allowed
    // without the second of straightening.
    if (glm::dot(e, e) < 1e-10f) {
        canFold = true;
        co_return;
    }
    // Straightened in a third of a second, centred in half a second.
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        transform().set_eulerAngles(e + (Vec3(0.0f) - e) * engine::Clamp01(3.0f * t));
        Vec3 p = transform().position();
        p.x = engine::Lerp(s.x, 0.0f, 2.0f * t);
        transform().set_position(p);
        co_await engine::NextFrame();
    }
    // Set last, because FoldObject takes the position at its start as the base of its own move.
    canFold = true;
}

// One tap's worth of folding, a quarter of a second long. `fold` picks the step: 0 sideways, 1
// upwards, 2 into the bag, which also leads to the sale.
engine::Sequence DI_Player::FoldObject(int fold) {
    const Vec3 s = transform().position();
    if (hapticManager) hapticManager->PlayTransient(1.0f, 1.0f);
    if (audioManager) audioManager->PlayEffect(audioManager->dipOutClip, 0.2f);
    const Vec3 inBag(s.x, 1.0f, s.z);
    for (float t = 0.0f; t < 1.0f;) {
        t += 4.0f * time().deltaTime;
        switch (fold) {
            case 0:  // sideways, one unit to the right
                // `t` may end a little above 1; the shader clamps the fold to 0..1, so the half
                // does not swing too far.
                if (baseMat) baseMat->SetFloat(shop_shading::kSidewaysFold, t);
                transform().set_position(s + engine::kRight * engine::Clamp01(t));
                break;
            case 1:
                if (baseMat) baseMat->SetFloat(shop_shading::kUpwardFold, t);
                break;
            case 2:  // into the bag
                transform().set_position(engine::Lerp(s, inBag, t));
                if (engine::Animator* bagAnimator = AnimatorOf(scene()->FindWithTag("Bag")))
                    bagAnimator->Play(kBagEnd, 0, engine::Animator::kContinue);
                break;
            default:  // the garment is folded up: later taps only run out their time
                break;
        }
        co_await engine::NextFrame();
    }
    // The earlier folds end here and leave `canFold` as it was, so the next tap can carry on.
    if (fold != 2) co_return;
    SpawnStars();  // no haptic of its own: folding is still allowed here
    if (audioManager) audioManager->PlayGameplay(audioManager->starBurstClip, 0.5f, 1.0f, false);
    if (hapticManager) StartSequence(hapticManager->PlayContinuous(0.5f, 1.0f, 0.25f, false));
    StartSequence(ProductSold());
    canFold = false;
}

engine::Sequence DI_Player::PutObjectToBag() {
    co_await engine::WaitSeconds(1.0f);
    const Vec3 s = transform().position();
    const Vec3 inBag(s.x, 1.0f, s.z);
    for (float t = 0.0f; t < 1.0f;) {
        t += 4.0f * time().deltaTime;
        transform().set_position(engine::Lerp(s, inBag, t));
        // Bagged without folding, the garment is narrowed instead: half its width and depth at
        // full height. The scale starts from 1, whatever it was before.
        transform().set_localScale(engine::Lerp(Vec3(1.0f), Vec3(0.5f, 1.0f, 0.5f), t));
        if (engine::Animator* bagAnimator = AnimatorOf(scene()->FindWithTag("Bag")))
            bagAnimator->Play(kBagEnd, 0, engine::Animator::kContinue);
        co_await engine::NextFrame();
    }
    SpawnStars();
    StartSequence(ProductSold());
}

engine::Sequence DI_Player::ProductSold() {
    // The bagging and the closing fold both end here; the garment is sold only once.
    if (sold_) co_return;
    // Set before the first wait, so a second call that comes during the waits below already finds
    // the garment sold.
    sold_ = true;
    if (ui && ui->levelCompleteText) ui->levelCompleteText->gameObject().SetActive(false);
    // Only the drawing stops. The object has to stay, since the rest of this sequence runs on it.
    if (meshObj)
        if (auto* renderer = meshObj->GetComponent<engine::Renderer>()) renderer->enabled = false;
    if (manager && manager->moneySpray) manager->moneySpray->Play();
    if (hapticManager) hapticManager->PlayMoneyShower();
    if (audioManager) audioManager->PlayEffect(audioManager->soldClip, 0.5f);
    if (manager && manager->soldStamp) manager->soldStamp->SetActive(true);
    // A claimed VIP adds half a second, so the unlockable and the money follow after 2.5 seconds
    // instead of 2.
    if (manager && manager->vipClaimed) {
        co_await engine::WaitSeconds(0.5f);
        if (manager && manager->confettiSpray) manager->confettiSpray->Play();
    }
    co_await engine::WaitSeconds(2.0f);
    // The manager is tested again after each wait, as it may have gone meanwhile. Without one the
    // sale pays 0; otherwise the fraction is dropped, so a score of 12.9 pays 12.
    if (manager) StartSequence(manager->ActivateUnlockable());
    if (ui) StartSequence(ui->UpdateTotalMoney(engine::TruncateToInt(manager ? manager->finalScore : 0.0f)));
}
