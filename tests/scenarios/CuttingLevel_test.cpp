// The cutting bonus level (build index 10) played through the real scene with a player's finger:
// the shirt dyed in two buckets, the cutting button, the picture that becomes the fabric, the
// scissor held along the pattern (with one cut taken back and made again), the finish, the
// revealed product and the scored cut on the level-complete panel; and the shipped replay of it.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "behaviours/BezierFollowScript.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingLevel.h"
#include "cutting/TnD_CuttingManager.h"
#include "platform/animation/Animator.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/physics/Physics.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/window/CameraPictures.h"
#include "scenes/DyeShopScene.h"
#include "scenes/GameAssets.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

using engine::Vec2;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr int kCuttingScene = 10;

class CuttingLevel {
public:
    explicit CuttingLevel(const std::filesystem::path& folder, engine::Screen screen = {1080, 1920})
        : w(folder, kCuttingScene, 1, screen), finger(w) {
        w.Step(2);
        garment = w.Find<TnD_BonusObject>();
        manager = w.Find<TnD_CuttingManager>();
        level = w.Find<TnD_CuttingLevel>();
        ui = w.Find<UIController>();
        follow = manager ? manager->Scissor->GetComponent<BezierFollowScript>() : nullptr;
        slicer = manager ? manager->Scissor->GetComponent<engine::slicing::TrackedSlicer2D>() : nullptr;
    }

    engine::OffscreenCameraPictures pictures;  // before the world: the fabric is a camera picture
    GameWorld w;
    Finger finger;
    TnD_BonusObject* garment = nullptr;
    TnD_CuttingManager* manager = nullptr;
    TnD_CuttingLevel* level = nullptr;
    UIController* ui = nullptr;
    BezierFollowScript* follow = nullptr;
    engine::slicing::TrackedSlicer2D* slicer = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }

    // Down into the bucket at `x` to `depth` below the dye and back out, slowly enough to dye.
    void Dip(float x, float depth) {
        engine::SceneObject& g = garment->gameObject();
        EXPECT_TRUE(finger.DragTo(g, {x, 1.0f}, 0.05f));
        EXPECT_TRUE(finger.DragTo(g, {x, -depth}, 0.05f, 900, 12.0f));
        EXPECT_TRUE(finger.DragTo(g, {x, 1.0f}, 0.05f, 900, 12.0f));
        finger.Release();
    }

    // From the first tap to the scissor let go, with the shirt undyed.
    void GoToCutting() {
        finger.Click("startTap");
        w.Step();
        finger.Click("cuttingBtn");
        Seconds(2.7f);
    }

    // Finishes and waits for the reveal and the income's count-up.
    void Finish() {
        finger.Click("finishBtn");
        Seconds(TnD_CuttingLevel::kRevealSeconds + 2.5f);
    }

    bool Playing(const char* state) { return ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying(state); }

    // Holds a finger anywhere until the scissor has made `slices` in all, or has ended its path.
    void HoldUntil(int slices) {
        finger.Press({540, 700});
        for (int f = 0; f < 60 * 30 && slicer->slicesMade() < slices && !follow->hasEnded; ++f) w.Step();
        finger.Release();
    }
};

// Inside scene 10 a player dyes teal to 4 and coral to 2, goes to cutting, cuts two sides, takes
// the second back, cuts on to the end of the path and finishes.
std::vector<std::string> PlayTheCut(CuttingLevel& c) {
    c.finger.Click("startTap");
    c.w.Step();
    const float teal = dyeshop_set::BucketX(0, 3) + 0.9f, coral = dyeshop_set::BucketX(1, 3);
    c.Dip(teal, 4.0f);
    c.Dip(coral, 2.0f);
    c.finger.Click("cuttingBtn");
    c.Seconds(2.7f);  // the picture after 1.5 s, the scissor let go a second later
    c.HoldUntil(2);
    c.finger.Click("undoBtn");
    c.w.Step(2);
    c.HoldUntil(1000);
    c.finger.Click("finishBtn");
    c.Seconds(TnD_CuttingLevel::kRevealSeconds + 2.5f);  // the reveal, then the income's count-up
    return c.finger.recorded();
}

void WriteReplay(const std::vector<std::string>& lines, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good());
}

}  // namespace

