// Setting the stage up, taking pictures, and going back: restore, restart.
#include "cutting/TnD_CuttingManager.h"

#include "behaviours/BezierFollowScript.h"
#include "bonus/TnD_BonusObject.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/CameraPicture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// Where the stand-by copies of the first picture lie, beside the picture itself.
constexpr Vec3 kStandByOffset{0.5f, 0.9f, 0.0f};
// A quarter turn in the picture's plane. UpdateSprite, RestartCutting and resetPreviousFabric all
// use it together with the offset, so a restarted fabric and its hidden copies share one pose.
constexpr Vec3 kStandByAngles{0.0f, 0.0f, 90.0f};
}  // namespace

// A null object, or one without an Animator, is skipped silently, so callers can pass unset scene
// handles such as `env.Get()`.
void TnD_CuttingManager::Play(SceneObject* on, const char* state) {
    if (on == nullptr) return;
    if (auto* animator = on->GetComponent<engine::Animator>()) animator->Play(state);
}

// Returns at once while UpdateSprite runs on: it waits 1.5 s before the picture and 1 s more
// before the scissor follows its path, so cutting can begin about 2.5 s after this call.
void TnD_CuttingManager::InitiateCutting() {
    StartSequence(UpdateSprite(1.5f));
    Play(env.Get(), "TnD_Env_EndDyeing");
}

// Adds only the components that are missing, so it also works on an object that already has some
// of them. The renderer's sprite must be set before the call, because the collider takes its
// outline from it.
void TnD_CuttingManager::MakeSliceable(SceneObject& object) {
    auto& collider = object.GetComponent<engine::PolygonCollider2D>() ? *object.GetComponent<engine::PolygonCollider2D>()
                                                                      : object.AddComponent<engine::PolygonCollider2D>();
    collider.set_isTrigger(true);
    // The outline of the picture: its largest loop.
    if (auto* renderer = object.GetComponent<engine::SpriteRenderer>(); renderer && renderer->sprite) {
        const engine::Polygon2* largest = nullptr;
        // The sign of an area depends on which way round the loop runs, so sizes are compared
        // without it: of two loops measuring -6 and 4, the first wins.
        for (const auto& loop : renderer->sprite->outlines())
            if (!largest || std::fabs(engine::SignedArea(loop)) > std::fabs(engine::SignedArea(*largest))) largest = &loop;
        if (largest) collider.set_points(*largest);
    }
    if (!object.GetComponent<engine::slicing::Sliceable2D>())
        object.AddComponent<engine::slicing::Sliceable2D>().centre = engine::slicing::SliceCentre::ColliderCentre;
    if (!object.GetComponent<engine::slicing::SliceParticles2D>()) object.AddComponent<engine::slicing::SliceParticles2D>();
    object.set_layer(1);
}

// At 100 pixels per unit, the 1242 by 2688 picture becomes a sprite of 12.42 by 26.88 world units,
// pivoted at its centre. Without a camera, a sprite of the same measures is made from a new
// texture, so callers carry on as usual.
std::shared_ptr<engine::Sprite> TnD_CuttingManager::CreateSprite() {
    if (!txtgen_camera) {
        engine::LogWarning("cutting", "there is no picture camera; the fabric picture is empty");
        return engine::Sprite::Create(std::make_shared<engine::Texture>(kPictureWidth, kPictureHeight),
                                      {0, 0, float(kPictureWidth), float(kPictureHeight)}, {0.5f, 0.5f}, kPixelsPerUnit);
    }
    txtgen_camera->clearFlags = engine::CameraClearFlags::Depth;
    auto picture = engine::TakePicture(*txtgen_camera, kPictureWidth, kPictureHeight, 24);
    return engine::Sprite::Create(picture, {0, 0, float(kPictureWidth), float(kPictureHeight)}, {0.5f, 0.5f},
                                  kPixelsPerUnit);
}

