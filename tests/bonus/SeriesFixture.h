// A small bonus series for the manager's tests: the control rig with a BonusManager beside the
// manager, the series HUD (counters, picture, next button, end screen), three buckets on the line
// and one garment template per design: a whole garment (cloth with its handler, drag, dipping box,
// a mesh that dyes) whose single band is (8, the design's colour), so a test sets its match by the
// depth it records: 2 gives exactly 70, 2.1 gives 70.5.
//
// Frames are 0.02 s, the physics step, so every frame runs exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bonus/BonusManager.h"
#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Layout.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"

namespace series_fixture {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

inline const Color kCloth{0.95f, 0.9f, 0.85f, 1.0f};
inline const Color kDesignColours[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.2f, 0.9f, 1}, {0.1f, 0.8f, 0.2f, 1},
                                       {0.9f, 0.8f, 0.1f, 1}, {0.6f, 0.1f, 0.7f, 1}};
constexpr float kBandDepth = 8.0f;
constexpr float kBucketX[3] = {-3.4f, 0.0f, 3.4f};

inline const GameAssets& Assets() {
    static std::shared_ptr<GameAssets> assets = LoadGameAssets(DefaultAssetFolder()).assets;
    return *assets;
}

// A sheet 1 wide hanging 6 down from its collar, in rows every 0.5.
inline std::shared_ptr<engine::Mesh> Sheet() {
    auto mesh = std::make_shared<engine::Mesh>();
    constexpr int rows = 13;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) mesh->vertices.push_back({-0.5f + 0.5f * c, -0.5f * r, 0.0f});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < 2; ++c) {
            const uint32_t a = static_cast<uint32_t>(r * 3 + c), b = a + 1, d = a + 3, e = a + 4;
            mesh->triangles.insert(mesh->triangles.end(), {a, d, b, b, d, e});
        }
    mesh->RecalculateBounds();
    return mesh;
}

// A whole garment of one band, (8, `colour`), kept as a template.
inline std::shared_ptr<SceneObject> GarmentTemplate(engine::Scene& scene, const Color& colour, int index) {
    auto& garment = scene.CreateObject("SeriesGarment" + std::to_string(index));
    garment.set_tag("Player");
    auto& box = garment.AddComponent<engine::BoxCollider>();
    box.set_center({0, 3, 0});
    box.set_size({0.9f, 6, 0.5f});
    garment.AddComponent<DragMouseToMove>();
    auto& meshObj = scene.CreateObject("meshObj", &garment);
    meshObj.transform().set_localPosition({0, 6, 0});
    auto sheet = Sheet();
    meshObj.AddComponent<engine::MeshFilter>().sharedMesh = sheet;
    auto material = std::make_shared<engine::Material>("Garment");
    material->color = kCloth;
    meshObj.AddComponent<engine::MeshRenderer>().sharedMaterials = {material};
    auto& cloth = meshObj.AddComponent<engine::Cloth>(sheet);
    auto pins = cloth.coefficients();
    for (size_t i = 0; i < 3 && i < pins.size(); ++i) pins[i].maxDistance = 0.0f;
    cloth.SetCoefficients(pins);
    meshObj.AddComponent<ClothHandler>();
    auto& player = garment.AddComponent<DI_Player>();
    player.meshObj = meshObj;
    player.designatedColors = {{kBandDepth, colour}};
    player.usedColors = {{0.0f, Color::Clear()}};
    auto tree = garment.CloneTree();
    scene.DestroyImmediate(garment);
    return tree;
}

struct Series {
    BonusManager* bonus = nullptr;
    DI_Manager* manager = nullptr;
    UIController* ui = nullptr;
    SceneObject* receiptHolder = nullptr;
    std::vector<std::shared_ptr<engine::Material>> dyes;  // one per design colour
};

inline engine::Text& Text(engine::Scene& scene, SceneObject& parent, const char* name) {
    auto& object = scene.CreateObject(name, &parent);
    object.AddComponent<engine::UIRect>();
    return object.AddComponent<engine::Text>();
}

