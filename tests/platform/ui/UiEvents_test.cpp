#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

using engine::Button;
using engine::Image;
using engine::PointerEvent;
using engine::Scene;
using engine::SceneObject;
using engine::Slider;
using engine::UIRect;
using engine::Vec2;
using testing_support::World;

namespace {

// Runs the UI pass where the frame runs it: after the physics steps, before Start.
class UiPassAfterSteps final : public engine::SceneSystem {
public:
    explicit UiPassAfterSteps(Scene& scene) : scene_(scene) {}
    void FixedStep(float) override {}
    void AfterFixedSteps() override { engine::RunUiEvents(scene_, scene_.engine().input()); }

private:
    Scene& scene_;
};

// What the game sees: the buttons' listeners and the raw pointer.
class Watcher final : public engine::Behaviour {
    ENGINE_COMPONENT(Watcher)
public:
    std::vector<std::string> presses;
    int pointerDowns = 0, pointerUps = 0;
    void Update() override {
        pointerDowns += input().PointerDown();
        pointerUps += input().PointerUp();
    }
};

// On a 1080 x 1920 screen (scale 1), rects centred at (540, 960) + offset:
//   okBtn       x 440..640, y 910..1010, with a label x 490..590
//   lockedBtn   x 590..790 (not interactable; drawn over okBtn's right edge)
//   brushSize   slider x 340..740, y 535..585
//   closeBtn    under the hidden settingsPanel, y 1310..1410
class UiEventsTest : public testing::Test {
protected:
    UiEventsTest()
        : world([this](Scene& s) { Build(s); }) {}

    SceneObject& Widget(Scene& s, const char* name, SceneObject& parent, Vec2 offset, Vec2 size) {
        SceneObject& o = s.CreateObject(name, &parent);
        auto& r = o.AddComponent<UIRect>();
        r.anchoredPosition = offset;
        r.sizeDelta = size;
        o.AddComponent<Image>();
        return o;
    }

    Button& AddButton(Scene& s, const char* name, SceneObject& parent, Vec2 offset) {
        Button& b = Widget(s, name, parent, offset, {200, 100}).AddComponent<Button>();
        b.AddListener<Watcher>(*watcher, [name](Watcher& w) { w.presses.push_back(name); });
        return b;
    }

    void Build(Scene& s) {
        watcher = &s.CreateObject("game").AddComponent<Watcher>();
        canvas = &s.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        ok = &AddButton(s, "okBtn", *canvas, {0, 0});
        SceneObject& label = s.CreateObject("okLabel", &ok->gameObject());
        label.AddComponent<UIRect>().sizeDelta = {100, 40};
        label.AddComponent<engine::Text>().text = "OK";
        locked = &AddButton(s, "lockedBtn", *canvas, {150, 0});
        locked->interactable = false;
        slider = &Widget(s, "brushSize", *canvas, {0, -400}, {400, 50}).AddComponent<Slider>();
        slider->set_maxValue(4.0f);
        slider->AddListener<Watcher>(*watcher, [this](Watcher&, float v) { values.push_back(v); });
        panel = &s.CreateObject("settingsPanel", canvas);
        panel->SetActive(false);
        AddButton(s, "closeBtn", *panel, {0, 400});
        engine::LayoutCanvases(s);  // makes the UI state now, so the pass below adds nothing later
        s.AddSystem<UiPassAfterSteps>(s);
    }

    void Pointer(PointerEvent kind, Vec2 at) {
        world.engine().input().QueuePointer(kind, at);
        world.Step();
    }
    void Tap(Vec2 down, Vec2 up) {
        Pointer(PointerEvent::Down, down);
        Pointer(PointerEvent::Up, up);
    }

    // A replay's clicks of one frame, handed to the pass as the engine's input would.
    void Clicks(std::vector<std::string> names) { engine::HandleClicks(world.scene(), world.engine().input(), names); }

