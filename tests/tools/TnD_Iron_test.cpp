/*
 * Runs the iron inside a whole station and checks what the player would see of it. A test sets the
 * ironed share, steps a frame so the iron reads it, then looks at the value, the stars, the bar
 * and the stage. Holding the pointer builds heat, and too much of it burns, which costs money and
 * in the end a star. A popup must land before the next can start, so tests settle between scored
 * changes. The last test covers the garment's loss of gloss under the steam.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "tools/StationFixture.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_IronParticle.h"

using engine::PointerEvent;
using engine::SceneObject;
using station_fixture::Station;

namespace {

// An iron in front of the garment, its counter the garment's, at the ironing stage.
struct IronStation {
    // Both pointers come before `s`, whose constructor runs the lambda that sets them; the other
    // way round their initialisers would clear them again.
    TnD_Iron* iron = nullptr;
    SceneObject* meter = nullptr;
    Station s{[this](engine::Scene& scene, Station& st) {
        auto& object = scene.CreateObject("Iron");
        auto& body = scene.CreateObject("Body", &object);
        auto heat = station_fixture::Plain(engine::Color::Red());
        // The heat material must be the second one: shownHeat reads its fill from slot 1.
        body.AddComponent<engine::MeshRenderer>().sharedMaterials = {station_fixture::Plain(engine::Color::White()), heat};
        auto& steam = scene.CreateObject("Steam", &object);
        steam.AddComponent<engine::ParticleSystem>().playOnAwake = false;
        steam.AddComponent<engine::PaintHitter>();
        auto& spark = scene.CreateObject("Spark", &object);
        spark.AddComponent<engine::ParticleSystem>().playOnAwake = false;
        auto& burner = scene.CreateObject("Burner", &object);
        burner.SetActive(false);
        // The manager is looked up in the scene because Station sets its own `m` only once the
        // world is built. `st.counter` can be used below, as the garment is made before this
        // lambda is called.
        auto& m = *scene.FindObjectOfType<DI_Manager>(true);
        meter = &scene.CreateObject("ironMeter");
        meter->SetActive(false);
        m.ironMeter = *meter;
        auto& i = object.AddComponent<TnD_Iron>();
        i.mesh = body;
        i.smoke = *steam.GetComponent<engine::ParticleSystem>();
        i.spark = *spark.GetComponent<engine::ParticleSystem>();
        i.burner = burner;
        i.counters = {st.counter};
        iron = &i;
    }};

    IronStation() {
        s.world.Step();
        // Set after the first frame, so that nothing the scene sets up in that frame can replace
        // the stage.
        s.m->curStage = Stage::Ironing;
    }
    engine::PaintHitter& steamHit() { return *iron->smoke->GetComponent<engine::PaintHitter>(); }
    float shownHeat() { return iron->mesh->GetComponent<engine::Renderer>()->material(1)->GetFloat("_FillAmount"); }
    // Lets any popup land, so the next one is not dropped.
    void Settle() { s.Seconds(0.5f); }
};

}  // namespace

TEST(TnD_Iron, StartsLiftedAndCoolAndScoresNothingUntilTheStage) {
    IronStation st;
    EXPECT_EQ(st.iron->transform().localEulerAngles(), engine::Vec3(0.0f, 270.0f, 0.0f));
    EXPECT_EQ(st.iron->transform().localPosition().z, -2.0f);
    EXPECT_EQ(st.shownHeat(), 0.0f);
    st.s.m->curStage = Stage::Dye;
    st.s.SetShare(50);
    st.s.Pointer(PointerEvent::Down);
    st.s.Seconds(1.0f);
    EXPECT_FALSE(st.iron->isPressed) << "the iron only presses at the ironing stage";
    EXPECT_EQ(st.iron->progressAmount, 0.0f);
    EXPECT_EQ(st.s.m->ironValue, 0.0f);
}

TEST(TnD_Iron, AJumpInTheShareScoresCompletesOrWaitsByThePenalty) {
    // The value is the share in percent less the penalty, 96 - 50 = 46, while the bar shows the
    // share alone, 0.96. Earning the star lifts both to full.
    struct Case {
        int to, penalty;
        bool star, completes;
        float value, bar;
    } cases[] = {
        {96, 0, true, true, 100, 1.0f},       // past 95 %: the star, a full bar, the station ends next frame
        {96, 50, false, false, 46, 0.96f},    // too burnt for the star: ironing goes on
        {100, 0, false, true, 94, 0.94f},     // exactly 1: it ends without a star or a new value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        IronStation st;
        st.s.SetShare(94);
        st.s.world.Step();
        // The popup for the first 94 has to land, or isExpPlaying below could still be that one
        // and the new popup would be dropped.
        st.Settle();
        ASSERT_EQ(st.iron->progressAmount, 0.94f);
        ASSERT_EQ(st.s.m->ironValue, 94.0f);
        // The penalty is set only after 94 has been scored, so that each case starts from the same
        // value.
        st.iron->negativeAmount = c.penalty;
        st.s.SetShare(c.to);
        st.s.world.Step();
        EXPECT_EQ(st.s.Lit(1), c.star);
        EXPECT_EQ(st.s.m->isExpPlaying, c.to != 100) << "a popup for a scored change";
        // At a share of exactly 1 the stage is left unchecked here, as only the state after the
        // next frame matters.
        if (c.to != 100) {
            EXPECT_EQ(st.s.m->curStage, Stage::Ironing) << "the star's frame does not end it yet";
        }
        st.s.world.Step();
        EXPECT_EQ(st.s.m->curStage == Stage::Reveal, c.completes);
        EXPECT_EQ(st.s.m->ironValue, c.value);
        EXPECT_FLOAT_EQ(st.s.m->progressBarFill->fillAmount(), c.bar);
    }
}

TEST(TnD_Iron, HoldingThreeSecondsBurnsAndOneLiftedFrameEndsIt) {
    IronStation st;
    st.s.Pointer(PointerEvent::Down);
    EXPECT_EQ(st.iron->transform().localEulerAngles(), engine::Vec3(0.0f));
    EXPECT_EQ(st.iron->transform().localPosition().z, 0.0f);
    // The press itself stepped one frame, which makes 169. Full heat takes 180, so the fill stands
    // at about 0.94.
    st.s.world.Step(168);  // 169 frames held, 2.82 s
    EXPECT_FALSE(st.iron->isBurning);
    EXPECT_NEAR(st.shownHeat(), 169.0f / 180.0f, 1e-4f);
    // 183 frames in all, a few past 180, so rounding in the summed heat cannot delay the burn.
    st.s.world.Step(14);
    ASSERT_TRUE(st.iron->isBurning);
    EXPECT_TRUE(st.iron->burner->activeSelf());
    EXPECT_TRUE(st.meter->activeSelf());
    EXPECT_FALSE(st.steamHit().enabled()) << "a burning iron does not iron";
    EXPECT_TRUE(engine::ColorsEqual(st.iron->ps->main.startColor, TnD_Iron::kBurnColor));
    EXPECT_TRUE(st.iron->spark->isPlaying());

    st.s.Pointer(PointerEvent::Up);
    EXPECT_FALSE(st.iron->isBurning);
    EXPECT_FALSE(st.iron->burner->activeSelf());
    EXPECT_FALSE(st.meter->activeSelf());
    EXPECT_TRUE(st.steamHit().enabled());
    EXPECT_TRUE(engine::ColorsEqual(st.iron->ps->main.startColor, engine::Color::White()));
    EXPECT_FALSE(st.iron->spark->isPlaying());
    // The heat had stopped at 1, and one lifted frame takes off 1/60: it cools in one second,
    // three times as fast as it builds.
    EXPECT_NEAR(st.iron->heatFill, 1.0f - 1.0f / 60.0f, 1e-4f) << "it cools from where it was";
    // One held frame adds 1/180 to about 0.983, which stays below 1.
    st.s.Pointer(PointerEvent::Down);
    EXPECT_FALSE(st.iron->isBurning) << "the heat climbs back first";
}

TEST(TnD_Iron, EveryFifthBurningFrameAcrossBurnsCostsTwoDollars) {
    IronStation st;
    st.s.SetShare(30);
    st.s.world.Step();
    st.Settle();
    const float value = st.s.m->ironValue;
    // Burns for exactly `frames` frames: full heat skips the three seconds of warming, the press
    // steps the first frame, and the release frame no longer burns.
    auto burnFor = [&](int frames) {
        st.iron->heatFill = 1.0f;
        st.s.Pointer(PointerEvent::Down);
        st.s.world.Step(frames - 1);
        st.s.Pointer(PointerEvent::Up);
    };
    burnFor(4);
    EXPECT_EQ(st.iron->frameSkipper, 4);
    EXPECT_EQ(st.iron->negativeAmount, 0) << "four burning frames cost nothing yet";
    burnFor(1);
    EXPECT_EQ(st.iron->frameSkipper, 5) << "the count runs on across burns";
    EXPECT_EQ(st.iron->negativeAmount, 2) << "the fifth costs two dollars";
    EXPECT_EQ(st.s.m->ironValue, value - 2.0f) << "unchanged shares cost only the burn";
    EXPECT_TRUE(st.s.m->isExpPlaying);

    // Past 50 dollars of burns, each penalty takes the last star collected before ironing.
    st.s.m->CollectStar(1);
    st.iron->lastStar = 1;
    st.iron->negativeAmount = 50;
    // The count goes from 5 to 10, so one penalty falls due. The star is judged by the amount
    // before the two dollars are added: 50 keeps it, and the next penalty finds 52 and takes it.
    burnFor(5);
    EXPECT_TRUE(st.s.Lit(1)) << "50 is not past 50";
    burnFor(5);
    EXPECT_FALSE(st.s.Lit(1));
}

TEST(TnD_Iron, HidingTheIronAtTheEndLetsItsLastPopupLand) {
    IronStation st;
    st.s.SetShare(97);
    st.s.world.Step();
    ASSERT_TRUE(st.s.m->isExpPlaying);
    st.s.world.Step();
    ASSERT_EQ(st.s.m->curStage, Stage::Reveal);
    // If hiding the iron cut its popup short, isExpPlaying would stay set and block the popups
    // that follow.
    st.iron->gameObject().SetActive(false);  // as the garment hides the iron
    st.Settle();
    EXPECT_FALSE(st.s.m->isExpPlaying) << "later stations' popups are not dropped";
}

TEST(TnD_IronParticle, TheGarmentStaysGlossyUntilHalfIronedThenGoesMatt) {
    // Above one half the gloss falls in a straight line to 0: at 0.75 half of that way is done, so
    // 0.4 becomes 0.2.
    struct Case {
        float ironed, gloss;
    } cases[] = {{0.0f, 0.4f}, {0.5f, 0.4f}, {0.75f, 0.2f}, {1.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TnD_IronParticle::Gloss(c.ironed, 0.4f), c.gloss) << c.ironed;

    Station s{[](engine::Scene& scene, Station&) { scene.CreateObject("Steam").AddComponent<TnD_IronParticle>(); }};
    s.world.Step();
    auto& steam = *s.world.scene().FindObjectOfType<TnD_IronParticle>();
    // 0.4 is the smoothness the station gives the garment's material, read here as the starting
    // gloss.
    EXPECT_FLOAT_EQ(steam.spec, 0.4f);
    s.SetShare(75);
    auto& other = s.world.scene().CreateObject("Board");
    steam.OnParticleCollision(other);
    EXPECT_TRUE(steam.counters.empty()) << "only the garment is ironed";
    steam.OnParticleCollision(*s.garment);
    // A second hit on the same garment must not add its counter again.
    steam.OnParticleCollision(*s.garment);
    ASSERT_EQ(steam.counters.size(), 1u);
    EXPECT_FLOAT_EQ(s.garment->GetComponent<engine::Renderer>()->material(0)->smoothness, 0.2f);
}
