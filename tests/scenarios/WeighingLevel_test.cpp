// The weighing level (build index 13) played through the real scene with a player's finger: the
// start tap, items carried from the shelves onto the left pan, the scale's reading, the meter and
// the level-complete panel; the two shipped replays of it.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Game.h"
#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "minigames/WM_Beam.h"
#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "minigames/WM_UI.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Layout.h"
#include "scenes/GameAssets.h"
#include "scenes/models/Scale.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

using engine::SceneObject;
using engine::Vec2;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr int kWeighingScene = 13;

class Weighing {
public:
    explicit Weighing(const std::filesystem::path& folder) : w(folder, kWeighingScene), finger(w) {
        w.Step(3);  // the reference is counted in the first physics steps
        scale = w.Find<WM_ScalesText>();
        meter = w.Find<WM_UI>();
        ui = w.Find<UIController>();
    }

    GameWorld w;
    Finger finger;
    WM_ScalesText* scale = nullptr;
    WM_UI* meter = nullptr;
    UIController* ui = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::SceneObject& Item(const char* name) { return *w.scene().Find(name); }

    // Carries the item over the left pan, `across` from its middle, lets go and waits for it to land.
    bool PutOnLeftPan(const char* name, float across) {
        const models::BalanceMeasures& m = models::Balance();
        const float panTop = scale->weighLeftRb->position().y;
        const bool there = finger.DragTo(Item(name), Vec2{-m.panSpacing + across, panTop + 0.5f}, 0.05f);
        finger.Release();
        Seconds(1.5f);
        return there;
    }

    bool Shows(const engine::Color& c) { return meter->fillRingL->color == c; }
};

void WriteReplay(const std::vector<std::string>& lines, const char* name) {
    std::ofstream out(DefaultAssetFolder() / "replays" / name, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good());
}

// The player's way to 225: a 100, the other 100 and a 25 on the left pan; the scale reads each.
std::vector<std::string> PlayTheBalance(Weighing& level) {
    level.finger.Click("startTap");
    EXPECT_TRUE(level.PutOnLeftPan("Weight100", -0.4f));
    EXPECT_FLOAT_EQ(level.scale->resultantWeight, -125.0f);
    EXPECT_TRUE(level.PutOnLeftPan("Weight100B", 0.4f));
    EXPECT_FLOAT_EQ(level.scale->resultantWeight, -25.0f);
    EXPECT_TRUE(level.PutOnLeftPan("Weight25", 0.0f));
    return level.finger.recorded();
}

// Too much at once: the brick alone weighs 250, and the player weighs it anyway.
std::vector<std::string> PlayTheOvershoot(Weighing& level) {
    level.finger.Click("startTap");
    EXPECT_TRUE(level.PutOnLeftPan("Brick", 0.0f));
    level.Seconds(1.0f);
    level.finger.Click("weighBtn");
    return level.finger.recorded();
}

// The level-complete line and stars stand on a sheet drawn behind them, not on the scale: the
// sheet holds both and ends above the pans.
void ExpectTheLineAndStarsOnTheirSheetAboveThePans(Weighing& level) {
    SceneObject& panel = *level.ui->levelCompletePanel;
    SceneObject* sheet = panel.FindChild("completeSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->activeInHierarchy());
    EXPECT_EQ(sheet->transform().GetSiblingIndex(), 0) << "drawn first, behind the line and the stars";
    const engine::PixelRect back = *engine::ScreenRect(*sheet);
    for (SceneObject* shown : {&level.ui->levelCompleteText->gameObject(), panel.FindChild("Stars")}) {
        const engine::PixelRect r = *engine::ScreenRect(*shown);
        EXPECT_TRUE(r.x >= back.x && r.xMax() <= back.xMax() && r.y >= back.y && r.yMax() <= back.yMax())
            << shown->name() << " lies off its sheet";
    }
    const engine::Camera& camera = *level.w.Find<engine::Camera>();
    const float panY = camera.WorldToScreenPoint(level.scale->weighLeftRb->position()).y;
    EXPECT_GT(back.y, panY) << "the sheet covers the pans";
}

}  // namespace

TEST(WeighingLevel, BalancingAtTwoTwentyFiveFillsTheMeterGreenAndOpensThePanelWithThreeStars) {
    TempFolder folder;
    Weighing level(folder.path());
    ASSERT_NE(level.scale, nullptr);
    EXPECT_FLOAT_EQ(level.scale->resultantWeight, -225.0f) << "the reference weighs down the right pan";
    PlayTheBalance(level);
    EXPECT_FLOAT_EQ(level.scale->resultantWeight, 0.0f);
    EXPECT_EQ(level.scale->wmL->addedObjects.size(), 3u);
    EXPECT_NEAR(level.scale->NeedleAngle(), 0.0f, 1e-4f);
    EXPECT_NEAR(level.w.Find<WM_Beam>()->Tilt(), 0.0f, 0.01f) << "balanced pans stand level";
    EXPECT_TRUE(level.meter->isChecking) << "a level needle over a loaded left pan is a weighing";
    level.w.Step(90);
    EXPECT_FLOAT_EQ(level.meter->fillRingL->fillAmount(), 1.0f);
    EXPECT_TRUE(level.Shows(level.meter->winClr));
    ASSERT_TRUE(level.ui->levelCompletePanel->activeSelf());
    EXPECT_FALSE(level.ui->hudPanel->activeSelf());
    EXPECT_EQ(level.ui->levelCompleteText->text, "225g / 225g");
    EXPECT_TRUE(level.ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying("LevelComplete_ThreeStar"));
    ExpectTheLineAndStarsOnTheirSheetAboveThePans(level);
    // At rest nothing jitters: no item, on the pans or the shelves, and no pan moves by a tenth of
    // a millimetre a frame.
    std::vector<engine::SceneObject*> watched = level.w.scene().FindObjectsWithTag("Obstacle");
    watched.push_back(&level.scale->weighLeftRb->gameObject());
    watched.push_back(&level.scale->weighRightRb->gameObject());
    std::vector<engine::Vec3> before;
    for (auto* o : watched) before.push_back(o->transform().position());
    float worst = 0.0f;
    for (int f = 0; f < 60; ++f) {
        level.w.Step();
        for (size_t i = 0; i < watched.size(); ++i) {
            worst = std::max(worst, glm::length(watched[i]->transform().position() - before[i]));
            before[i] = watched[i]->transform().position();
        }
    }
    EXPECT_LT(worst, 1e-4f);
    // The way on, as in every level.
    level.finger.Click("nextBtn");
    level.w.Step(2);
    EXPECT_NE(level.w.sceneIndex(), kWeighingScene);
}

