#include "scenes/WeighingScene.h"

#include "behaviours/CameraControllerRig.h"
#include "minigames/GrabObjectToMove.h"
#include "minigames/WM_Beam.h"
#include "minigames/WM_HeldItemFocus.h"
#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "minigames/WM_UI.h"
#include "platform/render/Camera.h"
#include "scenes/HudArt.h"
#include "scenes/art/Palette.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Scale.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr Color kBackground{0.78f, 0.86f, 0.92f, 1.0f};
constexpr Color kMeterBack{0.12f, 0.1f, 0.22f, 0.85f};
constexpr Color kWeighGreen{0.25f, 0.7f, 0.4f, 1.0f};
constexpr float kPanMass = 200.0f;   // heavy: what lands on a pan barely nudges it; the beam moves it
constexpr float kCameraBack = 11.5f;  // the rig stands this far in front of what it frames,
constexpr float kCameraRise = 0.6f;   // a little above it,
constexpr float kCameraPitch = 12.0f; // looking down onto the trays and the shelves below
constexpr size_t kItemsPerBoard = 5;
constexpr float kItemSpacing = 1.5f;

// Every code-made model is vertex-coloured over one white material.
struct Looks {
    std::shared_ptr<engine::Material> props = kit::MakeMaterial("WeighingProps", Color::White(), 0.35f);
};

void BuildShelves(engine::Scene& scene, const Looks& looks) {
    const models::ShelfMeasures& m = models::Shelves();
    auto& shelves = kit::MeshObject(scene, nullptr, "Shelves", models::ShelfMesh(), looks.props, Vec3(0.0f));
    const float depth = m.back - m.front, middle = 0.5f * (m.back + m.front);
    for (float top : m.boards) kit::AddBox(shelves, {0, top - 0.5f * m.thickness, middle}, {m.width, m.thickness, depth});
    const float bottom = m.boards[2] - m.thickness, height = 12.0f;  // the posts keep thrown items on the shelves
    for (float side : {-1.0f, 1.0f})
        kit::AddBox(shelves, {side * 0.5f * (m.width + 0.2f), bottom + 0.5f * height, middle}, {0.2f, height, depth});
}

// A pan on vertical travel: the tray with its rim, the zone above it where items rest, its scaler.
WM_Scaler& BuildPan(engine::Scene& scene, SceneObject& housing, const char* name, float side, const Looks& looks) {
    const models::BalanceMeasures& m = models::Balance();
    auto& pan = kit::MeshObject(scene, &housing, name, models::Pan(), looks.props, {side * m.panSpacing, m.panLevel, 0});
    auto& body = kit::DynamicBody(pan, {.mass = kPanMass, .useGravity = false, .freezeRotation = true});
    body.set_constraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotation);
    const float r = m.panRadius;
    // One flat box: the items never turn, so nothing rolls off, and a single shape keeps resting
    // contacts steady (a tray of several boxes drops an item's contact for a step now and then).
    kit::AddBox(pan, {0, -0.5f * m.trayThickness, 0}, {2 * r, m.trayThickness, 2 * r});
    auto& zone = kit::PlacedObject(scene, &pan, std::string(name) + "Zone", Vec3(0.0f));
    kit::AddTriggerBox(zone, {0, 0.75f, 0}, {2 * r - 0.1f, 1.5f, 2 * r});
    return pan.AddComponent<WM_Scaler>();
}

// One item: its model, a collider around it, a body that moves only in the shelves' plane, and
// the finger's grab (the reference weight is not for taking).
SceneObject& BuildItem(engine::Scene& scene, const std::string& name, float mass, models::ItemShape shape,
                       const Vec3& at, bool grabbable, const Looks& looks) {
    auto& item = kit::MeshObject(scene, nullptr, name, models::ItemMesh(shape, mass), looks.props, at);
    item.set_tag("Obstacle");
    const Vec3 e = models::ItemExtent(shape, mass);
    if (models::ItemIsRound(shape))
        kit::AddSphere(item, {0, 0.5f * e.y, 0}, 0.5f * e.x);
    else
        kit::AddBox(item, {0, 0.5f * e.y, 0}, e);
    auto& body = kit::DynamicBody(item, {.mass = mass, .angularDrag = 0.5f, .freezeRotation = true});
    body.set_constraints(engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotation);
    if (grabbable) {
        auto& grab = item.AddComponent<GrabObjectToMove>();
        grab.yAxis = true;   // the finger lifts items up to the pans...
        grab.zAxis = false;  // ...in the shelves' plane
    }
    return item;
}