// The order matters: the picture is taken first, and only then is the garment it shows destroyed.
// Without `clothSprite` the sequence stops after the wait, leaving the garment, scissor and
// gravity as they were.
engine::Sequence TnD_CuttingManager::UpdateSprite(float delay) {
    if (engine::Camera* main = engine::Camera::main(*scene())) Play(&main->gameObject(), "TnD_Camera_Cutting_1");
    co_await engine::WaitSeconds(delay);
    if (!clothSprite) {
        engine::LogWarning("cutting", "there is no cloth sprite to show the fabric on");
        co_return;
    }
    SceneObject& cloth = clothSprite->gameObject();
    clothSprite->sprite = CreateSprite();
    // Kept for RestartCutting, which builds new fabric from this same picture; the garment is gone
    // by then and cannot be photographed again.
    initialSprite = clothSprite->sprite;
    initialSpritePos = cloth.transform().position();
    MakeSliceable(cloth);
    // Detached before the garment is destroyed, so that a camera hanging under the garment does
    // not go with it; later pictures still need it.
    if (txtgen_camera) txtgen_camera->transform().SetParent(nullptr, true);
    // The garment the picture was taken of: a dye-shop garment, or the bonus garment of a cutting
    // bonus level (which has no dye-shop garment).
    if (auto* garment = scene()->FindObjectOfType<DI_Player>())
        scene()->Destroy(garment->gameObject());
    else if (auto* bonus = scene()->FindObjectOfType<TnD_BonusObject>())
        scene()->Destroy(bonus->gameObject());
    else
        engine::LogWarning("cutting", "the cutting stage began without a garment to take away");
    if (Scissor) Scissor->SetActive(true);
    if (walls) walls->SetActive(true);
    engine().set_gravity({0.0f, 0.0f, 10.0f});  // offcuts fall away from the camera
    Play(&gameObject(), "TnD_CutManager_Start");
    // Children of `originalsHolder` count as the standing fabric: UndoCut destroys them all, and
    // VisitFields reports their number.
    if (originalsHolder) cloth.transform().SetParent(&originalsHolder->transform(), true);
    // Cloned after MakeSliceable and before any cut, so the hidden copy is a whole fabric.
    // resetPreviousFabric clones it again on a restart.
    SceneObject& copy = scene()->Instantiate(cloth, cloth.transform().position(), cloth.transform().rotation());
    copy.transform().set_localEulerAngles(kStandByAngles);
    copy.transform().set_position(initialSpritePos + kStandByOffset);
    copy.set_layer(1);
    copy.set_name("InitialFabric");
    copy.SetActive(false);
    initialFabric = &copy;
    co_await engine::WaitSeconds(1.0f);
    if (Scissor)
        if (auto* follow = Scissor->GetComponent<BezierFollowScript>()) follow->set_enabled(true);
}

// Replaces the current fabric with a new sprite photographed from `backupFabric`. The backup is
// shown only for the picture and hidden again afterwards, so it can be restored more than once.
void TnD_CuttingManager::RestoreLastCut() {
    if (!backupFabric) return;
    // The old fabric has to be gone before the picture is taken below, or it could appear in it.
    if (fabric) scene()->DestroyImmediate(*fabric);
    backupFabric->SetActive(true);
    SceneObject& restored = scene()->CreateObject("RestoredFabric", &gameObject());
    restored.transform().set_position(initialSpritePos);
    // The lift is added to the local position worked out from the world position just set, so
    // these two steps cannot be swapped.
    restored.transform().set_localPosition(restored.transform().localPosition() + Vec3(0.0f, 0.12f, 0.0f));
    restored.set_tag("Fabric");
    restored.AddComponent<engine::SpriteRenderer>().sprite = CreateSprite();  // the camera now sees backupFabric
    MakeSliceable(restored);
    if (originalsHolder) restored.transform().SetParent(&originalsHolder->transform(), true);
    backupFabric->SetActive(false);
}

void TnD_CuttingManager::RestartCutting() {
    if (!canRestart || resetSprite) return;  // once a second, and once per uncut restarted fabric
    if (fabric) scene()->DestroyImmediate(*fabric);
    canRestart = false;
    SceneObject& fresh = scene()->CreateObject("ResetFabric", &gameObject());
    fresh.transform().set_position(initialSpritePos + kStandByOffset);
    fresh.transform().set_localEulerAngles(kStandByAngles);
    fresh.set_tag("Fabric");
    fresh.AddComponent<engine::SpriteRenderer>().sprite = initialSprite;
    MakeSliceable(fresh);
    if (originalsHolder) fresh.transform().SetParent(&originalsHolder->transform(), true);
    // As long as this object exists, further restarts are refused.
    resetSprite = &fresh;
    resetPreviousFabric();
    // With the backup gone, RestoreLastCut does nothing after a restart. The `backups` list is not
    // touched here.
    if (backupFabric) scene()->Destroy(*backupFabric);
    StartSequence(SetCanRestart());
}

// Reopens the gate that RestartCutting closes just before starting this wait.
engine::Sequence TnD_CuttingManager::SetCanRestart() {
    co_await engine::WaitSeconds(1.0f);
    canRestart = true;
}

// Does nothing until UpdateSprite has made `initialFabric`.
void TnD_CuttingManager::resetPreviousFabric() {
    if (!initialFabric) return;
    SceneObject& copy =
        scene()->Instantiate(*initialFabric, initialFabric->transform().position(), initialFabric->transform().rotation());
    copy.transform().set_localEulerAngles(kStandByAngles);
    copy.transform().set_position(initialSpritePos + kStandByOffset);
    // The clone carries the slicing component of its source; without it, this copy cannot be
    // sliced.
    if (auto* sliceable = copy.GetComponent<engine::slicing::Sliceable2D>()) scene()->DestroyImmediate(*sliceable);
    copy.set_layer(1);
    copy.set_name("FabricPrevious");
    copy.SetActive(false);
    previousFabric = &copy;
}

// Acts on the manager's own object, the one on which UpdateSprite plays "TnD_CutManager_Start".
void TnD_CuttingManager::DisableAnimator() {
    if (auto* animator = GetComponent<engine::Animator>()) animator->set_enabled(false);
}