TEST(WeighingLevel, OvershootingAndPressingWeighShowsTheFailColourAndTheMeterDrains) {
    TempFolder folder;
    Weighing level(folder.path());
    PlayTheOvershoot(level);
    EXPECT_FLOAT_EQ(level.scale->resultantWeight, 25.0f);
    EXPECT_GT(level.w.Find<WM_Beam>()->Tilt(), 0.05f) << "the heavier left pan sinks";
    level.Seconds(1.4f);
    EXPECT_TRUE(level.Shows(level.meter->failClr));
    level.Seconds(2.0f);
    EXPECT_FLOAT_EQ(level.meter->fillRingL->fillAmount(), 0.0f);
    EXPECT_TRUE(level.Shows(level.meter->neutralClr));
    EXPECT_FALSE(level.ui->levelCompletePanel->activeSelf());
    // Taking the brick off and weighing the right things still wins.
    level.finger.DragTo(level.Item("Brick"), Vec2{0.0f, -1.2f}, 0.05f);
    level.finger.Release();
    level.Seconds(1.0f);
    level.PutOnLeftPan("Can", -0.35f);
    level.PutOnLeftPan("Apple", 0.4f);
    level.Seconds(3.0f);
    EXPECT_EQ(level.ui->levelCompleteText->text, "225g / 225g");
    EXPECT_TRUE(level.ui->levelCompletePanel->activeSelf());
}

TEST(WeighingLevel, TheShippedReplaysBalanceAndOvershoot) {
    struct Case {
        const char* file;
        float afterLast;  // seconds played after the replay's last line
        bool complete;
        bool fail;
    } cases[] = {{"weighing-balance.jsonl", 4.0f, true, false}, {"weighing-overshoot.jsonl", 1.6f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = LoadReplay(DefaultAssetFolder() / "replays" / c.file);
        ASSERT_TRUE(loaded.replay) << loaded.error;
        TempFolder folder;
        GameConfig config;
        config.saveFolder = folder.path();
        config.startScene = kWeighingScene;
        auto created = CreateGame(config);
        ASSERT_TRUE(created.game) << created.error;
        HeadlessRun run;
        run.frames = loaded.replay->LastFrame() + static_cast<int64_t>(c.afterLast * 60.0f);
        RunHeadless(*created.game, *loaded.replay, run);
        engine::Scene& scene = *created.game->engine->activeScene();
        auto* ui = scene.FindObjectOfType<UIController>();
        auto* meter = scene.FindObjectOfType<WM_UI>();
        EXPECT_EQ(ui->levelCompletePanel->activeSelf(), c.complete);
        EXPECT_EQ(meter->fillRingL->color == meter->failClr, c.fail);
        if (c.complete) {
            EXPECT_EQ(ui->levelCompleteText->text, "225g / 225g");
        }
    }
}

// Writes the shipped replays from the scenarios above, when the scene changes on purpose:
//   dyeshop_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteTheWeighingReplays'
TEST(WeighingLevel, DISABLED_WriteTheWeighingReplays) {
    {
        TempFolder folder;
        Weighing level(folder.path());
        WriteReplay(PlayTheBalance(level), "weighing-balance.jsonl");
    }
    TempFolder folder;
    Weighing level(folder.path());
    WriteReplay(PlayTheOvershoot(level), "weighing-overshoot.jsonl");
}

TEST(WeighingLevel, TheDumpCarriesThePansTheNeedleAndTheMeter) {
    TempFolder folder;
    Weighing level(folder.path());
    level.finger.Click("startTap");
    level.PutOnLeftPan("Apple", 0.0f);
    const auto dump = DumpState(level.w.engine());
    ASSERT_TRUE(dump.contains("weighing"));
    const auto& w = dump["weighing"];
    EXPECT_FLOAT_EQ(w["left"]["totalMass"].get<float>(), 75.0f);
    EXPECT_EQ(w["left"]["itemCount"].get<int>(), 1);
    EXPECT_EQ(w["left"]["items"][0].get<std::string>(), "Apple");
    EXPECT_FLOAT_EQ(w["right"]["totalMass"].get<float>(), 225.0f);
    EXPECT_FLOAT_EQ(w["resultantWeight"].get<float>(), -150.0f);
    EXPECT_FLOAT_EQ(w["previousWeight"].get<float>(), -225.0f);
    EXPECT_NEAR(w["needleAngle"].get<float>(), 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w["meterFill"].get<float>(), 0.0f);
}
