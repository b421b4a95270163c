/*
 * Exercises the UI widgets through their public calls: the fill of an image, the value and
 * listeners of a slider, and the parsing of rich text. The slider tests share one scene builder
 * that puts a recording component beside the slider, so a test can compare the exact sequence of
 * reported values as well as the final one. That scene has to be built through the World before
 * its pointers are used. Tests about refused input or runaway listeners open a log capture first,
 * then count the matching lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Slider;
using engine::Vec2;
using testing_support::World;

namespace {

// A listener target that records every value a slider reports.
class Recorder final : public engine::Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    std::vector<float> values;
};

// Both pointers are null until Build runs, and they point at components of the scene, so use them
// only while the World that ran Build is alive.
struct SliderScene {
    Slider* slider = nullptr;
    Recorder* recorder = nullptr;
    void Build(engine::Scene& s) {
        auto& o = s.CreateObject("brushSize");
        slider = &o.AddComponent<Slider>();
        recorder = &o.AddComponent<Recorder>();
        slider->AddListener<Recorder>(*recorder, [](Recorder& r, float v) { r.values.push_back(v); });
    }
};

// Order and starting point matter, since points are compared index by index. The size assertion
// leaves only this helper, which keeps the loop from reading past the shorter list; the calling
// test carries on.
void ExpectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f);
    }
}

}  // namespace

TEST(UiImage, FillAmountClampsAndRefusesNotANumber) {
    World world([](engine::Scene& s) { s.CreateObject("ring").AddComponent<Image>(); });
    Image& ring = *world.scene().Find("ring")->GetComponent<Image>();
    // The 0.4 case comes last on purpose: it is the value the not-a-number check below expects to
    // find unchanged.
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.25f, 0.0f}, {0.4f, 0.4f}}) {
        ring.set_fillAmount(in);
        EXPECT_FLOAT_EQ(ring.fillAmount(), out) << in;
    }
    engine::LogCapture log;
    ring.set_fillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0.4f);
    EXPECT_EQ(log.Count("fill amount"), 1u);
}

TEST(UiImage, FilledRegionFollowsMethodOriginAndDirection) {
    Image image;
    image.type = engine::ImageType::Filled;
    image.set_fillAmount(0.25f);
    image.fillMethod = engine::FillMethod::Radial360;
    image.fillOrigin = engine::kRadialTop;
    image.fillClockwise = true;
    // A quarter turn clockwise from the top: the top right quadrant.
    ExpectPoints(image.FilledFan(), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}});
    // The same quarter turned the other way is mirrored about x = 0.5, giving the top left
    // quadrant.
    image.fillClockwise = false;
    ExpectPoints(image.FilledFan(), {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}});
    // Five eighths from the bottom, clockwise: round the left side to the top right corner.
    image.fillOrigin = engine::kRadialBottom;
    image.fillClockwise = true;
    // 0.625 of 360 is 225 degrees: 90 to the left edge, 180 to the top, 225 to the corner. The fan
    // ends exactly on (1, 1), which must appear once, not as both corner and end point.
    image.set_fillAmount(0.625f);
    ExpectPoints(image.FilledFan(), {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 1}, {1, 1}});

    // A horizontal fill is a plain quad without the centre point. Filled from the right, 0.3
    // leaves its left edge at 1 - 0.3 = 0.7.
    image.fillMethod = engine::FillMethod::Horizontal;
    image.fillOrigin = engine::kFillRight;
    image.set_fillAmount(0.3f);
    ExpectPoints(image.FilledFan(), {{0.7f, 0}, {1, 0}, {1, 1}, {0.7f, 1}});
    // Nothing filled means no points at all, not a quad of zero width.
    image.set_fillAmount(0.0f);
    EXPECT_TRUE(image.FilledFan().empty());
    image.type = engine::ImageType::Simple;  // a simple image ignores the fill
    ExpectPoints(image.FilledFan(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(UiSlider, ValueIsClampedToTheRangeAndChangesNotifyOnce) {
    SliderScene scene;
    World world([&](engine::Scene& s) { scene.Build(s); });
    Slider& slider = *scene.slider;
    slider.set_maxValue(5.0f);
    slider.set_value(7.0f);    // clamped to 5
    slider.set_value(7.0f);    // no change: no call
    slider.set_value(-3.0f);   // clamped to 0
    slider.set_minValue(1.0f);  // the value follows the new minimum
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    slider.SetValueWithoutNotify(4.0f);
    EXPECT_FLOAT_EQ(slider.value(), 4.0f);
    slider.set_wholeNumbers(true);
    slider.set_value(2.5f);  // rounds half to even
    // The missing entries matter as much as those listed: the repeated 7, the silent 4 and the
    // switch to whole numbers (4 is whole already) add nothing.
    EXPECT_EQ(scene.recorder->values, (std::vector<float>{5.0f, 0.0f, 1.0f, 2.0f}));
}

TEST(UiSlider, AListenerThatRaisesTheMinimumSeesTheClampedValueToo) {
    SliderScene scene;
    World world([&](engine::Scene& s) { scene.Build(s); });
    Slider& slider = *scene.slider;
    slider.set_maxValue(3.0f);
    // As the brush slider does in the stencil stage: raise the minimum from the listener.
    slider.AddListener<Recorder>(*scene.recorder, [&slider](Recorder&, float) { slider.set_minValue(1.0f); });
    slider.set_value(0.5f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(scene.recorder->values, (std::vector<float>{0.5f, 1.0f}));
}

TEST(UiSlider, ListenersThatFightAreStoppedWithALogLine) {
    SliderScene scene;
    World world([&](engine::Scene& s) { scene.Build(s); });
    Slider& slider = *scene.slider;
    // Each report asks for the opposite end: 1 leads to 0, 0 leads to 1. The value can never
    // settle, so the test returns only if the slider limits the rounds itself, and it must log
    // that once, not per round.
    slider.AddListener<Recorder>(*scene.recorder, [&slider](Recorder&, float v) { slider.set_value(v > 0.5f ? 0.0f : 1.0f); });
    engine::LogCapture log;
    slider.set_value(1.0f);
    EXPECT_EQ(log.Count("keep changing"), 1u);
}

TEST(UiSlider, FillAndHandleFollowTheValue) {
    SliderScene scene;
    World world([&](engine::Scene& s) {
        scene.Build(s);
        // Build has to come first, because the fill and the handle are created as children of the
        // slider's object.
        scene.slider->fillRect = s.CreateObject("fill", &scene.slider->gameObject()).AddComponent<engine::UIRect>();
        scene.slider->handleRect = s.CreateObject("handle", &scene.slider->gameObject()).AddComponent<engine::UIRect>();
    });
    scene.slider->set_maxValue(4.0f);
    scene.slider->set_value(1.0f);
    // With the minimum at 0, the value 1 of 4 is a fraction of 0.25. The fill ends there, while
    // both horizontal anchors of the handle meet at that point.
    EXPECT_FLOAT_EQ(scene.slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(scene.slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(scene.slider->handleRect->anchorMax.x, 0.25f);
}

TEST(UiRichText, TagsAreStrippedAndMalformedOnesKept) {
    // A tag that is unknown, has a bad value or closes nothing stays in the text as typed. In the
    // size=-3 case the stray "<" is kept too, yet the valid tag right after it is still removed.
    struct Case {
        const char* in;
        const char* shown;
    } cases[] = {
        {"<color=#ff0000>GREAT</color>!", "GREAT!"},
        {"<b>BIG</b> <size=80>news</size>", "BIG news"},
        {"<color=\"yellow\">a<i>b</i></color>", "ab"},
        {"NEW MODE\nUNLOCKED!", "NEW MODE\nUNLOCKED!"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<colour=red>x</b>", "<colour=red>x</b>"},  // unknown tag; nothing open to close
        {"<color=#zz0000>x", "<color=#zz0000>x"},
        {"<size=-3>x<<b>y", "<size=-3>x<y"},
        {"<b>open to the end", "open to the end"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::StripRichText(c.in), c.shown) << c.in;
}

TEST(UiRichText, RunsCarryColourSizeAndWeight) {
    const auto runs = engine::ParseTextRuns("a<color=#00ff0080>b<size=150%><b>c</b></size></color>d", Color::White(), 40);
    // Adjacent tags produce no empty runs, so only a, b, c and d remain. The assertion also guards
    // the indexing below.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[0].color, Color::White());
    EXPECT_EQ(runs[1].text, "b");
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(runs[1].color, (Color{0, 1, 0, 128.0f / 255.0f}));
    EXPECT_EQ(runs[2].text, "c");
    // The percentage applies to the base size passed in: 150% of 40 is 60.
    EXPECT_FLOAT_EQ(runs[2].size, 60.0f);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_FLOAT_EQ(runs[3].size, 40.0f);
    EXPECT_FALSE(runs[3].bold);
    // In the short form each digit stands for a full channel, and alpha defaults to opaque.
    EXPECT_EQ(engine::ParseRichTextColor("#f00"), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(engine::ParseRichTextColor("reddish"));
}

TEST(UiText, ShownTextKeepsTagsWhenRichTextIsOff) {
    engine::Text text;
    text.text = "<b>$</b>250";
    EXPECT_EQ(text.ShownText(), "$250");
    text.richText = false;
    EXPECT_EQ(text.ShownText(), "<b>$</b>250");
    // Tags that count as plain characters no longer split the text, so it stays one run.
    ASSERT_EQ(text.Runs().size(), 1u);
}
