/*
 * Tests the stamper, which stamps when the finger lifts, provided it is unlocked, has a seal
 * animation and last aimed well. StamperStation puts it under a holder in front of a garment, with
 * a board to one side and empty space on the other. Stamp plays a press, a series of aims and a
 * release; the tests then read the sticker score, the seal animation, the haptics and the paint at
 * the garment's middle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "behaviours/ObjectToMousePosition.h"
#include "platform/animation/Animator.h"
#include "tools/StationFixture.h"
#include "tools/TnD_Sticker.h"
#include "tools/TnD_StamperPrint.h"

using engine::PointerEvent;
using engine::SceneObject;
using engine::Vec3;
using station_fixture::Station;

namespace {

// The x of the stamper that aims its head at the garment, at a plain board, at nothing.
constexpr float kGarment = -0.5f, kBoard = 4.5f, kNothing = -5.5f;

// A stamper under its holder, its head 4 above and 0.5 right of it, looking along +z at the
// garment ten units away; a plain board beside the garment.
struct StamperStation {
    // Declared before s, whose construction runs the builder: it reads free and seal and fills the
    // two pointers.
    TnD_Sticker* sticker = nullptr;
    SceneObject* holder = nullptr;
    bool free = false, seal = true;
    Station s;

    explicit StamperStation(bool stickerFree = false, bool withSeal = true)
        : free(stickerFree), seal(withSeal), s([this](engine::Scene& scene, Station&) {
              scene.FindObjectOfType<DI_Manager>(true)->canStickerFree = free;
              auto& box = scene.CreateObject("Board");
              box.transform().set_position({5.0f, 0.0f, 0.0f});
              box.AddComponent<engine::BoxCollider>().set_size({2.0f, 2.0f, 0.2f});
              holder = &scene.CreateObject("Stampers");
              auto& stamper = scene.CreateObject("Stamper", holder);
              stamper.transform().set_position({kGarment, -4.0f, -10.0f});
              // No offset is set here: the head's place 0.5 right and 4 above is left to the code
              // under test, and the freehand test checks it. With the stamper at (-0.5, -4) the
              // head then points at the garment's middle, (0, 0).
              auto& head = scene.CreateObject("Head", &stamper);
              scene.CreateObject("Mesh", &head);
              if (seal) head.AddComponent<engine::Animator>(station_fixture::Assets().animations.FindController("Shop_Stamper"));
              head.AddComponent<engine::DecalPainter>().radius = 0.3f;
              head.AddComponent<engine::PaintHitter>().set_enabled(false);
              head.AddComponent<TnD_StamperPrint>();
              stamper.AddComponent<ObjectToMousePosition>().set_enabled(false);
              sticker = &stamper.AddComponent<TnD_Sticker>();
          }) {
        s.world.Step();
    }
    // The wait lets the lock open, and the follower is disabled only afterwards so that it cannot
    // move the stamper off the aims set by a test.
    void Ready() {
        s.Seconds(0.6f);
        sticker->GetComponent<ObjectToMousePosition>()->set_enabled(false);  // aimed by the test
    }
    void AimAt(float x) {
        sticker->transform().set_position({x, -4.0f, -10.0f});
        // The step lets the stamper take its aim from the new place before the next move or the
        // release.
        s.world.Step();
    }
    // A press, a hold along the aims, and the release.
    void Stamp(std::vector<float> aims) {
        s.Pointer(PointerEvent::Down);
        for (float x : aims) AimAt(x);
        s.Pointer(PointerEvent::Up);
    }
    // A stamper built without a seal has no animator and counts as not sealing.
    bool sealing() {
        auto* animator = sticker->GetComponentInChildren<engine::Animator>();
        return animator && animator->IsPlaying(TnD_Sticker::kSealState);
    }
    float StickerAtMiddle() { return s.paintable->TexelAt(0, {0.5f, 0.5f}).a; }
};

}  // namespace

TEST(TnD_Sticker, ALiftStampsOnlyWhenUnlockedAndLastAimedAtTheGarment) {
    struct Case {
        const char* what;
        bool ready;
        std::vector<float> aims;
        bool stamps;
    } cases[] = {
        {"too soon after switching on", false, {kGarment}, false},
        {"at the garment", true, {kGarment}, true},
        {"at nothing", true, {kGarment, kNothing}, false},
        {"at a board after the garment", true, {kGarment, kBoard}, true},
        {"at the garment after nothing", true, {kNothing, kGarment}, true},
    };
    // Aiming at nothing drops the aim, while a plain board leaves the earlier one standing. So
    // garment then board still scores 50, yet the garment's middle stays bare because the head no
    // longer points there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StamperStation st;
        if (c.ready) st.Ready();
        st.Stamp(c.aims);
        EXPECT_EQ(st.s.m->stickerValue, c.stamps ? 50.0f : 0.0f);
        EXPECT_EQ(st.sealing(), c.stamps);
        EXPECT_EQ(st.s.m->isExpPlaying, c.stamps);
        EXPECT_EQ(st.StickerAtMiddle() > 0.5f, c.stamps && c.aims.back() == kGarment) << "the picture where the head points";
    }
}

TEST(TnD_Sticker, StampsAddFiftyUpToAHundredAndEachStillSealsAndBuzzes) {
    StamperStation st;
    st.Ready();
    st.Stamp({kGarment});
    for (float expected : {100.0f, 100.0f}) {
        // The pause separates the stamps, so the reward checked below belongs to the new one and
        // not to the one before.
        st.s.Seconds(0.5f);
        st.s.Pointer(PointerEvent::Down);  // a press and a lift without moving: the aim stands
        st.s.Pointer(PointerEvent::Up);
        EXPECT_EQ(st.s.m->stickerValue, expected);
        EXPECT_TRUE(st.s.m->isExpPlaying);
    }
    const auto& calls = st.s.world.engine().haptics().Recorder()->Calls();
    // Three stamps give three patterns, although the third adds no score: 50, 100, then held at
    // 100.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const engine::HapticCall& c) { return c.kind == "pattern"; }), 3);
}

TEST(TnD_Sticker, AFreehandLevelSetsTheHolderBackAtEverySwitchOnAndNoSealNoStamp) {
    StamperStation free(true);
    EXPECT_EQ(free.holder->transform().position().z, -25.0f);
    // The holder is moved away first, so finding it at -25 again proves that switching on put it
    // back. No step is run in between, so this happens within SetActive.
    free.holder->transform().set_position(Vec3(0.0f));
    free.sticker->gameObject().SetActive(false);
    EXPECT_TRUE(free.sticker->stampLocked);
    free.sticker->gameObject().SetActive(true);
    EXPECT_EQ(free.holder->transform().position().z, -25.0f);
    EXPECT_EQ(free.sticker->gameObject().GetChild(0)->transform().localPosition(), Vec3(0.5f, 4.0f, 0.0f));

    StamperStation noSeal(false, false);
    // Ready rules out the lock as the cause, leaving the absent animator as the reason that
    // neither score nor paint appears.
    noSeal.Ready();
    noSeal.Stamp({kGarment});
    EXPECT_EQ(noSeal.s.m->stickerValue, 0.0f);
    EXPECT_EQ(noSeal.StickerAtMiddle(), 0.0f);
}