    Watcher* watcher = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    Button* ok = nullptr;
    Button* locked = nullptr;
    Slider* slider = nullptr;
    std::vector<float> values;
    World world;
};

using Presses = std::vector<std::string>;

}  // namespace

TEST_F(UiEventsTest, AButtonIsClickedOnlyWhenThePointerGoesDownAndComesUpOverIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        size_t presses;
    } cases[] = {
        {"down and up over it", {500, 960}, {520, 930}, 1},
        {"down and up on its label", {540, 960}, {540, 960}, 1},
        {"released elsewhere", {500, 960}, {100, 100}, 0},
        {"pressed elsewhere, released over it", {100, 100}, {500, 960}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watcher->presses.clear();
        Tap(c.down, c.up);
        EXPECT_EQ(watcher->presses.size(), c.presses);
    }
    // The game read every press and release of the pointer: the interface takes none away.
    EXPECT_EQ(watcher->pointerDowns, 4);
    EXPECT_EQ(watcher->pointerUps, 4);
}

TEST_F(UiEventsTest, PressedStateShowsWhileHeldOverTheButton) {
    Pointer(PointerEvent::Down, {500, 960});
    EXPECT_TRUE(ok->isPressed());
    Pointer(PointerEvent::Move, {100, 100});
    EXPECT_FALSE(ok->isPressed());
    Pointer(PointerEvent::Move, {510, 960});
    EXPECT_TRUE(ok->isPressed());
    Pointer(PointerEvent::Up, {510, 960});
    EXPECT_FALSE(ok->isPressed());
    EXPECT_EQ(watcher->presses, Presses{"okBtn"});
}

TEST_F(UiEventsTest, ANonInteractableButtonIgnoresPressesAndShieldsWhatIsUnderIt) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::PressButton(world.scene(), "lockedBtn"));
    EXPECT_EQ(log.Count("not interactable"), 1u);
    Tap({700, 960}, {700, 960});
    Tap({615, 960}, {615, 960});  // where it lies over okBtn
    EXPECT_FALSE(locked->isPressed());
    EXPECT_TRUE(watcher->presses.empty());
    // Made interactable again, it takes presses.
    locked->interactable = true;
    Tap({700, 960}, {700, 960});
    EXPECT_EQ(watcher->presses, Presses{"lockedBtn"});
}

TEST_F(UiEventsTest, AButtonOnAHiddenPanelCannotBePressed) {
    const Vec2 close{540, 1360};
    EXPECT_EQ(engine::HitTest(world.scene(), close), nullptr);
    EXPECT_FALSE(engine::PressButton(world.scene(), "closeBtn"));
    Tap(close, close);
    EXPECT_TRUE(watcher->presses.empty());
    panel->SetActive(true);
    Tap(close, close);
    EXPECT_TRUE(engine::PressButton(world.scene(), "closeBtn"));
    EXPECT_EQ(watcher->presses, (Presses{"closeBtn", "closeBtn"}));
    // Hidden while held: the release clicks nothing.
    Pointer(PointerEvent::Down, close);
    panel->SetActive(false);
    Pointer(PointerEvent::Up, close);
    EXPECT_EQ(watcher->presses.size(), 2u);
}

TEST_F(UiEventsTest, DraggingASliderSetsItsValueWithOneNotificationPerChange) {
    Pointer(PointerEvent::Down, {440, 560});  // a quarter of the way along
    Pointer(PointerEvent::Move, {540, 700});  // off the slider vertically: still dragging
    world.Step();                             // held still: no change
    Pointer(PointerEvent::Move, {900, 560});  // past the end: the maximum
    Pointer(PointerEvent::Move, {1000, 560});
    Pointer(PointerEvent::Up, {1000, 560});
    Pointer(PointerEvent::Move, {340, 560});  // released: no longer follows
    EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    // A slider that is not interactable does not follow the pointer.
    slider->interactable = false;
    Tap({340, 560}, {340, 560});
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
}