WM_ScalesText& BuildBalance(engine::Scene& scene, WeighingSet& set, const WeighingLevel& level, const GameAssets& assets,
                            const Looks& looks) {
    const models::BalanceMeasures& m = models::Balance();
    auto& housing = kit::MeshObject(scene, nullptr, "Scale", models::BalanceHousing(), looks.props, Vec3(0.0f));
    kit::AddBox(housing, {0, 0.5f * m.housingTop, 0}, {m.housingWidth, m.housingTop, m.housingDepth});
    set.left = &BuildPan(scene, housing, "leftPan", -1.0f, looks);
    set.right = &BuildPan(scene, housing, "rightPan", 1.0f, looks);
    auto* leftBody = set.left->GetComponent<engine::Rigidbody>();
    auto* rightBody = set.right->GetComponent<engine::Rigidbody>();
    auto& beam = housing.AddComponent<WM_Beam>();
    beam.leftPan = leftBody;
    beam.rightPan = rightBody;
    beam.travel = m.travel;
    set.beam = &beam;
    auto& needle = kit::MeshObject(scene, &housing, "needle", models::Needle(), looks.props, models::DialCentre());
    auto& scale = housing.AddComponent<WM_ScalesText>();
    scale.weighLeftRb = leftBody;
    scale.weighRightRb = rightBody;
    scale.pointer = needle;
    scale.pointerCurve = assets.animations.FindCurve("NeedleSwing");
    scale.targetWeight = level.targetWeight;
    set.scale = &scale;
    // The fixed reference of the target on the right pan.
    const Vec3 onRight = set.right->transform().position() + Vec3(0, 0.01f, 0);
    set.reference = &BuildItem(scene, "Reference", level.targetWeight / WM_Scaler::kWeightPerMass,
                               models::ItemShape::Weight, onRight, false, looks);
    return scale;
}

void BuildCamera(engine::Scene& scene, WeighingSet& set) {
    auto& rigObject = kit::PlacedObject(scene, nullptr, "CameraRig", Vec3(0.0f));
    auto& camera = kit::PlacedObject(scene, &rigObject, "Main Camera", Vec3(0.0f), {kCameraPitch, 0, 0});
    camera.set_tag("MainCamera");
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kBackground;
    auto& rig = rigObject.AddComponent<CameraControllerRig>();
    rig.playerStartCamOffsetY = kCameraRise;
    rig.playerStartCamOffsetZ = kCameraBack;
    // Framed: the two pans, and the held item while there is one.
    auto& holder = kit::PlacedObject(scene, nullptr, "heldItem", Vec3(0.0f));
    auto& focus = kit::PlacedObject(scene, &holder, "heldItemFocus", Vec3(0.0f));
    focus.SetActive(false);
    auto& follow = holder.AddComponent<WM_HeldItemFocus>();
    follow.focus = focus;
    for (SceneObject* item : set.items)
        if (auto* grab = item->GetComponent<GrabObjectToMove>()) follow.items.emplace_back(*grab);
    rig.targets = {engine::Handle<SceneObject>(set.left->gameObject()),
                   engine::Handle<SceneObject>(set.right->gameObject()), engine::Handle<SceneObject>(focus)};
    // Start where the rig heads, so the level opens on the scale instead of sweeping to it.
    const float panY = models::Balance().panLevel;
    rigObject.transform().set_position({0, panY + kCameraRise, -kCameraBack});
    cam.fieldOfView = CameraControllerRig::kBaseFieldOfView + rig.minZoomSize;
    set.cameraRig = &rig;
}