TEST(CuttingLevel, DyeingCuttingAlongThePatternWithAnUndoAndFinishingScoresAPerfectCut) {
    TempFolder folder;
    CuttingLevel c(folder.path());
    ASSERT_NE(c.manager, nullptr);
    ASSERT_NE(c.garment, nullptr);
    PlayTheCut(c);
    if (!c.pictures.contextMade()) GTEST_SKIP() << "no GL context for the fabric's picture";
    // The shirt took both dyes, each band at about the depth it was dipped to, and the fabric's
    // picture shows them where the shirt had them: coral at the hem, teal above, the white top,
    // and nothing beside the body.
    ASSERT_EQ(c.manager->initialSprite != nullptr, true);
    const engine::Texture& picture = *c.manager->initialSprite->texture();
    auto at = [&](float across, float up) {  // fabric units from its middle; the picture lies a quarter turned
        return picture.GetPixel(static_cast<int>(up * 100.0f) + picture.width() / 2,
                                static_cast<int>(-across * 100.0f) + picture.height() / 2);
    };
    const engine::Color coral = at(0.0f, -3.5f), teal = at(0.0f, -0.5f), white = at(0.0f, 2.5f);
    EXPECT_GT(coral.r, coral.g + 0.2f) << "coral at the hem";
    EXPECT_GT(teal.g, teal.r + 0.2f) << "teal above it";
    EXPECT_GT(white.r, 0.8f);
    EXPECT_GT(white.b, 0.8f);
    EXPECT_EQ(at(2.8f, -2.0f).a, 0.0f) << "beside the body, under the sleeve";
    EXPECT_EQ(c.slicer->slicesMade(), 5) << "four sides, one of them cut twice";
    EXPECT_TRUE(c.follow->hasEnded);
    EXPECT_TRUE(c.manager->hasFinished);
    EXPECT_FLOAT_EQ(c.manager->cuttingPercentage, 100.0f);
    ASSERT_TRUE(c.ui->levelCompletePanel->activeSelf());
    EXPECT_EQ(c.ui->levelCompleteText->text, "100% MATCH!");
    EXPECT_TRUE(c.ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying("TnD_LevelComplete_Buttons"));
    EXPECT_EQ(c.ui->incomeMoneyTxt->text, "$500");
    EXPECT_EQ(c.w.Find<GameController>()->currentMoney, 500);
    EXPECT_NE(c.w.scene().Find("Final Product"), nullptr);
    c.finger.Click("nextBtn");
    c.w.Step(2);
    EXPECT_NE(c.w.sceneIndex(), kCuttingScene);
    EXPECT_EQ(c.w.engine().prefs().GetInt("currentMoney"), 500);
}

// Undo takes the last cut back and the scissor to where that crossing began, so the side can be
// cut again; restart lays the uncut fabric and takes the scissor to the start, once a second.
TEST(CuttingLevel, UndoAndRestartTakeTheScissorBackWithTheCut) {
    TempFolder folder;
    CuttingLevel c(folder.path());
    c.GoToCutting();
    if (!c.pictures.contextMade()) GTEST_SKIP() << "no GL context for the fabric's picture";
    c.HoldUntil(2);
    ASSERT_EQ(c.slicer->slicesMade(), 2);
    ASSERT_EQ(c.level->crossingStarts.size(), 4u);
    EXPECT_GT(c.follow->distanceTravelled, c.level->crossingStarts[1]);
    // A tap on a button is a press like any other: it moves the scissor on by one step.
    const float step = c.follow->speed / 60.0f;
    c.finger.Click("undoBtn");
    EXPECT_NEAR(c.follow->distanceTravelled, c.level->crossingStarts[1] + step, 1e-3f) << "back to the second side's start";
    EXPECT_LE(c.slicer->track().size(), 2u) << "the jump back is forgotten, not cut along";
    EXPECT_EQ(c.level->cutsStanding, 1);
    EXPECT_EQ(c.manager->originalsHolder->childCount(), 1) << "the fabric as the first cut left it";
    c.HoldUntil(3);
    EXPECT_EQ(c.slicer->slicesMade(), 3) << "the second side cut again";
    c.finger.Click("restartBtn");
    EXPECT_NEAR(c.follow->distanceTravelled, step, 1e-3f);
    EXPECT_EQ(c.level->cutsStanding, 0);
    ASSERT_TRUE(c.manager->resetSprite);
    EXPECT_NE(c.manager->resetSprite->GetComponent<engine::SpriteRenderer>(), nullptr) << "an uncut fabric";
    EXPECT_TRUE(c.manager->backups.empty()) << "the cuts before the restart are gone";
    c.Seconds(1.2f);
    c.finger.Click("restartBtn");  // refused: the fresh fabric is still uncut
    EXPECT_NEAR(c.follow->distanceTravelled, 2.0f * step, 1e-3f) << "only the tap's own step";
    c.finger.Click("undoBtn");  // nothing to undo: a restart, refused as well
    EXPECT_NEAR(c.follow->distanceTravelled, 3.0f * step, 1e-3f);
    EXPECT_EQ(c.manager->originalsHolder->GetChild(0), c.manager->resetSprite.Get()) << "the fresh fabric stays";
    c.HoldUntil(4);
    EXPECT_EQ(c.level->cutsStanding, 1) << "the scissor cuts the fresh fabric from the start";
}

