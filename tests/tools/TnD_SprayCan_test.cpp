/*
 * Tests the spray can in a small station with a garment in the middle, a plain board at x = 5 and
 * nothing at x = -5. CanStation builds the scene while its Station is constructed, steps it once
 * and keeps pointers into it. The tests then let time pass, place the can by hand and send presses
 * and releases, and read the outcome from component switches, the puffs in the scene and the
 * recorded haptic calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "behaviours/ObjectToMousePosition.h"
#include "platform/render/ParticleSystem.h"
#include "tools/StationFixture.h"
#include "tools/TnD_SprayCan.h"

using engine::Color;
using engine::PointerEvent;
using engine::SceneObject;
using engine::Vec3;
using station_fixture::Station;

namespace {

constexpr Color kCanColor{0.2f, 0.45f, 0.95f, 1.0f};

// A can as the spray station has it, and a plain box beside the garment to miss with.
struct CanStation {
    // These fields stand before s because the builder runs while s is constructed: it reads
    // sprayFree and fills the two pointers, and initialisers running later would set the pointers
    // back to null.
    TnD_SprayCan* can = nullptr;
    engine::SphereBrush* brush = nullptr;
    bool sprayFree = false;
    Station s;

    explicit CanStation(bool free = false)
        : sprayFree(free), s([this](engine::Scene& scene, Station&) {
              scene.FindObjectOfType<DI_Manager>(true)->canSprayFree = sprayFree;
              auto& box = scene.CreateObject("Board");
              box.transform().set_position({5.0f, 0.0f, 0.0f});
              box.AddComponent<engine::BoxCollider>().set_size({2.0f, 2.0f, 0.2f});
              auto& object = scene.CreateObject("SprayCan");
              object.transform().set_position({0.0f, 0.0f, -5.0f});
              auto& body = scene.CreateObject("Body", &object);
              // The can's colour sits in the second slot behind white, so a puff tinted from the
              // first slot fails the colour check.
              body.AddComponent<engine::MeshRenderer>().sharedMaterials = {station_fixture::Plain(Color::White()),
                                                                            station_fixture::Plain(kCanColor)};
              object.AddComponent<engine::ParticleSystem>().playOnAwake = false;
              // The toggle, the follower and the hitter start switched off, so one found on later
              // was switched on by the code under test.
              object.AddComponent<engine::ParticleToggle>().set_enabled(false);
              object.AddComponent<ObjectToMousePosition>().set_enabled(false);
              auto& nozzle = scene.CreateObject("Nozzle", &object);
              auto& b = nozzle.AddComponent<engine::SphereBrush>();
              b.radius = 0.35f;
              nozzle.AddComponent<engine::PaintHitter>().set_enabled(false);
              auto& c = object.AddComponent<TnD_SprayCan>();
              c.smokePuff = engine::MakeTemplate("Puff");
              c.smokePuff->AddComponent<engine::ParticleSystem>().playOnAwake = false;
              can = &c;
              brush = &b;
          }) {
        s.world.Step();
    }
    engine::PaintHitter& hit() { return *can->GetComponentInChildren<engine::PaintHitter>(true); }
    bool following() { return can->GetComponent<ObjectToMousePosition>()->enabled(); }
    bool toggled() { return can->GetComponent<engine::ParticleToggle>()->enabled(); }
    // The name filter leaves out the can's own particle system, which sits on the object named
    // SprayCan.
    std::vector<SceneObject*> Puffs() {
        std::vector<SceneObject*> puffs;
        for (auto* ps : s.world.scene().FindObjectsOfType<engine::ParticleSystem>())
            if (ps->gameObject().name() == "Puff") puffs.push_back(&ps->gameObject());
        return puffs;
    }
    size_t Ticks() {
        const auto& calls = s.world.engine().haptics().Recorder()->Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const engine::HapticCall& c) {
            return c.kind == "transient" && c.intensity == 0.4f;
        }));
    }
};

}  // namespace

TEST(TnD_SprayCan, SwitchedOnItJumpsUpShakesAndFollowsHalfASecondLaterAndStopsAtOnce) {
    CanStation st;
    EXPECT_EQ(st.can->transform().position(), Vec3(0.0f, 6.0f, -5.0f));
    EXPECT_FALSE(st.following());
    // The checks at about 0.45 s and 0.55 s bracket the half-second delay. Those after SetActive
    // run without a step, so switching off must take effect within the call.
    st.s.Seconds(0.45f);
    EXPECT_FALSE(st.toggled());
    st.s.Seconds(0.1f);
    EXPECT_TRUE(st.following());
    EXPECT_TRUE(st.toggled());
    st.can->gameObject().SetActive(false);
    EXPECT_FALSE(st.following());
    EXPECT_FALSE(st.toggled());
    st.can->gameObject().SetActive(true);
    EXPECT_FALSE(st.following()) << "each switch-on waits again";
}

TEST(TnD_SprayCan, ItPaintsFromPressToReleaseAndPuffsOnlyWhereItsAimMeetsTheGarment) {
    struct Case {
        float x;
        bool puffs;
    } cases[] = {{0.0f, true}, {5.0f, false}, {-5.0f, false}};  // the garment, a plain board, nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CanStation st;
        // The wait must outlast the half-second delay, at whose end the follower is switched on;
        // disabling it any earlier would be undone.
        st.s.Seconds(0.6f);
        st.can->GetComponent<ObjectToMousePosition>()->set_enabled(false);  // aimed by the test
        st.can->transform().set_position({c.x, 0.0f, -5.0f});
        st.s.Pointer(PointerEvent::Down);
        EXPECT_TRUE(st.hit().enabled());
        st.s.world.Step(3);
        EXPECT_TRUE(st.hit().enabled()) << "painting stays on while the finger is down";
        EXPECT_EQ(st.Puffs().size(), c.puffs ? 3u : 0u);
        EXPECT_EQ(st.Ticks(), c.puffs ? 3u : 0u);
        if (c.puffs) {
            SceneObject& puff = *st.Puffs().front();
            // The ray meets the garment at z = -0.05, and two units back towards the can gives
            // -2.05.
            EXPECT_NEAR(puff.transform().position().z, -2.05f, 1e-3f) << "two units in front of the hit";
            EXPECT_TRUE(engine::ColorsEqual(puff.GetComponent<engine::ParticleSystem>()->main.startColor, kCanColor));
        }
        st.s.Pointer(PointerEvent::Up);
        EXPECT_FALSE(st.hit().enabled());
    }
}

TEST(TnD_SprayCan, AFreehandLevelSpraysWithAWideFlatBrush) {
    for (bool free : {false, true}) {
        CanStation st(free);
        // An ordinary level keeps the builder's radius of 0.35 and an even scale; only a freehand
        // one changes them.
        EXPECT_EQ(st.brush->radius, free ? 1.0f : 0.35f);
        EXPECT_EQ(st.brush->scale, free ? Vec3(1.0f, 1.0f, 0.42f) : Vec3(1.0f));
    }
}
