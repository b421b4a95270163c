// The bonus series (scene 5) played through the real scene with a player's finger: the start tap,
// each garment dragged into the buckets of its design and out again, the next button, and the end
// screen with its way on. What the player sees and keeps is checked: the counters, the popups, the
// garments coming and going, the banner, the income and the money.
#include <gtest/gtest.h>

#define COUNTING_ALLOCATOR_COUNTERS_ONLY
#include "support/CountingAllocator.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "app/validator/WatchedDrag.h"
#include "bonus/BonusManager.h"
#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "scenes/GameAssets.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

using engine::Color;
using engine::SceneObject;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

constexpr int kSeriesScene = 5;
constexpr float kAbove = validator::kClearOfTheDye;

class Series {
public:
    // The executable's own seed by default, so a recorded play replays the same with `dyeshop`.
    explicit Series(const std::filesystem::path& folder, uint64_t seed = GameConfig{}.seed)
        : w(folder, kSeriesScene, seed), finger(w) {
        w.Step(2);
        m = w.Find<DI_Manager>();
        bonus = w.Find<BonusManager>();
        ui = w.Find<UIController>();
    }

    GameWorld w;
    Finger finger;
    DI_Manager* m = nullptr;
    BonusManager* bonus = nullptr;
    UIController* ui = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    void TapToStart() { finger.Click("startTap"); }
    // From the start tap to the first garment on the line, draggable.
    void StartAndWaitForTheFirstGarment() {
        TapToStart();
        Seconds(2.1f);
    }
    DI_Player& Garment() { return *bonus->garmentOnLine()->GetComponent<DI_Player>(); }
    std::string Text(const engine::Handle<engine::Text>& text) { return text->text; }

    SceneObject* BucketOf(const Color& dye) {
        for (const auto& bucket : bonus->containers)
            if (bucket && buckets::HoldsDye(*bucket, dye)) return bucket.Get();
        return nullptr;
    }

    // Sinks the garment on the line into the bucket of `dye` until its pivot is `depth` below the
    // surface, then pulls it up and out, as a player's finger would.
    bool Dip(const Color& dye, float depth) {
        SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return false;
        SceneObject& g = *bonus->garmentOnLine();
        const float x = buckets::ChannelX(*bucket);
        bool ok = finger.DragTo(g, {x, kAbove});
        ok = ok && finger.DragTo(g, {x, 0.3f - depth}, 0.05f, 900, validator::kSinkingStep);
        ok = ok && finger.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        // Out of the dye. With no dips left that hands the garment in and it slides away to be
        // removed, so the finger follows it in short goes and lets go once it is handed in.
        bool out = false;
        for (int go = 0; ok && !out && go < 100 && bonus->IsOnLine(g); ++go) out = finger.DragTo(g, {x, kAbove}, 0.05f, 8);
        ok = ok && (out || !bonus->IsOnLine(g));
        finger.Release();
        Seconds(0.6f);
        return ok;
    }
    // Dyes the garment on the line band by band, deepest first, a little past each band's depth.
    bool DyeToItsDesign() {
        const DyeDesign design = Garment().designatedColors;
        for (const DI_Dye& band : design)
            if (!Dip(band.dyeColor, band.dyeAmount + 0.1f)) return false;
        return true;
    }
    // The next button, as the player taps it, then the second it stays locked.
    void HandIn() {
        finger.Click("nextBtn");
        Seconds(1.05f);
    }
    std::string PopupText() {
        SceneObject& holder = *ui->expressionStaticHolder;
        if (holder.childCount() == 0) return "";
        return holder.GetChild(holder.childCount() - 1)->GetComponent<engine::Text>()->text;
    }
    bool Among(const std::string& text, const std::vector<std::string>& texts) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// A careless player: every garment gets one shallow dip in the wrong dye and is handed in, until
// the dips run out (the last dip hands its garment in as it leaves the dye).
std::vector<std::string> PlayBadlyUntilTheDipsRunOut(Series& s) {
    s.Seconds(0.5f);
    s.finger.Click("startTap");
    s.Seconds(2.0f);
    while (!s.bonus->hasEnded()) {
        // The shallowest band's colour, dipped far too shallow for the deepest band.
        const Color dye = s.Garment().designatedColors.back().dyeColor;
        s.Dip(dye, 0.8f);
        if (s.bonus->hasEnded()) break;
        s.HandIn();
    }
    s.Seconds(2.0f);
    return s.finger.recorded();
}

const std::filesystem::path& BadPlayReplay() {
    static const std::filesystem::path file = DefaultAssetFolder() / "replays" / "bonus-fail.jsonl";
    return file;
}

}  // namespace

