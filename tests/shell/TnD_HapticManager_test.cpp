/*
 * Tests the haptic and audio services by what they ask of the platform. The fixture runs a small
 * game world and reads the recorder behind the engine's haptics, which lists the calls in order.
 * Tests start effects directly or as sequences, step frames, then compare the kinds and values
 * recorded. Expected durations are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "dyeshop/DI_Manager.h"
#include "platform/audio/AudioSource.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/TnD_ParticleHaptics.h"
#include "shell/TriggerHaptic.h"
#include "support/GameWorld.h"

using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

struct HapticsFixture : ::testing::Test {
    TempFolder folder;
    // Declared after the folder, so it is built once the folder exists and destroyed before the
    // folder goes.
    GameWorld w{folder.path(), 1};
    TnD_HapticManager* haptics = nullptr;
    DI_Manager* manager = nullptr;

    void SetUp() override {
        w.Step(2);
        haptics = w.Find<TnD_HapticManager>();
        manager = w.Find<DI_Manager>();
        // Drops whatever the start-up recorded, so that index 0 is the test's own first call.
        Calls().clear();
    }
    // Returns the recorder's own list, not a copy: clearing it empties the log, and later calls
    // show up through the same reference. The cast is needed because the recorder gives out a
    // const list.
    std::vector<engine::HapticCall>& Calls() {
        return const_cast<std::vector<engine::HapticCall>&>(w.engine().haptics().Recorder()->Calls());
    }
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const auto& c : Calls()) kinds.push_back(c.kind);
        return kinds;
    }
    engine::Behaviour& Host() { return *haptics; }
};

}  // namespace

TEST_F(HapticsFixture, WithVibrationOffNothingReachesThePackageButDirectPresetsDo) {
    manager->canVibrate = false;
    haptics->PlayTransient(1, 1);
    haptics->ButtonPress();
    haptics->StopContinuous();
    haptics->PlayStamp();
    haptics->PlayMoneyShower();
    Host().StartSequence(haptics->PlayContinuous(0.5f, 0.5f, 1.0f, false));
    Host().StartSequence(haptics->PlayIncrementer());
    // Gives both sequences time to run, as a sequence could also ask for a haptic in a later
    // frame.
    w.Step(10);
    EXPECT_TRUE(Calls().empty());
    // This component sends its preset straight to the engine, past the manager and its vibration
    // setting.
    w.scene().CreateObject("wired").AddComponent<TriggerHaptic>().triggerHaptic(6);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, "preset");
    EXPECT_EQ(Calls()[0].preset, 6);
}

TEST_F(HapticsFixture, AContinuousRequestWhileOneRunsChangesNothing) {
    Host().StartSequence(haptics->PlayContinuous(0.8f, 0.4f, 5.0f, false));
    Host().StartSequence(haptics->PlayContinuous(0.3f, 1.0f, 5.0f, false));
    // The second request must not overwrite these fields, because the refresh in each frame sends
    // the values of the running haptic.
    EXPECT_EQ(haptics->intensity, 0.8f);
    EXPECT_EQ(haptics->sharpness, 0.4f);
    w.Step(3);
    // One start, then a refresh with the running haptic's values every frame.
    ASSERT_EQ(Calls()[0].kind, "continuous");
    for (size_t i = 1; i < Calls().size(); ++i) {
        EXPECT_EQ(Calls()[i].kind, "continuousUpdate");
        EXPECT_EQ(Calls()[i].intensity, 0.8f);
    }
    // One start and three updates, one for each stepped frame.
    EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(HapticsFixture, AButtonPressStopsTheContinuousHapticAndItsOldTimerLeavesTheNextAlone) {
    Host().StartSequence(haptics->PlayContinuous(0.8f, 0.4f, 5.0f, false));
    w.Step(60);
    Calls().clear();
    haptics->ButtonPress();
    // The stop has to come first, or it would cut off the button's own pulse.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"stopPatterns", "transient"}));
    EXPECT_EQ(Calls()[1].intensity, 0.7f);
    EXPECT_EQ(Calls()[1].sharpness, 1.0f);
    EXPECT_FALSE(haptics->isContinuousPlaying);

    // A new one starts two seconds later and must outlive the first one's five seconds.
    w.Step(120);
    // Timeline in frames: the first haptic began at 0 and was due to end at 300. This one begins
    // at 60 + 120 = 180 and is due at 480. The checks below fall at 330 and 490, past each of
    // these ends.
    Host().StartSequence(haptics->PlayContinuous(0.2f, 0.2f, 5.0f, false));
    w.Step(150);  // the first would have ended here, 5 s after it began
    EXPECT_TRUE(haptics->isContinuousPlaying);
    w.Step(160);
    EXPECT_FALSE(haptics->isContinuousPlaying) << "it ends after its own five seconds";
}

TEST_F(HapticsFixture, TheIncrementerStopsAContinuousHapticThenRisesForASecond) {
    Host().StartSequence(haptics->PlayContinuous(0.8f, 0.4f, 5.0f, false));
    // Removes the continuous start from the log, so the first entry is the stop made by the
    // incrementer.
    Calls().clear();
    Host().StartSequence(haptics->PlayIncrementer());
    w.Step(90);
    // A copy, because auto drops the reference.
    auto calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, "stopPatterns");
    float lastSharpness = -1.0f;
    size_t pulses = 0;
    // Skips the stop at the front and the closing pulse at the back. The size check above
    // guarantees at least one entry between them.
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        ASSERT_EQ(calls[i].kind, "transientPattern");
        EXPECT_EQ(calls[i].intensity, 0.5f);
        EXPECT_GT(calls[i].sharpness, lastSharpness);
        lastSharpness = calls[i].sharpness;
        ++pulses;
    }
    // One pulse a frame for a second (float sums of 1/60 may need a 61st frame to reach 1).
    EXPECT_NEAR(static_cast<double>(pulses), 60.0, 1.0);
    EXPECT_GT(lastSharpness, 0.5f) << "the last pulse passes 0.5: t is not clamped";
    EXPECT_EQ(calls.back().kind, "transientPattern");
    EXPECT_EQ(calls.back().intensity, 1.0f);
    EXPECT_EQ(calls.back().sharpness, 0.0f);
}

TEST_F(HapticsFixture, ThePatternsArePlayedFromTheirAssets) {
    haptics->PlayStamp();
    haptics->PlaySplash();
    haptics->PlayStars();
    haptics->PlayMoneyShower();
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"pattern", "pattern", "pattern", "pattern"}));
    // An event count above 0 shows that the pattern had content and was not an empty asset.
    for (const auto& c : Calls()) EXPECT_GT(c.events, 0);
}

TEST_F(HapticsFixture, ParticleHitsBuzzThroughTheService) {
    auto& object = w.scene().CreateObject("sprayer");
    auto& particles = object.AddComponent<TnD_ParticleHaptics>();
    // One frame lets the new component start before it is hit.
    w.Step();
    particles.OnParticleCollision(object);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, "transient");
    EXPECT_FLOAT_EQ(Calls()[0].intensity, 0.65f);
    EXPECT_FLOAT_EQ(Calls()[0].sharpness, 0.2f);
}

TEST_F(HapticsFixture, TheAudioServiceIsSilentAndStopsItsSources) {
    auto* audio = w.Find<TnD_AudioManager>();
    audio->PlayEffect(audio->splashClip, 1.0f);
    audio->PlayGameplay(audio->cheerClip, 1.0f, 1.0f, true);
    audio->PlayRipple();
    audio->PlaySpray();
    EXPECT_FALSE(audio->effects->isPlaying());
    EXPECT_FALSE(audio->gameplay->isPlaying());
    audio->StopEffect();  // on a silent source: nothing happens
    audio->gameplay->clip = audio->cheerClip;
    // Looping keeps the source from ending by itself, so silence afterwards must come from
    // StopGameplay. The source is started directly because the manager's own play calls leave it
    // silent.
    audio->gameplay->loop = true;
    audio->gameplay->Play();
    audio->StopGameplay();
    EXPECT_FALSE(audio->gameplay->isPlaying());
}
