/*
 * Checks how a canvas turns anchored rects, given in reference pixels of a 1080 x 1920 design,
 * into screen pixels, and how that agrees with object transforms. ScreenRect and ScreenPoint
 * answer for the current screen without a layout pass, while LayoutCanvases writes the result into
 * transforms and takes up moves made through them. Tests change the engine's screen size and
 * compare both routes. Screen y grows upwards.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

using engine::Canvas;
using engine::PixelRect;
using engine::SceneObject;
using engine::UIRect;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// A canvas "Canvas" with a HUD panel (no rect: fills the canvas) and a label anchored to the top
// right corner, 20 reference pixels in from both edges.
struct Hud {
    // Filled by Build, which runs as World's scene builder, so a Hud is declared before its World
    // and used only after it.
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* label = nullptr;

    void Build(engine::Scene& s) {
        canvas = &s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel = &s.CreateObject("hudPanel", canvas);
        label = &s.CreateObject("levelText", panel);
        auto& r = label->AddComponent<UIRect>();
        r.AnchorAt({1, 1});
        // With the pivot in the rect's own top right corner, the offset below is the gap between
        // that corner and the canvas corner.
        r.pivot = {1, 1};
        r.anchoredPosition = {-20, -20};
        r.sizeDelta = {300, 100};
        label->AddComponent<engine::Text>().text = "LEVEL 1";
    }
};

Vec2 Min(const PixelRect& r) { return {r.x, r.y}; }
Vec2 Max(const PixelRect& r) { return {r.xMax(), r.yMax()}; }
Vec2 Size(const PixelRect& r) { return {r.width, r.height}; }

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(UiLayout, ScaleBlendsWidthAndHeightInLogSpace) {
    World world([](engine::Scene& s) { s.CreateObject("Canvas").AddComponent<Canvas>(); });
    Canvas& canvas = *world.scene().FindObjectOfType<Canvas>();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1080, 1920}), 1.0f);
    // Both ratios agree, 1440/1080 = 2560/1920 = 4/3, so the blend changes nothing.
    EXPECT_NEAR(canvas.ScaleFactor({1440, 2560}), 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(canvas.ScaleFactor({1920, 1080}), 1.0f, 1e-5f);  // sqrt(16/9 * 9/16)
    canvas.matchWidthOrHeight = 0.0f;
    // At 0 only the width counts: 540/1080 = 0.5. At 1 only the height does: 1920/1920 = 1.
    EXPECT_NEAR(canvas.ScaleFactor({540, 1920}), 0.5f, 1e-5f);
    canvas.matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(canvas.ScaleFactor({540, 1920}), 1.0f, 1e-5f);
}

TEST(UiLayout, ScaleOfAZeroScreenIsOneWithOneLogLine) {
    World world([](engine::Scene& s) { s.CreateObject("Canvas").AddComponent<Canvas>(); });
    Canvas& canvas = *world.scene().FindObjectOfType<Canvas>();
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({0, 1920}), 1.0f);
    // Asked twice on purpose: the fallback is given each time but logged once.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({0, 1920}), 1.0f);
    EXPECT_EQ(log.Count("not positive"), 1u);
}

TEST(UiLayout, TopRightLabelStaysAtTheTopRightOnEveryAspect) {
    Hud hud;
    World world([&](engine::Scene& s) { hud.Build(s); });
    struct Case {
        int width, height;
        float scale;
    } cases[] = {{1080, 1920, 1.0f}, {1440, 2560, 4.0f / 3.0f}, {1920, 1080, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // No layout pass follows, so ScreenRect has to work from the new size itself.
        world.engine().screen() = {c.width, c.height};
        const auto rect = engine::ScreenRect(*hud.label);
        ASSERT_TRUE(rect);
        // At 1440 x 2560 the margin is 20 * 4/3 = 26.67 px, so the corner lies at (1413.33,
        // 2533.33) and the size below is 400 x 133.33.
        ExpectNear(Max(*rect), Vec2(c.width - 20 * c.scale, c.height - 20 * c.scale));
        ExpectNear(Size(*rect), Vec2(300, 100) * c.scale);
        // The panel without a rect fills the screen.
        const auto panel = engine::ScreenRect(*hud.panel);
        ExpectNear(Min(*panel), Vec2(0, 0));
        ExpectNear(Max(*panel), Vec2(c.width, c.height));
    }
}

TEST(UiLayout, StretchedRectsKeepTheirMarginsAndPivotsPlaceTheRect) {
    Hud hud;
    SceneObject* bar = nullptr;
    World world([&](engine::Scene& s) {
        hud.Build(s);
        bar = &s.CreateObject("bar", hud.panel);
        auto& r = bar->AddComponent<UIRect>();
        r.anchorMin = {0, 0};
        // The anchors span the full width but no height, so sizeDelta is added to the parent's
        // width in x and is the whole height in y.
        r.anchorMax = {1, 0};
        r.pivot = {0.5f, 0};
        r.anchoredPosition = {0, 50};
        r.sizeDelta = {-100, 80};  // 50 in from each side, 80 tall, 50 up from the bottom
    });
    world.engine().screen() = {1920, 1080};
    const auto rect = engine::ScreenRect(*bar);
    // The scale is 1 on this screen: the width is 1920 - 100 = 1820, centred on 960, so x runs
    // from 50 to 1870 and y from 50 to 130.
    ExpectNear(Min(*rect), Vec2(50, 50));
    ExpectNear(Max(*rect), Vec2(1870, 130));
    // ScreenPoint gives the pivot, here the middle of the bottom edge.
    ExpectNear(*engine::ScreenPoint(*bar), Vec2(960, 50));
}

TEST(UiLayout, ObjectsOutsideACanvasHaveNoScreenRect) {
    SceneObject* loose = nullptr;
    World world([&](engine::Scene& s) {
        loose = &s.CreateObject("loose");
        loose->AddComponent<UIRect>();
    });
    EXPECT_FALSE(engine::ScreenRect(*loose));
    engine::LogCapture log;
    // Without a canvas there is no scale or parent rect to place against, so the call reports
    // failure and logs it.
    EXPECT_FALSE(engine::PlaceAtScreenPoint(*loose, {10, 10}));
    EXPECT_EQ(log.Count("not inside a canvas"), 1u);
}

TEST(UiLayout, LayoutWritesTransformsThatReadAsScreenPixels) {
    Hud hud;
    World world([&](engine::Scene& s) { hud.Build(s); });
    world.engine().screen() = {1440, 2560};
    engine::LayoutCanvases(world.scene());
    const Vec3 pivot = hud.label->transform().position();
    ExpectNear(Vec2(pivot.x, pivot.y), Vec2(1440 - 20 * 4.0f / 3.0f, 2560 - 20 * 4.0f / 3.0f));
    // The canvas's own transform sits at the centre of the screen.
    ExpectNear(Vec2(hud.canvas->transform().position()), Vec2(720, 1280));
}

TEST(UiLayout, MovingTheTransformIsKeptAsAnAnchoredMove) {
    Hud hud;
    World world([&](engine::Scene& s) { hud.Build(s); });
    world.engine().screen() = {1440, 2560};
    engine::LayoutCanvases(world.scene());
    // Game code moves the label 200 screen pixels down through its transform.
    hud.label->transform().set_position(hud.label->transform().position() - Vec3(0, 200, 0));
    // The move already counts before the next layout pass has taken it into the rect.
    ExpectNear(*engine::ScreenPoint(*hud.label), Vec2(1440 - 20 * 4.0f / 3.0f, 2560 - 20 * 4.0f / 3.0f - 200));
    engine::LayoutCanvases(world.scene());
    // 200 / (4/3) = 150 reference pixels, added to the original offset of -20.
    ExpectNear(hud.label->GetComponent<UIRect>()->anchoredPosition, Vec2(-20, -20 - 150));  // 200 px / scale
    // On another screen the move stays a move in reference pixels, from the same corner.
    world.engine().screen() = {1080, 1920};
    // The scale is 1 here, so the offsets apply unchanged: 1080 - 20 = 1060 and 1920 - 170 = 1750.
    ExpectNear(*engine::ScreenPoint(*hud.label), Vec2(1060, 1920 - 20 - 150));
}

TEST(UiLayout, ACopySpawnedAtAScreenPointStaysThereAndScalesAboutItsPivot) {
    Hud hud;
    std::shared_ptr<SceneObject> popup = engine::MakeTemplate("cashExpression");
    auto& r = popup->AddComponent<UIRect>();
    r.AnchorAt({1, 1});  // anchors far from where it is spawned must not matter
    r.sizeDelta = {200, 100};
    World world([&](engine::Scene& s) { hud.Build(s); });
    engine::LayoutCanvases(world.scene());
    // The position is in screen pixels, as transforms under a canvas are, and not an offset from
    // the popup's anchors.
    SceneObject& copy = world.scene().Instantiate(*popup, Vec3(300, 400, 0), engine::Quat(1, 0, 0, 0), hud.panel);
    copy.transform().set_localScale(Vec3(0.5f));
    // The first round reads the copy before any layout pass has seen it, the second after one; the
    // pass must not shift it.
    for (int frame = 0; frame < 2; ++frame) {
        const auto rect = engine::ScreenRect(copy);
        // The pivot was left at its default, the middle of the rect, so the centre must stay at
        // the spawn point while half scale shrinks 200 x 100 to 100 x 50.
        ExpectNear(Min(*rect) + Size(*rect) * 0.5f, Vec2(300, 400));
        ExpectNear(Size(*rect), Vec2(100, 50));
        engine::LayoutCanvases(world.scene());
    }
}

TEST(UiLayout, PlaceAtScreenPointPutsThePivotThereOnAnyScreen) {
    Hud hud;
    World world([&](engine::Scene& s) { hud.Build(s); });
    for (auto screen : {engine::Screen{1080, 1920}, engine::Screen{1440, 2560}}) {
        world.engine().screen() = screen;
        ASSERT_TRUE(engine::PlaceAtScreenPoint(*hud.label, {500, 700}));
        // Checked before and after a layout pass: the placement must hold at once, and the pass
        // must not put the label back at its old anchored position.
        ExpectNear(*engine::ScreenPoint(*hud.label), Vec2(500, 700));
        engine::LayoutCanvases(world.scene());
        ExpectNear(*engine::ScreenPoint(*hud.label), Vec2(500, 700));
    }
}