TEST(BonusSeries, AGarmentDyedToItsDesignCompletesAnOrderAndTheNextComesFromTheLeft) {
    TempFolder folder;
    Series s(folder.path());
    ASSERT_NE(s.bonus, nullptr) << "scene 5 is a bonus series";
    EXPECT_TRUE(s.m->isBonus);
    s.StartAndWaitForTheFirstGarment();
    EXPECT_TRUE(s.ui->hudBonusPanel->activeInHierarchy());
    EXPECT_EQ(s.Text(s.bonus->countTxt), "30");
    EXPECT_EQ(s.Text(s.bonus->productCountTxt), "4");
    EXPECT_TRUE(s.bonus->countTxt->gameObject().activeInHierarchy());
    EXPECT_EQ(s.bonus->matchImage->sprite, s.bonus->playableObjects[0].matchImage) << "the HUD shows the design";

    ASSERT_TRUE(s.DyeToItsDesign());
    EXPECT_GT(s.Garment().ValidateMatch(), 70.0f);
    EXPECT_EQ(s.bonus->dipsCounter, 28) << "two bands, two dips";
    EXPECT_EQ(s.Text(s.bonus->countTxt), "28");
    EXPECT_GT(s.m->productValue, 0.0f) << "the dye earned its value";

    SceneObject& first = *s.bonus->garmentOnLine();
    s.finger.Click("nextBtn");
    EXPECT_EQ(s.Text(s.bonus->productCountTxt), "3") << "an order completed";
    EXPECT_TRUE(s.Among(s.PopupText(), s.ui->expressionTextsPositive)) << s.PopupText();
    SceneObject& second = *s.bonus->garmentOnLine();
    ASSERT_NE(&second, &first);
    EXPECT_LT(second.transform().position().x, 0.0f) << "the next garment comes in from the left";
    EXPECT_GT(first.transform().position().x, 0.0f) << "while the first leaves to the right";
    EXPECT_FALSE(s.bonus->nextBtn->interactable);
    EXPECT_EQ(s.bonus->matchImage->sprite, s.bonus->playableObjects[1].matchImage);
    s.Seconds(0.5f);
    EXPECT_TRUE(engine::PositionsEqual(second.transform().position(), BonusManager::kWorkPosition))
        << "in half a second";
    EXPECT_EQ(s.bonus->cachedObjects[0].Get(), nullptr) << "the first is gone";
    EXPECT_EQ(s.m->dyeValue, 0.0f);
}

TEST(BonusSeries, AnUndyedGarmentIsRejectedAndItsDesignComesBackLater) {
    TempFolder folder;
    Series s(folder.path());
    s.StartAndWaitForTheFirstGarment();
    s.finger.Click("nextBtn");
    EXPECT_TRUE(s.Among(s.PopupText(), s.ui->expressionTextsNegative)) << s.PopupText();
    EXPECT_EQ(s.Text(s.bonus->productCountTxt), "4");
    s.Seconds(1.05f);
    for (int k = 0; k < 3; ++k) s.HandIn();
    EXPECT_EQ(s.bonus->curCount, 4);
    EXPECT_EQ(s.bonus->matchImage->sprite, s.bonus->playableObjects[0].matchImage) << "design 0 is back";
    EXPECT_EQ(s.Garment().designatedColors.size(), s.bonus->playableObjects[0]
                                                       .playableObject->GetComponent<DI_Player>()
                                                       ->designatedColors.size());
    EXPECT_EQ(s.bonus->dipsCounter, 30);
}

TEST(BonusSeries, TheDipCounterTurnsRedOnTheDipThatLeavesFive) {
    TempFolder folder;
    Series s(folder.path());
    s.StartAndWaitForTheFirstGarment();
    s.bonus->dipsCounter = 7;  // late in the series
    const Color start = s.bonus->countTxt->color;
    const Color yellow = s.Garment().designatedColors[1].dyeColor;
    ASSERT_TRUE(s.Dip(yellow, 1.0f));
    EXPECT_EQ(s.Text(s.bonus->countTxt), "6");
    EXPECT_TRUE(engine::ColorsEqual(s.bonus->countTxt->color, start));
    ASSERT_TRUE(s.Dip(yellow, 1.0f));
    EXPECT_EQ(s.Text(s.bonus->countTxt), "5");
    EXPECT_TRUE(engine::ColorsEqual(s.bonus->countTxt->color, Color{1, 0, 0, 1}));
}

