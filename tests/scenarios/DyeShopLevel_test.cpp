// Whole dye-shop levels played through the real scenes with a player's input: the start tap, the
// garment dragged into the buckets and out again, the complete button, the sticker offer, the sell
// button and the fold taps. What the player sees and keeps is checked: the stations met, the
// stars, the match, the buyer, the money, the save and the next level.
#include <gtest/gtest.h>

#define COUNTING_ALLOCATOR_COUNTERS_ONLY
#include "support/CountingAllocator.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "scenes/GameAssets.h"

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

using engine::Vec2;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr float kAbove = 1.5f;  // the garment's pivot out of the dye

class Level {
public:
    Level(const std::filesystem::path& folder, int scene) : w(folder, scene), finger(w) {
        w.Step(2);
        m = w.Find<DI_Manager>();
        garment = w.Find<DI_Player>();
    }

    GameWorld w;
    Finger finger;
    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    void TapToStart() { w.Click("startTap"); }

    // The buckets from left to right.
    std::vector<engine::SceneObject*> Buckets() {
        auto buckets = w.scene().FindObjectsWithTag("Respawn");
        std::sort(buckets.begin(), buckets.end(), [](auto* a, auto* b) {
            return a->transform().position().x < b->transform().position().x;
        });
        return buckets;
    }
    engine::SceneObject* BucketOf(const engine::Color& dye) {
        for (engine::SceneObject* bucket : Buckets())
            if (auto* renderer = bucket->GetComponent<engine::MeshRenderer>())
                if (renderer->material() && engine::ColorsEqual(renderer->material()->color, dye)) return bucket;
        return nullptr;
    }

    // Where the garment can sink in a bucket: the dipping channel lies at the inner edge of a side
    // bucket and in the middle of a central one.
    static float ChannelX(engine::SceneObject& bucket) {
        const engine::Bounds b = bucket.GetComponent<engine::Collider>()->bounds();
        if (b.center.x < -2.0f) return b.max().x;
        if (b.center.x > 2.0f) return b.min().x;
        return b.center.x;
    }

    // Sinks the garment into the bucket of `dye` until its pivot is `depth` below the surface,
    // then pulls it up and out, as a player's finger would.
    bool Dip(const engine::Color& dye, float depth) {
        engine::SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return false;
        engine::SceneObject& g = garment->gameObject();
        const float x = ChannelX(*bucket);
        bool ok = finger.DragTo(g, {x, kAbove});
        // Down quickly to near the depth, then a careful creep, so the garment does not overshoot.
        ok = ok && finger.DragTo(g, {x, 0.3f - depth}, 0.05f);
        ok = ok && finger.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        ok = ok && finger.DragTo(g, {x, kAbove}, 0.05f);
        finger.Release();
        Seconds(0.6f);  // the progress bar's move
        return ok;
    }

    // Presses complete whenever it can be pressed, answers the sticker offer, and records the stages
    // met, until the level-complete panel opens.
    std::vector<Stage> PlayStationsThrough(bool acceptStickers, float maxSeconds = 90.0f) {
        std::vector<Stage> met{m->curStage};
        for (int frame = 0; frame < static_cast<int>(maxSeconds * 60.0f); ++frame) {
            if (m->ui->levelCompletePanel->activeSelf()) return met;
            if (m->curStage != met.back()) met.push_back(m->curStage);
            if (m->valueAdPanel->activeSelf()) {
                w.Click(acceptStickers ? "acceptBtn" : "declineBtn");
                continue;
            }
            engine::Button& complete = *m->completeBtn;
            if (complete.gameObject().activeInHierarchy() && complete.interactable && m->curStage != Stage::Reveal &&
                StageSettled()) {
                w.Click("completeBtn");
                continue;
            }
            w.Step();
        }
        ADD_FAILURE() << "the level-complete panel never opened";
        return met;
    }