TEST_F(UiEventsTest, HitTestFindsTheTopmostRaycastTarget) {
    Scene& s = world.scene();
    EXPECT_EQ(engine::HitTest(s, {615, 960}), &locked->gameObject());  // the later sibling is on top
    EXPECT_EQ(engine::HitTest(s, {540, 960})->name(), "okLabel");      // a child is over its parent
    ok->gameObject().FindChild("okLabel")->GetComponent<engine::Text>()->raycastTarget = false;
    EXPECT_EQ(engine::HitTest(s, {540, 960}), &ok->gameObject());
    EXPECT_EQ(engine::HitTest(s, {10, 10}), nullptr);
    // A canvas of a higher order is over every earlier one.
    SceneObject& overlay = s.CreateObject("overlay");
    overlay.AddComponent<engine::Canvas>().sortOrder = 5;
    SceneObject& blocker = s.CreateObject("fadePanel", &overlay);
    blocker.AddComponent<Image>();
    EXPECT_EQ(engine::HitTest(s, {615, 960}), &blocker);
    overlay.GetComponent<engine::Canvas>()->sortOrder = -1;
    EXPECT_EQ(engine::HitTest(s, {615, 960}), &locked->gameObject());
}

TEST_F(UiEventsTest, AReplayClickTapsTheButtonsCentreAndTheNextFrameClicksIt) {
    Clicks({"okBtn"});
    EXPECT_TRUE(watcher->presses.empty());
    world.Step();
    EXPECT_EQ(watcher->presses, Presses{"okBtn"});
    EXPECT_EQ(watcher->pointerDowns, 1);
    EXPECT_EQ(watcher->pointerUps, 1);
    EXPECT_EQ(world.engine().input().PointerPosition(), Vec2(540, 960));
    // A tap on a button that is not interactable is ignored like any tap.
    Clicks({"lockedBtn"});
    world.Step();
    EXPECT_EQ(watcher->presses.size(), 1u);
}

TEST_F(UiEventsTest, ClicksATapCannotCarryArePressedAtOnceInOrder) {
    Scene& s = world.scene();
    // A button off any canvas: nothing to tap.
    Button& bare = s.CreateObject("completeBtn").AddComponent<Button>();
    bare.AddListener<Watcher>(*watcher, [](Watcher& w) { w.presses.push_back("completeBtn"); });
    Clicks({"completeBtn"});
    EXPECT_EQ(watcher->presses, Presses{"completeBtn"});
    // Two clicks in one frame.
    Clicks({"okBtn", "completeBtn"});
    world.Step();
    EXPECT_EQ(watcher->presses, (Presses{"completeBtn", "okBtn", "completeBtn"}));
    EXPECT_EQ(watcher->pointerDowns, 0);
    engine::LogCapture log;
    Clicks({"noSuchBtn"});
    EXPECT_EQ(log.Count("no showing button named 'noSuchBtn'"), 1u);
}

TEST_F(UiEventsTest, AButtonRemovedByItsOwnClickIsSafe) {
    ok->RemoveAllListeners();
    ok->AddListener<Watcher>(*watcher, [this](Watcher& w) {
        w.presses.push_back("okBtn");
        world.scene().DestroyImmediate(ok->gameObject());
    });
    Tap({500, 960}, {500, 960});
    Tap({500, 960}, {500, 960});
    EXPECT_EQ(watcher->presses, Presses{"okBtn"});
}

TEST_F(UiEventsTest, TheUiPassRunsOnceAFrame) {
    // A tap inside one frame: down and up both sampled at once.
    world.engine().input().QueuePointer(PointerEvent::Down, {500, 960});
    world.engine().input().QueuePointer(PointerEvent::Up, {500, 960});
    world.Step();
    engine::RunUiEvents(world.scene(), world.engine().input());  // again in the same frame
    EXPECT_EQ(watcher->presses, Presses{"okBtn"});
}