// The last order on the last dip: leaving the dye with no dips left hands the garment in, and as
// it completes the last order the series ends in success, paying what the garments earned.
TEST(BonusSeries, TheLastOrderOnTheLastDipEndsInSuccessAndPays) {
    TempFolder folder;
    Series s(folder.path());
    s.StartAndWaitForTheFirstGarment();
    for (int order = 0; order < 3; ++order) {
        ASSERT_TRUE(s.DyeToItsDesign()) << order;
        s.HandIn();
    }
    ASSERT_EQ(s.bonus->curOrderCount, 1);
    // Exactly the dips the last design needs.
    s.bonus->dipsCounter = static_cast<int32_t>(s.Garment().designatedColors.size());
    ASSERT_TRUE(s.DyeToItsDesign());
    EXPECT_EQ(s.bonus->dipsCounter, 0);
    EXPECT_TRUE(s.bonus->hasEnded());
    s.Seconds(1.0f);
    EXPECT_TRUE(s.bonus->endScreenPanel->activeInHierarchy());
    EXPECT_EQ(s.ui->levelCompleteText->text, "BONUS COMPLETE!");
    EXPECT_TRUE(s.ui->levelCompleteText->gameObject().activeInHierarchy()) << "the banner is on the end screen";
    EXPECT_EQ(s.Text(s.bonus->productsCompletedTxt), "4/4");
    const int32_t income = engine::TruncateToInt(s.m->productValue);
    EXPECT_GT(income, 4 * 200) << "four good garments";
    EXPECT_EQ(s.Text(s.bonus->totalIncomeTxt), Dollars(income));
    EXPECT_EQ(s.m->gc->currentMoney, income);
    EXPECT_FALSE(s.bonus->retryBtn->activeSelf()) << "no retry after a success";

    // Continue: the money is saved with the next level's counters, and the next scene comes.
    s.finger.Click("continueBtn");
    s.Seconds(0.2f);
    EXPECT_NE(s.w.sceneIndex(), kSeriesScene);
    EXPECT_EQ(s.w.engine().prefs().GetInt(prefkeys::kCurrentMoney, -1), income);
}

// Dips running out with orders left: a failure, shown with the income (here 412) and paid once;
// the end screen offers a retry.
TEST(BonusSeries, RunningOutOfDipsWithOrdersLeftEndsInFailureShowingAndPayingTheIncome) {
    TempFolder folder;
    Series s(folder.path());
    s.StartAndWaitForTheFirstGarment();
    s.bonus->dipsCounter = 0;
    s.m->productValue = 412.0f;
    const size_t reports = s.w.engine().publisher().Reports().size();
    s.finger.Click("nextBtn");
    s.Seconds(1.2f);
    EXPECT_EQ(s.ui->levelCompleteText->text, "BONUS FAILED!");
    EXPECT_EQ(s.Text(s.bonus->totalIncomeTxt), "$412");
    EXPECT_EQ(s.Text(s.bonus->productsCompletedTxt), "0/4");
    EXPECT_EQ(s.m->gc->currentMoney, 412);
    EXPECT_TRUE(s.bonus->retryBtn->activeInHierarchy());
    EXPECT_FALSE(s.bonus->countTxt->gameObject().activeInHierarchy()) << "the counters give way to the end screen";
    const auto& all = s.w.engine().publisher().Reports();
    ASSERT_EQ(all.size(), reports + 1);
    EXPECT_EQ(all.back().event, "OnGameFinished");
    EXPECT_TRUE(all.back().levelComplete);

    // Retry: the series starts again, the unsaved payout is not kept.
    s.finger.Click("retryBtn");
    s.Seconds(0.2f);
    EXPECT_EQ(s.w.sceneIndex(), kSeriesScene);
    auto* again = s.w.Find<BonusManager>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dipsCounter, 30);
    EXPECT_EQ(s.w.engine().prefs().GetInt(prefkeys::kCurrentMoney, -1), 0);
}