    // A station is played for a moment before the player presses complete.
    bool StageSettled() {
        if (m->curStage != lastStage_) {
            lastStage_ = m->curStage;
            settledFrames_ = 0;
        }
        return ++settledFrames_ > 30;
    }

    void WaitForSellButton(float maxSeconds = 15.0f) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
            if (m->sellBtn->gameObject().activeInHierarchy()) return;
            w.Step();
        }
        ADD_FAILURE() << "the sell button never came";
    }

    // Plays the sale on until the next scene is active.
    bool WaitForNextScene(int from, float maxSeconds = 20.0f) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
            if (w.sceneIndex() != from) return true;
            w.Step();
        }
        return false;
    }

    Vec2 ScreenCentre() {
        const engine::Screen& s = w.engine().screen();
        return {s.width * 0.5f, s.height * 0.5f};
    }

private:
    Stage lastStage_ = Stage::Dye;
    int settledFrames_ = 0;
};

std::vector<Stage> Walk(std::initializer_list<Stage> stages) { return stages; }

}  // namespace

TEST(DyeShopLevel, EveryWalkOfTheStationFlagsReachesTheRevealAndTheLevelCompletePanel) {
    struct Row {
        int scene;
        bool acceptStickers;
        std::vector<Stage> walk;
    } rows[] = {
        {1, false, Walk({Stage::Dye})},
        {2, false, Walk({Stage::Dye, Stage::Ironing, Stage::Reveal})},
        {3, false, Walk({Stage::Dye, Stage::SprayStencil, Stage::Reveal})},
        {4, false, Walk({Stage::Dye, Stage::Ironing, Stage::SprayStencil, Stage::Reveal})},
        {6, true, Walk({Stage::Dye, Stage::SprayStencil, Stage::StickerStencil, Stage::Reveal})},
        {6, false, Walk({Stage::Dye, Stage::SprayStencil, Stage::Reveal})},
        {7, false, Walk({Stage::Dye, Stage::Ironing, Stage::StickerStencil, Stage::Reveal})},
        {8, false, Walk({Stage::Dye, Stage::StickerFree, Stage::Reveal})},
        {9, true, Walk({Stage::Dye, Stage::Ironing, Stage::SprayStencil, Stage::StickerStencil, Stage::Reveal})},
        {11, false, Walk({Stage::Dye, Stage::SprayFree, Stage::StickerFree, Stage::Reveal})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "scene " << row.scene << (row.acceptStickers ? " accepting" : ""));
        TempFolder folder;
        Level level(folder.path(), row.scene);
        ASSERT_NE(level.garment, nullptr);
        level.TapToStart();
        if (row.scene != 11) {
            EXPECT_TRUE(level.Dip(level.garment->designatedColors[0].dyeColor, 3.0f));
        }
        EXPECT_EQ(level.PlayStationsThrough(row.acceptStickers), row.walk);
        EXPECT_TRUE(level.m->ui->levelCompletePanel->activeSelf());
    }
}