// The meter ring and the "WEIGH" button along the bottom of the HUD, and the target at the top.
void BuildWeighingHud(engine::Scene& scene, const ControlRig& rig, WeighingSet& set, const WeighingLevel& level,
                      const GameAssets& assets) {
    using namespace hud;
    auto& ui = *rig.ui->GetComponent<UIController>();
    SceneObject& hudPanel = *ui.hudPanel;
    if (ui.guideBtn) ui.guideBtn->SetActive(false);  // there is no design to guide by here
    std::string target = "BALANCE ";
    target += Grams(level.targetWeight);
    Label(scene, hudPanel, "targetTxt", target.c_str(), 64, {0.5f, 1.0f}, {0, -230});

    // The meter's animations shake and swell it about its own place: they move a child of the slot.
    auto& slot = scene.CreateObject("weighMeterSlot", &hudPanel);
    Place(slot, {0.5f, 0.0f}, {-230, 250}, {230, 230});
    auto& meterObject = scene.CreateObject("weighMeter", &slot);
    Place(meterObject, {0.5f, 0.5f}, {0, 0}, {230, 230});
    Animate(meterObject, assets, "WM_WeighMeter");
    Picture(scene, meterObject, "weighMeterBack", hudart::Disc(kMeterBack), {0.5f, 0.5f}, {0, 0}, {230, 230});
    auto& ring = Picture(scene, meterObject, "fillRingL", hudart::Disc(Color::White()), {0.5f, 0.5f}, {0, 0}, {210, 210});
    auto& ringImage = *ring.GetComponent<engine::Image>();
    ringImage.type = engine::ImageType::Filled;
    ringImage.fillMethod = engine::FillMethod::Radial360;
    ringImage.set_fillAmount(0.0f);
    ringImage.color = level.neutralColor;
    Picture(scene, meterObject, "weighMeterHole", hudart::Disc(kMeterBack), {0.5f, 0.5f}, {0, 0}, {140, 140});

    auto& meter = rig.ui->AddComponent<WM_UI>();
    meter.fillRingL = ringImage;
    meter.neutralClr = level.neutralColor;
    meter.failClr = level.failColor;
    meter.winClr = level.winColor;
    set.meter = &meter;
    auto& weigh = TapButton(scene, hudPanel, "weighBtn", meter, &WM_UI::OnWeighButton, {0.5f, 0.0f}, {170, 250},
                            {380, 150}, kWeighGreen);
    Label(scene, weigh, "weighLabel", "WEIGH", 72, {0.5f, 0.5f}, {0, 0});

    // The level-complete panel: the weighing's line and stars on a sheet of their own (the scale
    // stands right under them), and the way on.
    if (ui.incomeMoneyTxt) ui.incomeMoneyTxt->gameObject().SetActive(false);
    auto& sheet = scene.CreateObject("completeSheet", ui.levelCompletePanel.Get());
    Place(sheet, {0.5f, 1.0f}, {0, -390}, {900, 480});
    sheet.AddComponent<engine::Image>().color = art::kEndSheet;
    sheet.transform().SetAsFirstSibling();  // behind the line and the stars
    auto& gc = *rig.gameController->GetComponent<GameController>();
    auto& next = TapButton(scene, *ui.levelCompletePanel, "nextBtn", gc, &GameController::OnNextButton, {0.5f, 0.25f},
                           {0, 0}, {520, 170}, kWeighGreen);
    Label(scene, next, "nextLabel", "NEXT", 80, {0.5f, 0.5f}, {0, 0});
}

}  // namespace

Vec3 WeighingItemHome(size_t index, size_t count) {
    const models::ShelfMeasures& m = models::Shelves();
    const size_t board = 1 + index / kItemsPerBoard;
    if (board <= 2) {
        const size_t onBoard = std::min(kItemsPerBoard, count - (board - 1) * kItemsPerBoard);
        return {kit::RowOffset(index % kItemsPerBoard, onBoard, kItemSpacing), m.boards[board], 0.0f};
    }
    // Past ten, the ends of the top board, outside the pans.
    const float side = (index % 2 == 0) ? -1.0f : 1.0f;
    return {side * (0.5f * m.width - 0.45f), m.boards[0], 0.0f};
}

WeighingSet BuildWeighingScene(engine::Scene& scene, const ControlRig& rig, const WeighingLevel& level,
                               const GameAssets& assets) {
    WeighingSet set;
    const Looks looks;
    BuildShelves(scene, looks);
    BuildBalance(scene, set, level, assets, looks);
    for (size_t i = 0; i < level.items.size(); ++i) {
        const WeighingItem& item = level.items[i];
        set.items.push_back(
            &BuildItem(scene, item.name, item.mass, item.model, WeighingItemHome(i, level.items.size()), true, looks));
    }
    BuildCamera(scene, set);
    BuildWeighingHud(scene, rig, set, level, assets);
    return set;
}
