// The garment of a dye-shop level: the object the player drags into the dye buckets.
//
// Dyeing (DI_Player.cpp): while the garment is in a bucket (its trigger volume touching one tagged
// "Respawn"), its drag is slowed and confined to the bucket's dipping channel, it narrows as it
// sinks, and every physics step in which it rises the rest-pose vertices below the dye surface
// take the bucket's colour and the dip is recorded as a band of the design. Leaving a bucket
// reports the match to the manager, which moves the progress bar.
//
// Journey (DI_Player_journey.cpp): the moves between the stations that the manager asks for, the
// tools switched on and off on the way, the camera's and the environment's transitions, the
// reveal, the finish, and the sale: fold, bag, sold.
//
// The garment object carries this behaviour, a DragMouseToMove and a collider; its visible mesh
// is the child `meshObj` (renderer, optional cloth, optional animator with the bool "isDipped").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dyeshop/DI_Dye.h"
#include "platform/Engine.h"
#include "tools/DragMouseToMove.h"  // callers steer the garment's drag through `drag`

class BonusManager;
class DI_Manager;
class UIController;
class TnD_HapticManager;
class TnD_AudioManager;
class TnD_UI;
namespace engine {
class Cloth;
class Collider;
class Material;
class Mesh;
class ParticleSystem;
class PaintCounter;
class SkinnedMeshRenderer;
class Texture;
}  // namespace engine

class DI_Player final : public engine::Behaviour {
    ENGINE_COMPONENT(DI_Player)
public:
    using Object = engine::Handle<engine::SceneObject>;
    using Template = std::shared_ptr<engine::SceneObject>;

    // Mesh settings.
    Object meshObj;
    std::shared_ptr<engine::Mesh> mesh;
    bool isFoldable = true;
    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> skins;
    std::vector<engine::Vec3> vertices;  // rest pose in mesh space, copied once on creation
    std::shared_ptr<engine::Material> baseMat;
    engine::Color baseColor;
    std::vector<engine::Color> colors;  // one per vertex: RGB shown, alpha = dye coverage
    engine::Color lastClr;
    float lastDyePercentage = 0.0f;
    engine::Handle<UIController> ui;
    engine::Handle<TnD_UI> tndui;
    engine::Handle<DragMouseToMove> drag;
    engine::Handle<engine::Cloth> cloth;
    engine::Handle<DI_Manager> manager;
    engine::Handle<TnD_HapticManager> hapticManager;
    engine::Handle<TnD_AudioManager> audioManager;
    Object env;
    // Where the main camera stands to show the finished garment revolving below the level-complete
    // panel's match and stars (scene data). Without one the camera stays where the last station
    // left it.
    Object finishView;
    float dipSensitivity = 1.2f;
    float prevY = 0.0f;
    float curY = 0.0f;
    float lastMaxY = 100.0f;
    float xClampVal = 0.0f;
    float yDipVal = 0.0f;
    float initialXScale = 1.0f;
    float initialYScale = 1.0f;
    float initialZPos = 0.0f;
    bool colored = false;
    bool inMargin = false;
    bool dippedIn = false;

    // Clamp settings.
    float borderThreshold = 2.0f;
    float borderUpthrust = -0.15f;
    float yClampVal = -10.0f;

    // Particle settings.
    engine::Handle<engine::ParticleSystem> drops;
    std::shared_ptr<engine::Material> dropsMat;
    engine::Handle<engine::ParticleSystem> ripple;
    Template splatter;  // a particle emitter and a decal painter
    Template stars;

    // Dipping settings.
    bool isAutoRotate = false;
    std::shared_ptr<engine::Texture> guideMap;
    float initTurnRate = 1.0f;
    float startYPos = 0.0f;

    // Stencil, ironing and sticker settings.
    Object sprayPainters;
    Object stencil;
    Object paintMask;
    Object iron;
    Object stickers;

    // Fold settings.
    Template bag;
    int foldCount = 0;
    bool canFold = false;

    // The design and the bands dyed so far (at least as many entries as the design).
    DyeDesign designatedColors;
    DyeDesign usedColors;
    engine::Handle<engine::PaintCounter> ironingCounter;
    engine::Handle<engine::PaintCounter> sprayCounter;
    engine::Handle<engine::PaintCounter> stickerCounter;

    // Haptic settings.
    float hapticTimer = 0.0f;
    float hapticWaitingTime = 0.5f;
    float camFOV = 60.0f;
    Object refPoint;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Dyeing.
    float ValidateMatch() const;
    void OnFinishDipping();
    void DisplayGuide();
    // The guide button: shows the guide, or hides it when it shows.
    void ToggleGuide();
    void SpawnStars();
    // Lightens the vertex colours inside the sponge's bounds and sets the coverage between bands.
    void BlendColors(const engine::Collider& col);
    // Colours the vertices below the surface with `clr` and records the dip while rising.
    void ColorObject(const engine::Color& clr);

    // Journey between the stations.
    void CheckObjectRotation();
    engine::Sequence MoveToIroning();
    void OnCompleteIron();
    void MoveIroningToFinish();
    engine::Sequence MoveIronToSpray();
    engine::Sequence MoveIroningToSticker();
    engine::Sequence MoveToSpraying();
    engine::Sequence MoveSprayToFinish();
    engine::Sequence MoveSprayToStcker();
    engine::Sequence MoveToSprayFree();
    engine::Sequence EndSprayFree();
    void EndStencil();
    engine::Sequence MoveToSticker();
    void EndStickers();
    engine::Sequence EndStickerFree();
    engine::Sequence MoveToReveal();
    engine::Sequence MoveToFinish();
    void StartRevolving();
    engine::Sequence MoveFromBucket();
    engine::Sequence ResetCameraRotation();
    engine::Sequence RotateObjectToOrigin();
    engine::Sequence RotateAround(Object target, engine::Vec3 point, engine::Vec3 axis, float angle, float duration);
    void FlipObject();

    // The sale.
    engine::Sequence MoveToFold();
    engine::Sequence PutObjectToBag();
    engine::Sequence FoldObject(int fold);
    // Hides the garment in its bag and hands the sale over to the money count-up. A sale completes
    // once: the bagging and the closing fold both end here, and whichever comes second does nothing.
    engine::Sequence ProductSold();
    bool sold() const { return sold_; }

    // The manager's report of the garment's last dip out of a bucket (UpdateDyeProgress), while it
    // runs; a bonus series waits for it before the next garment counts its value from zero.
    engine::SequenceId dyeReport = 0;
    // The bonus series on the manager's object, when this level is one (DI_Player_bonus.cpp).
    BonusManager* Series() const;

    // The environment's transition states.
    static constexpr const char* kEnvDyeToSpray = "TnD_Env_DyeToSpray";
    static constexpr const char* kEnvIronToSpray = "TnD_Env_IronToSpray";
    // The ironing board goes away when ironing was the last station: it stands between the
    // camera and the finish.
    static constexpr const char* kEnvIronToFinish = "TnD_Env_IronToFinish";
    static constexpr const char* kEnvSprayToFinish = "TnD_Env_SprayToFinish";

private:
    // What the buckets ask of the manager and, in a bonus series, of the series
    // (DI_Player_bonus.cpp).
    void ReportDip();
    void ShowSinkingCash();
    // The dipping channel of the bucket whose trigger is `bucket`, for the garment where it is.
    void TakeChannel(const engine::Collider& bucket);
    void CountSeriesDip();
    void HandInWhenOutOfDips();

    bool sold_ = false;
};