TEST(DyeShopLevel, APerfectDyeLightsEveryStarAndTheCelebrityPaysThreeTimes) {
    TempFolder folder;
    const int scene = 1;  // dye only: the dye stage owns all three stars
    {
        Level level(folder.path(), scene);
        level.TapToStart();
        const DyeDesign design = level.garment->designatedColors;
        ASSERT_EQ(design.size(), 2u);
        const float deep = design[0].dyeAmount, shallow = design[1].dyeAmount;
        ASSERT_TRUE(level.Dip(design[0].dyeColor, deep + 0.3f));  // band 0 deeper than asked costs nothing
        EXPECT_NEAR(level.garment->ValidateMatch(), 50.0f, 0.5f);
        EXPECT_EQ(level.m->starsCollected, 1);
        ASSERT_TRUE(level.Dip(design[1].dyeColor, shallow - 0.25f));  // 2.5 points short on band 1
        EXPECT_GT(level.garment->ValidateMatch(), 90.0f);
        EXPECT_LT(level.garment->ValidateMatch(), 95.0f);
        EXPECT_EQ(level.m->starsCollected, 2);
        ASSERT_TRUE(level.Dip(design[1].dyeColor, shallow));
        EXPECT_GT(level.garment->ValidateMatch(), 99.0f);
        EXPECT_EQ(level.m->starsCollected, 3);
        EXPECT_EQ(level.m->dyeValue, 300.0f);
        EXPECT_EQ(level.m->curValueText->text, "PRICE: $300");

        level.PlayStationsThrough(false);
        level.Seconds(1.1f);  // the match counts up
        EXPECT_EQ(level.m->matchAccuracy, 100);
        EXPECT_EQ(level.m->ui->levelCompleteText->text, "100% MATCH!");
        level.WaitForSellButton();
        EXPECT_TRUE(level.m->vipClaimed);
        EXPECT_EQ(level.m->customerTxt->text, "CELEBRITY OFFER");
        EXPECT_EQ(level.m->ui->incomeMoneyTxt->text, "$900");
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(level.m->endStars->GetChild(k)->GetChild(1)->activeSelf());
        EXPECT_EQ(level.w.engine().prefs().GetInt(prefkeys::kCelebIndex, -1), 1);

        level.w.Click("sellBtn");
        ASSERT_TRUE(level.WaitForNextScene(scene));
        level.Seconds(0.2f);  // the next level starts and records itself
        EXPECT_EQ(level.w.sceneIndex(), scene + 1);
        EXPECT_EQ(level.w.engine().prefs().GetInt(prefkeys::kCurrentMoney, -1), 900);
        EXPECT_EQ(level.w.engine().prefs().GetInt(prefkeys::kCurrentLevel, -1), 2);
    }
    // The save outlives the launch: a new start resumes at the next level with the money.
    GameWorld again(folder.path(), 0);
    again.Step(3);
    EXPECT_EQ(again.sceneIndex(), scene + 1);
    EXPECT_EQ(again.Find<GameController>()->currentMoney, 900);
}

TEST(DyeShopLevel, AnOrdinarySaleFoldsBagsAndPaysOnceWhicheverPathEndsFirst) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    const DyeDesign design = level.garment->designatedColors;
    ASSERT_TRUE(level.Dip(design[0].dyeColor, design[0].dyeAmount + 0.3f));
    level.PlayStationsThrough(false);
    level.WaitForSellButton();
    EXPECT_FALSE(level.m->vipClaimed);
    EXPECT_EQ(level.m->customerTxt->text, "CUSTOMER OFFER");
    const int income = static_cast<int>(level.m->productValue);
    EXPECT_GT(income, 0);
    EXPECT_EQ(level.m->ui->incomeMoneyTxt->text, std::string("$").append(std::to_string(income)));

    level.w.Click("sellBtn");
    // The player taps as soon as folding is allowed: three folds bag the garment too.
    int taps = 0;
    for (int f = 0; f < 240 && taps < 4; ++f) {
        if (level.garment->canFold || taps == 3) {
            level.finger.Tap(level.ScreenCentre());
            ++taps;
            level.Seconds(0.3f);
        } else {
            level.w.Step();
        }
    }
    EXPECT_GE(level.garment->foldCount, 3);
    EXPECT_TRUE(level.garment->sold());
    ASSERT_TRUE(level.WaitForNextScene(1));
    level.Seconds(3.0f);
    EXPECT_EQ(level.w.sceneIndex(), 2) << "one sale moves on by one level";
    EXPECT_EQ(level.w.engine().prefs().GetInt(prefkeys::kCurrentMoney, -1), income) << "and pays once";
    EXPECT_EQ(level.w.engine().prefs().GetInt(prefkeys::kCurrentLevel, -1), 2);
}

