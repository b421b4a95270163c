/*
 * Tests how a stencil turns painted cover into fill, score and a star, how it picks its print and
 * cut-out, and how a separate meter shows the same kind of count. StencilStation builds a sheet
 * with a known print, and on request a garment with a paint mask, then steps once so the stencil
 * has set itself up before a test looks. Tests set the painted share of the layer, step, and read
 * the stencil, the manager and the counter.
 */
#include <gtest/gtest.h>

#include "dyeshop/DI_Player.h"
#include "platform/ui/Widgets.h"
#include "tools/StationFixture.h"
#include "tools/TnD_Stencil.h"
#include "tools/TnD_StencilCounter.h"

using engine::Color;
using engine::SceneObject;
using engine::Texture;
using station_fixture::Station;

namespace {

constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// A mask whose left half (sheet x < 0) is open.
std::shared_ptr<Texture> LeftHalf() {
    // Columns 0 to 3 of 8 are opaque and the rest stay clear, so exactly half of the mask lets
    // paint through.
    auto mask = std::make_shared<Texture>(8, 8, Color::Clear());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) mask->SetPixel(x, y, Color::White());
    return mask;
}

// A stencil over the garment; the garment's paint mask lies on it, the size of the garment.
struct StencilStation {
    // The pointers and scenePrint come before s because the builder runs during its construction,
    // fills the pointers and reads scenePrint. The mask pointer stays null unless a garment is
    // asked for.
    TnD_Stencil* stencil = nullptr;
    engine::PaintMaskShape* mask = nullptr;
    engine::Material* sheet = nullptr;
    std::shared_ptr<Texture> scenePrint = std::make_shared<Texture>(2, 2);
    Station s;

    explicit StencilStation(std::vector<TnD_Stencils> designs = {}, bool bonus = false, bool garment = false)
        : s([&, designs, bonus, garment](engine::Scene& scene, Station& st) {
              auto& object = scene.CreateObject("Stencil");
              object.set_tag("Stencil");
              auto& sheetObject = scene.CreateObject("Sheet", &object);
              auto material = station_fixture::Plain(Color::White());
              // The sheet gets its own print before the stencil is added, so a test can tell a
              // print that was kept from one that was replaced.
              material->mainTexture = scenePrint;
              sheetObject.AddComponent<engine::MeshRenderer>().sharedMaterials = {material};
              auto& t = object.AddComponent<TnD_Stencil>();
              t.counters = {st.counter};
              t.stencilPrints = designs;
              stencil = &t;
              scene.FindObjectOfType<DI_Manager>(true)->isBonus = bonus;
              if (!garment) return;
              auto& maskObject = scene.CreateObject("PaintMask", st.garment);
              maskObject.transform().set_localEulerAngles({90.0f, 0.0f, 0.0f});  // the sheet faces the camera
              auto& shape = maskObject.AddComponent<engine::PaintMaskShape>();
              // The mask covers the 2 by 2 garment exactly, so half of the mask is half of the
              // garment's counted texels.
              shape.size = {2.0f, 2.0f};
              mask = &shape;
              st.garment->AddComponent<DI_Player>().paintMask = maskObject;
          }) {
        s.world.Step();
        sheet = stencil->GetComponentInChildren<engine::Renderer>()->material(0).get();
    }
};

}  // namespace

TEST(TnD_Stencil, TheFillPaysEachChangeAndCompletesPastNinetyFivePercent) {
    StencilStation st;
    EXPECT_EQ(st.stencil->transform().position().x, TnD_Stencil::kParkedX);
    st.s.SetShare(30);
    st.s.world.Step();
    EXPECT_EQ(st.stencil->fill, 0.0f) << "the stencil scores only in its stage";

    st.s.m->curStage = Stage::SprayStencil;
    st.s.world.Step();
    // Half a second lets any reward from entering the stage run out, so isExpPlaying below answers
    // to the change from 30 to 31 alone.
    st.s.Seconds(0.5f);
    st.s.SetShare(31);
    st.s.world.Step();
    // The share counts double: 0.31 x 2 = 0.62, which the manager holds as 62.
    EXPECT_FLOAT_EQ(st.stencil->fill, 0.62f);
    EXPECT_TRUE(st.s.m->isExpPlaying);
    EXPECT_EQ(st.s.m->stencilValue, 62.0f);
    EXPECT_FLOAT_EQ(st.s.m->progressBarFill->fillAmount(), 0.62f);
    st.s.Seconds(0.5f);
    EXPECT_FALSE(st.s.m->isExpPlaying) << "frames without a change pay nothing";

    // 0.48 x 2 = 0.96 is past 0.95, so the fill jumps to a full 1 and the star lights.
    st.s.SetShare(48);
    st.s.world.Step();
    EXPECT_EQ(st.stencil->fill, 1.0f);
    EXPECT_EQ(st.s.m->stencilValue, 100.0f);
    EXPECT_EQ(st.s.m->progressBarFill->fillAmount(), 1.0f);
    EXPECT_TRUE(st.s.Lit(1));
    st.s.Seconds(0.5f);
    st.s.SetShare(70);
    st.s.world.Step();
    EXPECT_EQ(st.s.m->starsCollected, 1);
    EXPECT_EQ(st.s.m->stencilValue, 100.0f) << "a complete stencil scores no more";
    EXPECT_FALSE(st.s.m->isExpPlaying);
}

