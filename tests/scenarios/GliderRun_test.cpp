// The glider runner played through the real scene 12 from the replays beside the game's assets: a
// run that jumps, glides through the hoops and lands on the finish, and one that never taps and
// dies at the first wall.
#include <gtest/gtest.h>

#include <functional>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "minigames/GS_Hoop.h"
#include "minigames/GS_Player.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/GameAssets.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "support/World.h"

using testing_support::TempFolder;

namespace {

constexpr int kGliderScene = 12;

// Plays a replay from the glider scene, calling `watch` before every frame.
void PlayGlider(const char* replayFile, int extraFrames, const std::function<void(engine::Engine&)>& watch,
                const std::filesystem::path& folder, std::unique_ptr<Game>& game) {
    auto loaded = LoadReplay(DefaultAssetFolder() / "replays" / replayFile);
    // ASSERT only leaves this helper, not the test that called it. On a failed load or create,
    // `game` stays null and `watch` is never called, so each test has to check for that after the
    // call.
    ASSERT_TRUE(loaded.replay) << loaded.error;
    GameConfig config;
    config.saveFolder = folder;
    config.startScene = kGliderScene;
    auto created = CreateGame(config);
    ASSERT_TRUE(created.game) << created.error;
    // The caller owns the game, so its engine outlives the run and the tests can still read the
    // active scene, the prefs and a fresh dump afterwards.
    game = std::move(created.game);
    HeadlessRun run;
    // The run goes on past the last recorded frame, 60 frames in the finish test and 30 in the
    // crash test, so the effects of the last taps can still play out.
    run.frames = loaded.replay->LastFrame() + extraFrames;
    engine::Engine& e = *game->engine;
    run.beforeFrame = [&](int64_t) { watch(e); };
    RunHeadless(*game, *loaded.replay, run);
}

bool Shown(const UIController::Object& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

TEST(GliderRun, JumpingAndGlidingThroughTheHoopsLandsOnTheFinishWithThreeStarsAndNextMovesOn) {
    TempFolder folder;
    std::unique_ptr<Game> game;
    bool glided = false, boosted = false, slowed = false, landed = false, starsLit = false;
    nlohmann::ordered_json finishedDump;
    int hoopsCollected = 0, progressedBefore = -1;
    PlayGlider("glider-finish.jsonl", 60, [&](engine::Engine& e) {
        // -1 means not read yet. The stored count is taken once, early in the run, as the baseline
        // for the +1 check at the end.
        if (progressedBefore < 0 && e.time().frameCount > 1)
            progressedBefore = e.prefs().GetInt(prefkeys::kProgressedLevels, 0);
        engine::Scene* s = e.activeScene();
        // Once the next button has loaded another scene, nothing more is watched, and the flags
        // keep what the glider scene showed.
        if (s == nullptr || s->buildIndex() != kGliderScene) return;
        auto* runner = s->FindObjectOfType<GS_Player>();
        auto* ui = s->FindObjectOfType<UIController>();
        if (runner == nullptr || ui == nullptr) return;
        ASSERT_FALSE(runner->isDead) << "the run never touches a wall";
        // These states come and go during the run, so each flag latches: one frame is enough to
        // set it and no later frame clears it.
        glided = glided || runner->isGliding;
        boosted = boosted || runner->isBoosting;
        slowed = slowed || e.time().timeScale < 0.5f;
        int collected = 0;
        for (GS_Hoop* hoop : s->FindObjectsOfType<GS_Hoop>())
            collected += hoop->GetComponent<engine::Animator>()->IsPlaying("GS_Hoop_Collected") ? 1 : 0;
        // The count starts afresh each frame and only the peak is kept, so a 2 needs both hoops to
        // report the animation in the same frame. One hoop in one frame and the other in a later
        // one would give 1.
        hoopsCollected = std::max(hoopsCollected, collected);
        if (runner->hasFinished() && !landed) {
            // The panel checks and the dump happen once, on the first frame seen finished, because
            // the scene they describe is gone after the next button.
            landed = true;
            EXPECT_TRUE(Shown(ui->levelCompletePanel));
            EXPECT_FALSE(Shown(ui->gameOverPanel));
            EXPECT_TRUE(ui->levelCompletePanel->GetComponent<engine::Animator>()->IsPlaying("LevelComplete_ThreeStar"));
            finishedDump = DumpState(e);
        }
        if (landed) {
            bool all = true;
            // All three stars must be lit in the same frame. This is tried on every frame from the
            // landing on, so they may light up one after another.
            for (int k = 1; k <= 3; ++k)
                all = all && ui->levelCompletePanel->FindChild("Star" + std::to_string(k))->FindChild("Lit")->activeInHierarchy();
            starsLit = starsLit || all;
        }
    }, folder.path(), game);
    ASSERT_TRUE(game);
    EXPECT_TRUE(glided);
    EXPECT_TRUE(boosted) << "a hoop boosted the runner";
    EXPECT_EQ(hoopsCollected, 2);
    EXPECT_TRUE(slowed) << "the slow-motion gate slowed the game";
    // Must stop the test: without a landing `finishedDump` is empty, and the typed reads below
    // would throw.
    ASSERT_TRUE(landed) << "the runner reached the finish";
    EXPECT_TRUE(starsLit) << "the panel lit its three stars";
    // The dump's view of the finished runner.
    const auto& g = finishedDump["glider"];
    EXPECT_TRUE(g["hasFinished"].get<bool>());
    EXPECT_FALSE(g["canRun"].get<bool>());
    EXPECT_GT(g["position"][2].get<float>(), 183.5f) << "on the finish platform, which starts at 184";
    EXPECT_TRUE(g["cameraRides"].get<bool>());
    EXPECT_TRUE(g["cameraLocalZ"].is_number());
    // The next button moved on, as at the end of every level.
    EXPECT_NE(game->engine->scenes().activeBuildIndex(), kGliderScene);
    EXPECT_EQ(game->engine->prefs().GetInt(prefkeys::kProgressedLevels, 0), progressedBefore + 1);
}

TEST(GliderRun, ARunnerWhoNeverTapsDiesAtTheFirstWallAndRetryStartsTheRunAgain) {
    TempFolder folder;
    std::unique_ptr<Game> game;
    bool died = false, panel = false, scolded = false, ragdoll = false, retried = false;
    float diedAt = 0.0f;
    PlayGlider("glider-crash.jsonl", 30, [&](engine::Engine& e) {
        engine::Scene* s = e.activeScene();
        auto* runner = s ? s->FindObjectOfType<GS_Player>() : nullptr;
        auto* ui = s ? s->FindObjectOfType<UIController>() : nullptr;
        if (runner == nullptr || ui == nullptr) return;
        // Tested before the return below, which skips frames with a living runner. Once set, it
        // also ends the watching, so a second death cannot alter what the first one recorded.
        if (died && !runner->isDead) retried = true;  // a new run in a fresh scene
        if (!runner->isDead || retried) return;
        // Read before `died` is set, so it holds the z of the first dead frame and not where the
        // body comes to rest.
        if (!died) diedAt = runner->transform().position().z;
        died = true;
        panel = panel || Shown(ui->gameOverPanel);
        for (const auto& popup : ui->expressionStaticHolder->children())
            if (auto* text = popup->GetComponent<engine::Text>())
                scolded = scolded || text->color == engine::Color::Red();
        auto* hips = runner->character->FindChild("Hips");
        // Both must hold in one frame: the hips are handed over to physics and have dropped below
        // 0.6.
        ragdoll = ragdoll || (!hips->GetComponent<engine::Rigidbody>()->isKinematic() &&
                              hips->transform().position().y < 0.6f);
    }, folder.path(), game);
    ASSERT_TRUE(died);
    // Accepts 53 to 55, so the runner's origin may stop up to two units short of the wall.
    EXPECT_NEAR(diedAt, 54.0f, 1.0f) << "at the first wall, which stands at 55";
    EXPECT_TRUE(scolded);
    EXPECT_TRUE(panel) << "the game-over panel came up";
    EXPECT_TRUE(ragdoll) << "the character fell apart";
    EXPECT_TRUE(retried) << "retry restarted the level";
    EXPECT_EQ(game->engine->scenes().activeBuildIndex(), kGliderScene);
    // Taken from the live engine after the run, so it describes the retried run, unlike the dump
    // saved at the finish in the test above.
    const auto dump = DumpState(*game->engine);
    EXPECT_FALSE(dump["glider"]["isDead"].get<bool>());
    EXPECT_LT(dump["glider"]["position"][2].get<float>(), 10.0f) << "back at the start";
}