// A fabric finished before it is trimmed to the pattern scores what its size makes: nothing for
// an uncut one (one star, no money, the product made from the whole picture), and the same for a
// fabric cut along one side only, whose box is still far from the pattern's.
TEST(CuttingLevel, FinishingBeforeThePatternIsCutScoresAndPaysItsShare) {
    struct Case {
        const char* name;
        int slices;
    } cases[] = {{"uncut", 0}, {"one side", 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempFolder folder;
        CuttingLevel c(folder.path());
        c.GoToCutting();
        if (!c.pictures.contextMade()) GTEST_SKIP() << "no GL context for the fabric's picture";
        if (k.slices > 0) c.HoldUntil(k.slices);
        c.Finish();
        EXPECT_FLOAT_EQ(c.manager->cuttingPercentage, 0.0f);
        ASSERT_TRUE(c.ui->levelCompletePanel->activeSelf());
        EXPECT_EQ(c.ui->levelCompleteText->text, "0% MATCH!");
        EXPECT_EQ(c.ui->incomeMoneyTxt->text, "$0");
        EXPECT_EQ(c.w.Find<GameController>()->currentMoney, 0);
        EXPECT_TRUE(c.Playing("TnD_LevelComplete_Buttons")) << "the way on comes up all the same";
        EXPECT_NE(c.w.scene().Find("Final Product"), nullptr);
    }
}

// The offcuts of the whole path, falling as cloth onto the mat's face, come to rest on it: their
// colliders keep the flat shape they were cut with while the cloth billows.
TEST(CuttingLevel, TheOffcutsOfTheWholePathComeToRestOnTheMat) {
    TempFolder folder;
    CuttingLevel c(folder.path());
    c.GoToCutting();
    if (!c.pictures.contextMade()) GTEST_SKIP() << "no GL context for the fabric's picture";
    c.HoldUntil(1000);
    c.Seconds(4.0f);
    engine::SceneObject* walls = c.manager->walls.Get();
    ASSERT_NE(walls, nullptr);
    ASSERT_TRUE(walls->activeInHierarchy());
    const float face = walls->GetComponent<engine::BoxCollider>()->bounds().min().z;  // the mat's face, which gravity falls toward
    engine::SceneObject* holder = c.w.scene().FindWithTag("Holder");
    ASSERT_GE(holder->childCount(), 4) << "an offcut for each side of the pattern";
    for (int i = 0; i < holder->childCount(); ++i) {
        engine::SceneObject& offcut = *holder->GetChild(i);
        SCOPED_TRACE(offcut.name() + " " + std::to_string(i));
        const auto* body = offcut.GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << "still moving";
        EXPECT_LT(offcut.transform().position().z, face) << "through the mat";
        EXPECT_GT(offcut.transform().position().z, face - 1.0f) << "not on the mat";
    }
}

// The shipped replay, run headless as `dyeshop --headless --scene 10 --replay cutting.jsonl` does,
// ends with the scored cut in the dump and on the level-complete panel.
TEST(CuttingLevel, TheShippedReplayEndsWithTheScoreInTheDump) {
    auto loaded = LoadReplay(DefaultAssetFolder() / "replays" / "cutting.jsonl");
    ASSERT_TRUE(loaded.replay) << loaded.error;
    engine::OffscreenCameraPictures pictures;
    TempFolder folder;
    GameConfig config;
    config.saveFolder = folder.path();
    config.startScene = kCuttingScene;
    auto created = CreateGame(config);
    ASSERT_TRUE(created.game) << created.error;
    HeadlessRun run;
    run.frames = loaded.replay->LastFrame() + 330;
    RunHeadless(*created.game, *loaded.replay, run);
    if (!pictures.contextMade()) GTEST_SKIP() << "no GL context for the fabric's picture";
    const auto dump = DumpState(*created.game->engine);
    ASSERT_TRUE(dump.contains("cutting")) << dump.dump(2).substr(0, 400);
    const auto& cutting = dump["cutting"];
    EXPECT_EQ(cutting["cuttingPercentage"], 100.0);
    EXPECT_EQ(cutting["hasFinished"], true);
    EXPECT_EQ(cutting["backups"], 4) << "one for each cut that stands";
    EXPECT_EQ(cutting["fabricPieces"], 1) << "the trimmed fabric, hidden under the product";
    EXPECT_EQ(cutting["scissor"]["slices"], 5);
    EXPECT_EQ(dump["texts"]["levelCompleteText"], "100% MATCH!");
    EXPECT_EQ(dump["texts"]["incomeMoneyTxt"], "$500");
}

// Writes the shipped replay from the scenario above, and the README's screenshot replay at half
// the screen size, when the scene changes on purpose:
//   dyeshop_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteTheCuttingReplay'
TEST(CuttingLevel, DISABLED_WriteTheCuttingReplay) {
    {
        TempFolder folder;
        CuttingLevel c(folder.path());
        WriteReplay(PlayTheCut(c), DefaultAssetFolder() / "replays" / "cutting.jsonl");
    }
    TempFolder folder;
    CuttingLevel c(folder.path(), {540, 960});
    WriteReplay(PlayTheCut(c), DefaultAssetFolder().parent_path() / "docs" / "screenshots" / "cutting.jsonl");
}