TEST(TnD_Stencil, ADesignShowsItsPrintAndCountsOnlyWhatItsCutOutReaches) {
    const auto print = std::make_shared<Texture>(4, 4), other = std::make_shared<Texture>(4, 4);
    const std::vector<TnD_Stencils> designs = {{print, LeftHalf()}, {other, LeftHalf()}};
    {
        StencilStation st(designs, false, true);
        EXPECT_EQ(st.sheet->mainTexture, print);
        EXPECT_EQ(st.mask->shape, designs[0].mask);
        EXPECT_EQ(st.s.counter->total(), 50u) << "the left half of the garment";
        // The cut-out leaves 50 texels to count, and the painted upper half covers 25 of them,
        // hence 0.5 rather than the 0.25 of the whole garment.
        st.s.SetShare(50);  // the upper half of the layer: a quarter of the garment under the cut-out
        EXPECT_FLOAT_EQ(st.s.counter->ratio(), 0.5f);
    }
    {
        StencilStation st(designs, true, true);
        EXPECT_EQ(st.sheet->mainTexture, st.scenePrint) << "a bonus level keeps the scene's print";
        EXPECT_EQ(st.mask->shape, nullptr);
        // A fixed seed makes the draws repeatable, so the check that both designs turn up within
        // twelve draws cannot fail by chance.
        st.s.world.engine().random().Seed(7);
        bool seen[2] = {};
        for (int draw = 0; draw < 12; ++draw) {
            st.stencil->RandomizePrint();
            ASSERT_GE(st.stencil->printIndex, 0);
            ASSERT_LT(st.stencil->printIndex, 2);
            seen[st.stencil->printIndex] = true;
            EXPECT_EQ(st.sheet->mainTexture, designs[static_cast<size_t>(st.stencil->printIndex)].print);
        }
        EXPECT_TRUE(seen[0] && seen[1]);
    }
    StencilStation bare;  // no designs: the sheet keeps its print, and drawing one changes nothing
    bare.stencil->RandomizePrint();
    EXPECT_EQ(bare.sheet->mainTexture, bare.scenePrint);
}

TEST(TnD_StencilCounter, TheMeterFillsAndTakesItsColourOnlyJustShortOfFull) {
    struct Case {
        int share;
        float multiplier, fill;
        // The meter shows share x multiplier capped at 1, but the cap does not decide the colour:
        // 0.5 x 2.0 = 1 and 0.6 x 2.0 = 1.2 both show full, and only the second is coloured. Below
        // full, 0.95 is not coloured and 0.995 is.
        bool coloured;
    } cases[] = {{50, 1.9f, 0.95f, false}, {50, 1.99f, 0.995f, true}, {50, 2.0f, 1.0f, false}, {60, 2.0f, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        Station s{[&](engine::Scene& scene, Station& st) {
            auto& meter = scene.CreateObject("meter");
            meter.AddComponent<engine::Image>();
            auto& counter = meter.AddComponent<TnD_StencilCounter>();
            counter.counters = {st.counter};
            counter.areaMultiplier = c.multiplier;
            counter.completionColor = kGreen;
        }};
        s.SetShare(c.share);
        s.world.Step();
        auto& image = *s.world.scene().Find("meter")->GetComponent<engine::Image>();
        EXPECT_FLOAT_EQ(image.fillAmount(), c.fill);
        EXPECT_EQ(engine::ColorsEqual(image.color, kGreen), c.coloured);
    }
}