namespace {

// The demo: the first level played to the sale, with two dips, the complete button, the sell
// button and three fold taps.
std::vector<std::string> PlayTheDemo(Level& level) {
    level.Seconds(0.5f);
    level.finger.Click("startTap");
    level.Seconds(0.5f);
    const DyeDesign design = level.garment->designatedColors;
    level.Dip(design[0].dyeColor, design[0].dyeAmount + 0.3f);
    level.Dip(design[1].dyeColor, design[1].dyeAmount);
    level.Seconds(0.5f);
    level.finger.Click("completeBtn");
    level.WaitForSellButton();
    level.Seconds(0.5f);
    level.finger.Click("sellBtn");
    level.Seconds(0.6f);
    for (int tap = 0; tap < 3; ++tap) {
        level.finger.Tap(level.ScreenCentre());
        level.Seconds(0.35f);
    }
    return level.finger.recorded();
}

}  // namespace

// Writes assets/replays/demo.jsonl from a played level; run by hand when the level changes:
//   dyeshop_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteTheDemoReplay'
TEST(DyeShopLevel, DISABLED_WriteTheDemoReplay) {
    TempFolder folder;
    Level level(folder.path(), 1);
    const std::vector<std::string> lines = PlayTheDemo(level);
    std::ofstream out(DefaultAssetFolder() / "replays" / "demo.jsonl", std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good());
}

TEST(DyeShopLevel, TheDemoReplayPlaysTheFirstLevelToTheSale) {
    auto loaded = LoadReplay(DefaultAssetFolder() / "replays" / "demo.jsonl");
    ASSERT_TRUE(loaded.replay) << loaded.error;
    TempFolder folder;
    GameConfig config;
    config.saveFolder = folder.path();
    config.startScene = 1;
    auto created = CreateGame(config);
    ASSERT_TRUE(created.game) << created.error;
    HeadlessRun run;
    run.frames = loaded.replay->LastFrame() + 600;
    RunHeadless(*created.game, *loaded.replay, run);
    engine::Engine& e = *created.game->engine;
    EXPECT_EQ(e.scenes().activeBuildIndex(), 2) << "the sale moved on to the next level";
    EXPECT_GT(e.prefs().GetInt(prefkeys::kCurrentMoney, 0), 200) << "a near-perfect dye sold well";
}

TEST(DyeShopLevel, PullingTheGarmentUpThroughTheDyeTouchesNoHeap) {
    if (!counting_allocator::kHeapCounted) GTEST_SKIP() << "the sanitizer brings its own allocator";
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    const DI_Dye band = level.garment->designatedColors[0];
    engine::SceneObject& g = level.garment->gameObject();
    const float x = Level::ChannelX(*level.BucketOf(band.dyeColor));
    ASSERT_TRUE(level.finger.DragTo(g, {x, kAbove}));
    ASSERT_TRUE(level.finger.DragTo(g, {x, -5.0f}, 0.05f));
    // The first rise colours and records for the first time; from then on every frame is the same.
    engine::Input& input = level.w.engine().input();
    engine::Vec2 at = input.PointerPosition();
    for (int f = 0; f < 20; ++f) {
        at.y += 2.0f;
        input.QueuePointer(engine::PointerEvent::Move, at);
        level.w.Step();
    }
    size_t worst = 0;
    for (int f = 0; f < 60; ++f) {
        at.y += 2.0f;
        input.QueuePointer(engine::PointerEvent::Move, at);
        counting_allocator::g_allocations = 0;
        counting_allocator::g_counting = true;
        level.w.Step();
        counting_allocator::g_counting = false;
        worst = std::max(worst, counting_allocator::g_allocations);
    }
    EXPECT_TRUE(level.garment->dippedIn);
    EXPECT_LT(g.transform().position().y, -2.0f) << "still in the dye, rising";
    EXPECT_EQ(worst, 0u) << "allocations in the worst frame of the rise";
}
