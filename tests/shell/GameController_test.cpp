/*
 * Tests the game's progress from launch to launch: which scene comes next, what is saved and when,
 * and how damaged saves are read. Some tests call a bare GameController; the others run a
 * GameWorld on a temporary folder, step it frame by frame and read the scene, the HUD texts and
 * the preferences. The folder is the only link between two worlds, so a test seeds it before
 * creating a world, and a relaunch is a second world on the same folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string_view>
#include <set>

#include "dyeshop/DI_Manager.h"
#include "platform/core/Log.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/GameWorld.h"

using engine::Key;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

// Index 0 is the loader, so the playable scenes are 1 to 14.
constexpr int kScenes = 15;  // the shipped scene list

std::string TextOf(GameWorld& w, const char* name) {
    engine::SceneObject* o = w.scene().Find(name);
    return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : "<none>";
}

// Call it before a GameWorld opens the folder. The store lives just for this call, and a second
// call on the same folder leaves the first call's values as the previous save.
void Seed(const std::filesystem::path& folder, int level, int progressed, int money, int lastScene) {
    engine::PreferenceStore store(folder);
    store.SetInt(prefkeys::kCurrentLevel, level);
    store.SetInt(prefkeys::kProgressedLevels, progressed);
    store.SetInt(prefkeys::kCurrentMoney, money);
    store.SetInt(prefkeys::kLastScene, lastScene);
}

}  // namespace

TEST(SceneOrder, LoopWalksTheListThenJumpsToElevenThenDrawsTenOrFive) {
    struct Case {
        int progressed;
        // The values follow (progressed + 1) mod 15: 12 gives 13 and 16 gives 2. A result of 0
        // would be the loader, so 14 is sent to 11 instead, and 29 and 44 to the draw.
        int expected;  // -1: ten or five
        bool resetsLevel;
    } cases[] = {
        {1, 2, false},           {12, 13, false},         {kScenes - 1, 11, true},   {kScenes, 1, true},
        {kScenes + 1, 2, true},  {2 * kScenes - 1, -1, true}, {3 * kScenes - 1, -1, true},
        {INT_MAX, 8, true},  // 2^31 mod 15: no overflow on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progressed);
        GameController gc;
        // A value other than 1, so that a reset to 1 can be told from a level left alone.
        gc.currentLevel = 7;
        engine::Random rng(3);
        int next = gc.ChooseNextScene(c.progressed, kScenes, 5, rng);
        if (c.expected < 0)
            EXPECT_TRUE(next == 10 || next == 5) << next;
        else
            EXPECT_EQ(next, c.expected);
        EXPECT_EQ(gc.currentLevel, c.resetsLevel ? 1 : 7);
    }
    // Both outcomes of the draw happen.
    std::set<int> seen;
    GameController gc;
    engine::Random rng(11);
    // The seed is fixed, so these 200 draws are the same on each run and the test cannot fail by
    // chance.
    for (int i = 0; i < 200; ++i) seen.insert(gc.ChooseNextScene(2 * kScenes - 1, kScenes, 1, rng));
    EXPECT_EQ(seen, (std::set<int>{5, 10}));
}

TEST(SceneOrder, RandomNeverPicksTheCurrentSceneOrTheLoader) {
    GameController gc;
    gc.replayState = ReplayStates::Random;
    engine::Random rng(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int next = gc.ChooseNextScene(kScenes + 3, kScenes, 4, rng);
        // ASSERT rather than EXPECT, so a wrong choice is reported once and not up to 2000 times.
        ASSERT_NE(next, 4);
        ASSERT_GE(next, 1);
        ASSERT_LT(next, kScenes);
        seen.insert(next);
    }
    // The scenes 1 to 14 without the current one, 4, make 13, and the draws must have reached each
    // of them.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kScenes - 2));
    EXPECT_EQ(gc.currentLevel, 1) << "Random leaves the level number alone";
}

TEST(GameShell, FirstLaunchWritesDefaultsAndStartsSceneOne) {
    TempFolder folder;
    GameWorld w(folder.path());
    // Three frames take the game from the loader into the first playable scene.
    w.Step(3);
    ASSERT_EQ(w.sceneIndex(), 1);
    const auto& prefs = w.engine().prefs();
    EXPECT_EQ(prefs.GetInt(prefkeys::kCurrentLevel), 1);
    EXPECT_EQ(prefs.GetInt(prefkeys::kProgressedLevels), 1);
    // The fallback of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(prefs.GetInt(prefkeys::kCurrentMoney, -1), 0);
    EXPECT_EQ(prefs.GetInt(prefkeys::kLastScene), 1);
    const auto& reports = w.engine().publisher().Reports();
    ASSERT_EQ(reports.size(), 1u) << "the loader reports nothing";
    EXPECT_EQ(reports[0].event, "OnGameStarted");
    EXPECT_EQ(reports[0].level, 1);
    EXPECT_EQ(TextOf(w, "levelText"), "LEVEL 1");
    EXPECT_EQ(TextOf(w, "totalMoneyTxt"), "$0");
    auto* gc = w.Find<GameController>();
    ASSERT_TRUE(gc->asyncLoadNextLevel);
    EXPECT_EQ(gc->asyncLoadNextLevel->buildIndex(), 2);
    // The next scene is loading in the background but must not take over until the player finishes
    // this one.
    EXPECT_FALSE(gc->asyncLoadNextLevel->allowSceneActivation());
}

TEST(GameShell, NextLevelSavesAndARelaunchResumesThere) {
    TempFolder folder;
    {
        // The inner scopes destroy one world before the next opens the same folder, as quitting
        // and starting the game would.
        GameWorld w(folder.path());
        w.Step(3);
        w.PressKey(Key::F2);
        EXPECT_EQ(w.sceneIndex(), 2);
        EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentLevel), 2);
        EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kProgressedLevels), 2);
        // The counters are checked right after the key press, while the last scene and the label
        // are checked once the new scene has had frames to start.
        w.Step(2);
        EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kLastScene), 2);
        EXPECT_EQ(TextOf(w, "levelText"), "LEVEL 2");
    }
    {
        GameWorld w(folder.path());
        w.Step(3);
        EXPECT_EQ(w.sceneIndex(), 2);
        // Finishing scene 2 and 3 the way a sale does.
        w.Find<GameController>()->OnNextButton();
        w.Step(3);
        w.Find<GameController>()->OnNextButton();
        w.Step(3);
    }
    GameWorld w(folder.path());
    w.Step(3);
    EXPECT_EQ(w.sceneIndex(), 4);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentLevel), 4);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kProgressedLevels), 4);
}

TEST(GameShell, TheLastSceneShowsLevelOneAndPreloadsEleven) {
    TempFolder folder;
    // Level 13, 14 scenes progressed, $250, last scene 14. Choosing the scene after the last one
    // resets the level in memory to 1, so finishing it stores 1 + 1 = 2 for the level and 14 + 1 =
    // 15 for the progress.
    Seed(folder.path(), 13, kScenes - 1, 250, kScenes - 1);
    GameWorld w(folder.path());
    w.Step(3);
    ASSERT_EQ(w.sceneIndex(), kScenes - 1);
    EXPECT_EQ(TextOf(w, "levelText"), "LEVEL 1");
    EXPECT_EQ(TextOf(w, "totalMoneyTxt"), "$250");
    EXPECT_EQ(w.Find<GameController>()->asyncLoadNextLevel->buildIndex(), 11);
    // The reset is not saved until the level is finished.
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentLevel), 13);
    w.PressKey(Key::F2);
    EXPECT_EQ(w.sceneIndex(), 11);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCurrentLevel), 2);
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kProgressedLevels), kScenes);
}

TEST(GameShell, RestartReportsAFailureAndReloadsTheSceneWithSavedCounters) {
    TempFolder folder;
    GameWorld w(folder.path());
    w.Step(3);
    auto* gc = w.Find<GameController>();
    gc->IncrementMoney(40);  // unsaved: lost on restart
    // Keeps the load operation alive past the restart. The controller pointer belongs to the old
    // scene and must not be used after the key press, which is why the controller is looked up
    // again below.
    auto pending = gc->asyncLoadNextLevel;
    w.PressKey(Key::F1);
    w.Step(2);
    EXPECT_EQ(w.sceneIndex(), 1);
    EXPECT_TRUE(pending->discarded());
    EXPECT_EQ(w.Find<GameController>()->currentMoney, 0);
    const auto& reports = w.engine().publisher().Reports();
    // The first start, the failed finish and the start of the reloaded scene.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].event, "OnGameFinished");
    EXPECT_FALSE(reports[1].levelComplete);
    EXPECT_EQ(reports[1].score, 0.0f);
    EXPECT_EQ(reports[2].event, "OnGameStarted");
}

TEST(GameShell, MoneySaturatesInsteadOfWrapping) {
    GameController gc;
    gc.currentMoney = INT_MAX - 5;
    // The plain sum would exceed INT_MAX by 95, and signed overflow is undefined behaviour in C++,
    // so the limit has to be applied without first forming that sum in an int.
    gc.IncrementMoney(100);
    EXPECT_EQ(gc.currentMoney, INT_MAX);
    gc.currentMoney = INT_MIN + 5;
    gc.IncrementMoney(-100);
    EXPECT_EQ(gc.currentMoney, INT_MIN);
    gc.currentMoney = 10;
    gc.IncrementMoney(-3);
    EXPECT_EQ(gc.currentMoney, 7);
}

TEST(GameShell, StoredFeedbackSettingsApplyToTheManagerAndTheToggles) {
    struct Case {
        // A stored 1 means on, and other stored numbers, such as 2, mean off. With no stored value
        // the setting is on.
        int stored;  // -1: absent
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempFolder folder;
        if (c.stored >= 0) {
            // The inner scope closes this store before the world opens the folder.
            engine::PreferenceStore store(folder.path());
            store.SetInt(prefkeys::kCanSFX, c.stored);
            store.SetInt(prefkeys::kCanVibrate, c.stored);
        }
        GameWorld w(folder.path());
        w.Step(3);
        auto* manager = w.Find<DI_Manager>();
        auto* ui = w.Find<UIController>();
        EXPECT_EQ(manager->canSFX, c.on);
        EXPECT_EQ(manager->canVibrate, c.on);
        // Child 1 of the button is the mark for "off", so its state is the opposite of the
        // setting.
        EXPECT_EQ(ui->sfxBtn->GetChild(1)->activeSelf(), !c.on);
        EXPECT_EQ(ui->vibrationBtn->GetChild(1)->activeSelf(), !c.on);
    }
}

TEST(GameShell, TogglingASettingStoresItForTheNextScene) {
    TempFolder folder;
    GameWorld w(folder.path());
    w.Step(3);
    w.Click("settingsBtn");
    w.Click("sfxBtn");
    EXPECT_FALSE(w.Find<DI_Manager>()->canSFX);
    EXPECT_TRUE(w.Find<UIController>()->sfxBtn->GetChild(1)->activeSelf());
    EXPECT_EQ(w.engine().prefs().GetInt(prefkeys::kCanSFX, -1), 0);
    w.Click("closeSettingsBtn");
    w.PressKey(Key::F2);
    w.Step(2);
    // Looked up again because the scene has changed since the click; the value now has to come
    // from the stored setting.
    EXPECT_FALSE(w.Find<DI_Manager>()->canSFX);
    EXPECT_TRUE(w.Find<DI_Manager>()->canVibrate);
}

TEST(GameShell, GravityIsSetUnlessZero) {
    TempFolder folder;
    GameWorld w(folder.path());
    // A value the game does not use itself, so it shows whether the start-up wrote gravity or left
    // it alone.
    w.engine().set_gravity({1, 2, 3});
    w.Step(3);
    EXPECT_EQ(w.engine().gravity(), engine::Vec3(0, -10, 0));

    auto* gc = w.Find<GameController>();
    gc->gravity = engine::Vec3(0.0f);
    w.engine().set_gravity({1, 2, 3});
    gc->Start();  // the start-up again, with a zero gravity
    EXPECT_EQ(w.engine().gravity(), engine::Vec3(1, 2, 3));
}

TEST(GameShell, PlayTimeAccumulatesAcrossScenes) {
    TempFolder folder;
    GameWorld w(folder.path());
    // The expected total is 120 frames, one more than the two Step calls add up to. A frame is
    // 1/60 = 0.0167 s, well above the tolerance of 0.001, so one frame lost or counted twice
    // fails.
    w.Step(60);
    w.PressKey(Key::F2);
    w.Step(59);
    // The loader's first frame and every later one count.
    EXPECT_NEAR(w.game().assets->timeElapsed->Value, 120.0f / 60.0f, 1e-3);
}

TEST(GameShell, DamagedCountersFallBackToSafeValues) {
    struct Case {
        // A last scene past the list (99) or below it (-4) leads to scene 1. In the third case the
        // scene is valid and is kept, while the level of 0 and the progress of -7 must be raised
        // to at least 1.
        int level, progressed, lastScene;
        int expectedScene;
    } cases[] = {{3, 3, 99, 1}, {3, 3, -4, 1}, {0, -7, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastScene);
        TempFolder folder;
        Seed(folder.path(), c.level, c.progressed, 10, c.lastScene);
        // Created before the world, so messages logged during start-up are caught.
        engine::LogCapture log;
        GameWorld w(folder.path());
        w.Step(3);
        EXPECT_EQ(w.sceneIndex(), c.expectedScene);
        auto* gc = w.Find<GameController>();
        EXPECT_GE(gc->currentLevel, 1);
        EXPECT_GE(gc->progressedLevels, 1);
        ASSERT_TRUE(gc->asyncLoadNextLevel);
        EXPECT_FALSE(gc->asyncLoadNextLevel->discarded());
        EXPECT_GE(log.Lines().size(), 1u);
    }
}

// A player who reached level 4 with $300 (the save before: level 3, $150) finds the save damaged
// on the next launch. What the HUD shows then, per damage.
TEST(GameShell, ADamagedSaveResumesFromTheSaveBeforeNotFromLevelOne) {
    using namespace std::string_view_literals;
    const engine::PreferenceValues level4{{prefkeys::kCurrentLevel, 4}, {prefkeys::kProgressedLevels, 4},
                                          {prefkeys::kCurrentMoney, 300}, {prefkeys::kLastScene, 4}};
    const std::string good = engine::PreferenceStore::Serialise(level4);
    std::string flipped = good;
    // Turns 300 into 900, which still reads as a proper number. The save must be refused all the
    // same, not shown as $900.
    flipped[flipped.find("300")] = '9';
    engine::PreferenceValues renamed = level4;
    renamed.erase(prefkeys::kCurrentLevel);
    // Serialised after the change, so the file is consistent as a whole and just lacks a key the
    // game needs. That is a different failure from broken bytes and is tested with and without a
    // usable previous save.
    renamed["currentLevxl"] = 4;  // a whole file whose level key is damaged
    const std::string lostLevel = engine::PreferenceStore::Serialise(renamed);
    const struct {
        const char* name;
        // The bytes written over prefs.json. The binary case uses a string_view literal so that
        // its zero byte does not end the string, and its literal is split because the E would
        // otherwise be read as part of the hex escape.
        std::string store;
        bool damagePrevious;
        int scene;
        const char* level;
        const char* money;
    } cases[] = {
        {"intact", good, false, 4, "LEVEL 4", "$300"},
        {"truncated", good.substr(0, good.size() - 5), false, 3, "LEVEL 3", "$150"},
        {"a flipped byte", flipped, false, 3, "LEVEL 3", "$150"},
        {"empty", "", false, 3, "LEVEL 3", "$150"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x00\xff"sv), false, 3, "LEVEL 3", "$150"},
        {"currentLevel damaged", lostLevel, false, 3, "LEVEL 3", "$150"},
        {"currentLevel damaged, no save before", lostLevel, true, 4, "LEVEL 4", "$300"},
        {"both generations damaged", good.substr(0, 20), true, 1, "LEVEL 1", "$0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Seed(folder.path(), 3, 3, 150, 3);
        // The order matters: this second save pushes level 3 with $150 into the previous file,
        // where the damaged cases are expected to find it.
        Seed(folder.path(), 4, 4, 300, 4);
        // The temporary stream is closed at the end of the statement, so the bytes are on file
        // before the world reads them.
        std::ofstream(folder.path() / "prefs.json", std::ios::binary | std::ios::trunc) << c.store;
        if (c.damagePrevious) std::ofstream(folder.path() / "prefs.json.previous", std::ios::trunc) << "{\"curr";
        engine::LogCapture log;
        GameWorld w(folder.path());
        w.Step(3);
        EXPECT_EQ(w.sceneIndex(), c.scene);
        EXPECT_EQ(TextOf(w, "levelText"), c.level);
        EXPECT_EQ(TextOf(w, "totalMoneyTxt"), c.money);
        const bool intact = c.store == good;
        // An intact save logs nothing. A damaged one logs a single line, except when the level key
        // is lost and the previous save is unusable too, which logs two.
        EXPECT_EQ(log.Lines().size(), intact ? 0u : c.damagePrevious && c.store == lostLevel ? 2u : 1u)
            << (log.Lines().empty() ? "" : log.Lines().back().message);
    }
}
