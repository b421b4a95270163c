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

#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/Finger.h"
#include "support/GameWorld.h"
#include "support/ShopLevel.h"

using engine::Vec2;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

using Level = testing_support::ShopLevel;
constexpr float kAbove = Level::kAbove;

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
        EXPECT_TRUE(level.Dip(level.garment->designatedColors[0].dyeColor, 3.0f));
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
        ASSERT_TRUE(level.WaitForSellButton());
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

TEST(DyeShopLevel, StreetArtsMatchIsItsDyesWithTheFreehandWorkAfterIt) {
    // Half the design dyed: the dye pays 150 of its 300, and the match scales that by the dye's own
    // 50 %, as every level's match does; the freehand stations after it leave the match alone.
    TempFolder folder;
    Level level(folder.path(), 11);
    level.TapToStart();
    const DI_Dye band = level.garment->designatedColors[0];
    ASSERT_TRUE(level.Dip(band.dyeColor, band.dyeAmount + 0.3f));
    EXPECT_EQ(level.PlayStationsThrough(false), Walk({Stage::Dye, Stage::SprayFree, Stage::StickerFree, Stage::Reveal}));
    EXPECT_EQ(level.m->dyePercentage, 50.0f);
    level.Seconds(1.1f);
    EXPECT_EQ(level.m->matchAccuracy, 25);
    EXPECT_EQ(level.m->ui->levelCompleteText->text, "25% MATCH!");
    ASSERT_TRUE(level.WaitForSellButton());
    EXPECT_FALSE(level.m->vipClaimed);
    EXPECT_EQ(level.m->customerTxt->text, "CUSTOMER OFFER");
}

TEST(DyeShopLevel, AnOrdinarySaleFoldsBagsAndPaysOnceWhicheverPathEndsFirst) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    const DyeDesign design = level.garment->designatedColors;
    ASSERT_TRUE(level.Dip(design[0].dyeColor, design[0].dyeAmount + 0.3f));
    level.PlayStationsThrough(false);
    ASSERT_TRUE(level.WaitForSellButton());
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
    const float x = buckets::ChannelX(*level.BucketOf(band.dyeColor));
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

namespace {

// Whether `object` is shown and its whole screen rectangle lies on the screen.
bool ShownOnScreen(const engine::SceneObject& object, const engine::Screen& screen) {
    if (!object.activeInHierarchy()) return false;
    const auto rect = engine::ScreenRect(object);
    return rect && rect->x >= 0.0f && rect->y >= 0.0f && rect->xMax() <= screen.width && rect->yMax() <= screen.height;
}

int Dollars(const std::string& text) { return text.size() > 1 && text[0] == '$' ? std::stoi(text.substr(1)) : -1; }

}  // namespace

// After the level the player sees who buys: the customer's portrait, bubble, offer and caption,
// and then, at the sold stamp, the money total back on screen counting up by the sale.
TEST(DyeShopLevel, TheBuyerIsShownAndTheTotalCountsUpByTheSale) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    EXPECT_FALSE(level.m->ui->totalMoneyPanel->activeInHierarchy()) << "the start tap puts the total away";
    const DyeDesign design = level.garment->designatedColors;
    ASSERT_TRUE(level.Dip(design[0].dyeColor, design[0].dyeAmount + 0.3f));
    level.PlayStationsThrough(false);
    ASSERT_TRUE(level.WaitForSellButton());
    const engine::Screen& screen = level.w.engine().screen();
    ASSERT_TRUE(level.m->customerPanel);
    EXPECT_TRUE(level.m->customerPanel->activeInHierarchy()) << "the buyer's panel is shown";
    for (engine::SceneObject* part : {&level.m->customerImage->gameObject(), &level.m->customerBubble->gameObject(),
                                      &level.m->customerTxt->gameObject(), &level.m->customerCaption->gameObject()})
        EXPECT_TRUE(ShownOnScreen(*part, screen)) << part->name();
    EXPECT_NE(level.m->customerImage->sprite, nullptr) << "a portrait";
    EXPECT_FALSE(level.m->customerCaption->text.empty());

    const int income = static_cast<int>(level.m->finalScore);
    level.w.Click("sellBtn");
    std::vector<int> shown;
    const engine::Handle<DI_Manager> thisLevel(level.m);
    for (int f = 0; f < 8 * 60; ++f) {
        level.w.Step();
        if (!thisLevel) break;  // the next level: this level's manager is gone
        if (ShownOnScreen(*level.m->ui->totalMoneyPanel, screen)) shown.push_back(Dollars(level.m->ui->totalMoneyTxt->text));
    }
    ASSERT_FALSE(shown.empty()) << "the total came back on screen";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "it only rises";
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [&](int v) { return v > 0 && v < income; }), 0)
        << "the player sees it on its way up";
    EXPECT_EQ(shown.back(), income);
}

// Every button of the settings panel names what it does, and each does it: the toggles switch
// their setting and show it, the cross closes the panel.
TEST(DyeShopLevel, TheSettingsPanelsButtonsSayAndDoWhatTheyDo) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.w.Click("settingsBtn");
    UIController& ui = *level.m->ui;
    ASSERT_TRUE(ui.settingsPanel->activeInHierarchy());
    const std::vector<engine::Button*> buttons = ui.settingsPanel->GetComponentsInChildren<engine::Button>();
    EXPECT_EQ(buttons.size(), 3u) << "sound, vibration, close";
    for (engine::Button* button : buttons) {
        const auto* label = button->gameObject().GetComponentInChildren<engine::Text>();
        EXPECT_TRUE(label && !label->text.empty()) << button->gameObject().name() << " says what it does";
    }
    const bool vibrate = level.m->canVibrate, sound = level.m->canSFX;
    level.w.Click("vibrationBtn");
    level.w.Click("sfxBtn");
    EXPECT_NE(level.m->canVibrate, vibrate);
    EXPECT_NE(level.m->canSFX, sound);
    EXPECT_TRUE(ui.vibrationBtn->GetChild(1)->activeSelf()) << "the off mark shows";
    level.w.Click("closeSettingsBtn");
    EXPECT_FALSE(ui.settingsPanel->activeInHierarchy());
}