// Writes assets/replays/bonus-fail.jsonl from a played series; run by hand when the level changes:
//   dyeshop_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteTheBadPlayReplay'
TEST(BonusSeries, DISABLED_WriteTheBadPlayReplay) {
    TempFolder folder;
    Series s(folder.path());
    const std::vector<std::string> lines = PlayBadlyUntilTheDipsRunOut(s);
    std::ofstream out(BadPlayReplay(), std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good());
}

// The replay played headless from scene 5: the dips run out with every order left, the end screen
// says so, and the publisher hears of the end once.
TEST(BonusSeries, TheBadPlayReplayRunsOutOfDipsAndTheDumpSaysSo) {
    auto loaded = LoadReplay(BadPlayReplay());
    ASSERT_TRUE(loaded.replay) << loaded.error;
    TempFolder folder;
    GameConfig config;
    config.saveFolder = folder.path();
    config.startScene = kSeriesScene;
    auto created = CreateGame(config);
    ASSERT_TRUE(created.game) << created.error;
    HeadlessRun run;
    run.frames = static_cast<int64_t>(loaded.replay->LastFrame()) + 60;
    RunHeadless(*created.game, *loaded.replay, run);
    const auto dump = DumpState(*created.game->engine);
    EXPECT_EQ(dump["scene"]["index"], kSeriesScene);
    EXPECT_EQ(dump["texts"]["levelCompleteText"], "BONUS FAILED!");
    EXPECT_EQ(dump["texts"]["productsCompletedTxt"], "0/4");
    const std::string income = dump["texts"]["totalIncomeTxt"];
    EXPECT_EQ(income.rfind("$", 0), 0u) << income;
    const auto& bonus = dump["bonus"];
    EXPECT_EQ(bonus["dipsCounter"], 0);
    EXPECT_EQ(bonus["curOrderCount"], 4);
    EXPECT_EQ(bonus["totalOrderCount"], 4);
    EXPECT_EQ(bonus["curCount"], 30) << "one garment a dip";
    EXPECT_EQ(bonus["cached"], 32) << "twelve, then a pass of four before every fourth garment from the eleventh";
    int finished = 0;
    for (const auto& report : dump["publisher"])
        if (report["event"] == "OnGameFinished") {
            ++finished;
            EXPECT_EQ(report["levelComplete"], true);
            EXPECT_EQ(report["score"], 0.0);
        }
    EXPECT_EQ(finished, 1);
}

// Twelve copies wait off the line and cost nothing; the garment on the line, settled, touches no
// heap from frame to frame.
TEST(BonusSeries, AFrameWithTwelveCopiesWaitingAndOneOnTheLineTouchesNoHeap) {
    if (!counting_allocator::kHeapCounted) GTEST_SKIP() << "the sanitizer brings its own allocator";
    TempFolder folder;
    Series s(folder.path());
    s.StartAndWaitForTheFirstGarment();
    s.Seconds(1.0f);
    ASSERT_EQ(s.bonus->cachedObjects.size(), 12u);
    int waiting = 0;
    for (const auto& copy : s.bonus->cachedObjects) waiting += copy && !copy->activeSelf() ? 1 : 0;
    EXPECT_EQ(waiting, 11);
    size_t worst = 0;
    for (int f = 0; f < 60; ++f) {
        counting_allocator::g_allocations = 0;
        counting_allocator::g_counting = true;
        s.w.Step();
        counting_allocator::g_counting = false;
        worst = std::max(worst, counting_allocator::g_allocations);
    }
    EXPECT_EQ(worst, 0u) << "allocations in the worst steady frame";
}

// The scene order reaches the series like any level: four levels finished from a first launch, the
// fifth scene is the bonus series, its manager set for it.
TEST(BonusSeries, TheSceneOrderReachesTheSeriesAfterTheFourthLevel) {
    TempFolder folder;
    GameWorld w(folder.path(), 1);
    w.Step(2);
    for (int level = 1; level <= 4; ++level) {
        ASSERT_EQ(w.sceneIndex(), level);
        w.PressKey(engine::Key::F2);
        w.Step(2);
    }
    ASSERT_EQ(w.sceneIndex(), kSeriesScene);
    auto* bonus = w.Find<BonusManager>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(w.Find<DI_Manager>()->isBonus);
    EXPECT_EQ(bonus->cachedObjects.size(), 12u);
    EXPECT_EQ(w.Find<GameController>()->currentLevel, 5);
}