inline void BuildSeries(engine::Scene& scene, Series& s, int designs, int dips) {
    const ControlRig rig = BuildControlRig(scene, LevelEntry{}, Assets());
    s.manager = rig.root->GetComponent<DI_Manager>();
    s.manager->isBonus = true;
    s.ui = rig.ui->GetComponent<UIController>();
    testing_support::AddMainCamera(scene, {0, 4, -4});

    auto& bonus = rig.root->AddComponent<BonusManager>();
    bonus.dipsCounter = dips;
    SceneObject& hud = *s.ui->hudBonusPanel;
    bonus.hudBonusPanel = hud;
    bonus.countTxt = Text(scene, hud, "countTxt");
    hud.GetChild(0)->AddComponent<engine::Animator>().SetController(Assets().animations.FindController("BonusTimer"));
    bonus.productCountTxt = Text(scene, hud, "productCountTxt");
    auto& picture = scene.CreateObject("matchImage", &hud);
    bonus.matchImage = picture.AddComponent<engine::Image>();
    auto& next = scene.CreateObject("nextBtn", &hud);
    next.AddComponent<engine::UIRect>();
    auto& button = next.AddComponent<engine::Button>();
    button.AddListener<BonusManager>(bonus, [](BonusManager& b) { b.onCompleteProduct(); });
    bonus.nextBtn = button;
    s.receiptHolder = &scene.CreateObject("receiptHolder", &hud);
    s.manager->receiptPanel = scene.CreateObject("receiptPanel", s.receiptHolder);
    auto& end = scene.CreateObject("endScreenPanel", rig.ui);
    end.SetActive(false);
    bonus.endScreenPanel = end;
    bonus.totalIncomeTxt = Text(scene, end, "totalIncomeTxt");
    bonus.productsCompletedTxt = Text(scene, end, "productsCompletedTxt");

    for (int i = 0; i < 3; ++i) {
        auto& bucket = scene.CreateObject("Bucket" + std::to_string(i));
        bucket.set_tag("Respawn");
        bucket.transform().set_position({kBucketX[i], 0, 10});
        auto& trigger = bucket.AddComponent<engine::BoxCollider>();
        trigger.set_center({0, -5, 1});
        trigger.set_size({1.8f, 10, 4});
        trigger.set_isTrigger(true);
        bucket.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>("Dye")};
        bonus.containers.push_back(bucket);
    }
    for (int d = 0; d < designs; ++d) {
        auto dye = std::make_shared<engine::Material>("Dye" + std::to_string(d));
        dye->color = kDesignColours[d % 5];
        s.dyes.push_back(dye);
        TnD_PlayableObject design;
        design.playableObject = GarmentTemplate(scene, kDesignColours[d % 5], d);
        design.matchImage = engine::Sprite::Create(std::make_shared<engine::Texture>(4, 4), {0, 0, 4, 4});
        // The design's own dye in every bucket, so any bucket dyes it right.
        design.mats = {dye, dye, dye};
        bonus.playableObjects.push_back(design);
    }
    s.bonus = &bonus;
}

// A series world with the test's hands on it.
struct SeriesWorld {
    Series series;
    int designs = 4;
    int dips = 30;
    std::unique_ptr<testing_support::World> world;

    void Open(int designCount = 4, int dipCount = 30) {
        designs = designCount;
        dips = dipCount;
        world = std::make_unique<testing_support::World>(std::vector<std::function<void(engine::Scene&)>>{
            [this](engine::Scene& s) { BuildSeries(s, series, designs, dips); }, [](engine::Scene&) {}});
        Frame();
        series.ui->DeactivateStartPanel();  // the player's first tap brings the series HUD
    }
    BonusManager& bonus() { return *series.bonus; }
    DI_Manager& manager() { return *series.manager; }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->engine().Frame(0.02f);
    }
    void Seconds(float s) { Frame(static_cast<int>(s / 0.02f + 0.5f)); }
    SceneObject* Garment(int index) { return bonus().cachedObjects[static_cast<size_t>(index)].Get(); }
    SceneObject& OnLine() { return *bonus().garmentOnLine(); }
    DI_Player& PlayerOnLine() { return *OnLine().GetComponent<DI_Player>(); }
    // The garment on the line records `depth` in its band, in its own colour.
    void Record(float depth) {
        DI_Player& p = PlayerOnLine();
        p.usedColors[0] = {depth, p.designatedColors[0].dyeColor};
    }
    // Brings the first garment in and lets it settle on the line.
    void ToTheLine() { Seconds(2.1f); }
    void Press() { bonus().nextBtn->Press(); }
    // Hands the garment on the line in and waits until the next one is on the line.
    void HandIn(float depth) {
        if (depth > 0.0f) Record(depth);
        Press();
        Seconds(1.05f);
    }
    // Moves the garment on the line to (x, y), one frame.
    void At(float x, float y) {
        OnLine().transform().set_position({x, y, OnLine().transform().position().z});
        Frame();
    }
    const std::vector<engine::HapticCall>& Haptics() { return world->engine().haptics().Recorder()->Calls(); }
};

struct SeriesTest : ::testing::Test, SeriesWorld {};

}  // namespace series_fixture
