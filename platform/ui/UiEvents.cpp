/*
 * Drives the interface once a frame: lays out the canvases, hit-tests the pointer, updates the
 * pressed button or dragged slider, then handles the replay clicks. Hit testing and drawing walk
 * the same tree of frames in opposite orders, so the widget drawn last is the first to be hit. A
 * press outlives its frame through the handles in UiSystem, which are set on pointer down, checked
 * on later passes and cleared on pointer up. Replay clicks reuse the pointer path where they can,
 * by queueing a tap after testing that it would reach the button.
 */
#include "platform/ui/UiEvents.h"

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace engine {
namespace {

constexpr const char* kModule = "ui";

bool IsRaycastTarget(const SceneObject& o) {
    const Image* image = FindWidget<Image>(o);
    const Text* text = FindWidget<Text>(o);
    return (image && image->enabled && image->raycastTarget) || (text && text->enabled && text->raycastTarget);
}

// The hit widget and the root of its canvas, where the walks up through the parents stop.
struct Hit {
    SceneObject* object = nullptr;
    const SceneObject* canvasObject = nullptr;
};

// Later children draw over earlier ones and over their parent: the first hit walking back is on top.
SceneObject* HitTree(SceneObject& object, const UiFrame& frame, Vec2 p) {
    if (!object.activeInHierarchy()) return nullptr;
    // Children are tried even when the point lies outside the parent's rect, since they may stick
    // out of it.
    const auto& children = object.children();
    for (size_t i = children.size(); i-- > 0;)
        if (SceneObject* hit = HitTree(*children[i], UiLayout::ChildFrame(frame, *children[i]), p)) return hit;
    return IsRaycastTarget(object) && frame.Contains(p) ? &object : nullptr;
}

// Expects the canvases in draw order, lowest first, and so tries them from the back.
Hit HitIn(const std::vector<Canvas*>& canvases, const Screen& screen, Vec2 p) {
    for (size_t i = canvases.size(); i-- > 0;) {
        SceneObject& root = canvases[i]->gameObject();
        if (SceneObject* hit = HitTree(root, UiLayout::CanvasFrame(*canvases[i], screen), p)) return {hit, &root};
    }
    return {};
}

// The widget that takes a press on `hit`: the nearest button or slider at or above it, inside its
// canvas.
struct Target {
    Button* button = nullptr;
    Slider* slider = nullptr;
};

// A button that is not interactable still ends the search, so a press on it does not fall through
// to a button or slider further up.
Target TargetOf(const Hit& hit) {
    for (SceneObject* o = hit.object; o != nullptr; o = o->parent()) {
        if (Button* b = FindWidget<Button>(*o)) return {b, nullptr};
        if (Slider* s = FindWidget<Slider>(*o)) return {nullptr, s};
        if (o == hit.canvasObject) break;
    }
    return {};
}

// The first active object of that name with a button, or null.
Button* FindShowingButton(const Scene& scene, const std::string& objectName) {
    Button* button = nullptr;
    scene.ForEachObject([&](SceneObject& o) {
        // The null test keeps the first match while the walk goes on over the remaining objects.
        if (button == nullptr && o.activeInHierarchy() && !o.IsDestroyed() && o.name() == objectName)
            button = FindWidget<Button>(o);
    });
    return button;
}

bool PressNow(Button& button, const std::string& objectName) {
    if (button.Press()) return true;
    LogInfo(kModule, "button '" + objectName + "' is not interactable; press ignored");
    return false;
}

}  // namespace

// The pointer's part of the pass; a friend of the widgets for their pressed state.
struct UiPointer {
    static void Run(UiSystem& ui, const std::vector<Canvas*>& canvases, const Screen& screen, const Input& input) {
        const bool down = input.PointerDown(), up = input.PointerUp();
        // While a button is pressed or a slider dragged, the pass also runs on frames without a
        // down or up, to refresh the pressed look and the slider's value.
        if (!down && !up && !ui.pressed && !ui.dragging) return;  // nothing to hit-test this frame
        const Vec2 p = input.PointerPosition();
        const Hit hit = HitIn(canvases, screen, p);
        const Target over = TargetOf(hit);
        if (down) {
            // Drops a press that saw no pointer up, which would otherwise leave the old button's
            // isPressed_ set.
            Release(ui);
            if (over.button && over.button->interactable) ui.pressed = over.button;
            if (over.slider && over.slider->interactable) ui.dragging = over.slider;
        }
        // Runs on the frames of the down and the up as well, so a slider jumps to the pointer at
        // once and takes its last position. One that is disabled or hidden while dragged is let go
        // for good.
        if (Slider* s = ui.dragging.Get()) {
            if (s->interactable && s->gameObject().activeInHierarchy())
                DragTo(*s, p);
            else
                ui.dragging.Reset();
        }
        // Only the look changes when the pointer slides off: ui.pressed stays set, so coming back
        // shows the button pressed again, and releasing there clicks it.
        if (Button* b = ui.pressed.Get())
            b->isPressed_ = input.PointerHeld() && over.button == b && b->interactable && b->gameObject().activeInHierarchy();
        // Comes after the down handling, so a down and an up sampled in one frame still make a
        // click.
        if (up) Click(ui, over);
        if (down && hit.object != nullptr) PointerDownOn(hit);
    }

private:
    // The press reaches the behaviours that take pointer presses on the nearest object at or
    // above the hit widget, inside its canvas (so a label over a picture passes it on).
    static void PointerDownOn(const Hit& hit) {
        for (SceneObject* o = hit.object; o != nullptr; o = o->parent()) {
            // Collected as handles before any call, because OnPointerDown may add or destroy
            // components while the list would still be walked.
            std::vector<Handle<Behaviour>> takers;
            for (const auto& c : o->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && (b->CallbackMask() & kCallsPointerDown))
                    takers.emplace_back(b);
            for (auto& taker : takers)
                if (Behaviour* b = taker.Get(); b && b->isActiveAndEnabled()) b->OnPointerDown();
            // The nearest object with takers ends the walk even if all of them are disabled, since
            // the enabled test comes after collecting.
            if (!takers.empty() || o == hit.canvasObject) return;
        }
    }

    static void Release(UiSystem& ui) {
        if (Button* b = ui.pressed.Get()) b->isPressed_ = false;
        ui.pressed.Reset();
        ui.dragging.Reset();
    }

    // Released over the button it went down on: a click (Press checks it still takes one).
    static void Click(UiSystem& ui, const Target& over) {
        // Read before Release, which resets the handle. The press state is thus already cleared
        // when Press runs the button's click.
        Button* b = ui.pressed.Get();
        Release(ui);
        if (b != nullptr && over.button == b) b->Press();
    }

    static void DragTo(Slider& slider, Vec2 p) {
        const auto frame = FrameOf(slider.gameObject());
        const auto local = frame ? frame->ToLocal(p) : std::nullopt;
        if (!local) return;
        const float lo = frame->localMin().x, width = frame->size.x;
        // Written as a negation so that a NaN width is refused along with zero and negative ones.
        if (!(width > 0.0f)) return;
        // For a rect 200 wide with its pivot in the middle, lo is -100, so a local x of 50 gives
        // (50 + 100) / 200 = 0.75. Past the ends of the rect the value passed on falls outside 0
        // to 1.
        slider.set_normalizedValue((local->x - lo) / width);
    }
};

void RunUiEvents(Scene& scene, Input& input) {
    UiSystem& ui = UiSystem::Get(scene);
    const uint64_t frame = scene.engine().time().frameCount;
    if (ui.lastPassFrame == frame) return;
    // Marked before the work starts, so a call made from within a click or pointer callback
    // returns at once.
    ui.lastPassFrame = frame;
    LayoutCanvases(scene);
    // This list is UiSystem's own storage, refilled by the next call for it. Run reads it for its
    // hit test, before any callback can run.
    UiPointer::Run(ui, ui.CanvasesInDrawOrder(), scene.engine().screen(), input);
    HandleClicks(scene, input, input.Clicks());
}

void HandleClicks(Scene& scene, Input& input, const std::vector<std::string>& objectNames) {
    // One click may become a tap; several in a frame cannot all be taps (the pointer has one
    // position a frame), so they keep their order by being pressed at once.
    for (const std::string& name : objectNames) {
        if (objectNames.size() == 1)
            TapButton(scene, input, name);
        else
            PressButton(scene, name);
    }
}

SceneObject* HitTest(const Scene& scene, Vec2 screenPixel) {
    return HitIn(ShowingCanvases(scene), scene.engine().screen(), screenPixel).object;
}

bool PressButton(Scene& scene, const std::string& objectName) {
    Button* button = FindShowingButton(scene, objectName);
    if (button == nullptr) {
        LogWarning(kModule, "no showing button named '" + objectName + "'");
        return false;
    }
    return PressNow(*button, objectName);
}

std::optional<Vec2> TapPoint(const Scene& scene, const Button& button) {
    const SceneObject& object = button.gameObject();
    const Canvas* canvas = CanvasOf(object);
    if (!object.activeInHierarchy() || canvas == nullptr || !IsShowingRootCanvas(*canvas)) return std::nullopt;
    const auto frame = FrameOf(object);
    if (!frame) return std::nullopt;
    // The pivot need not be the middle: with pivot (0, 0) and size 200 x 100, the middle is (100,
    // 50).
    const Vec2 middle = (frame->localMin() + frame->localMax()) * 0.5f;
    const Vec4 centre = frame->toScreen * Vec4(middle, 0.0f, 1.0f);
    const Vec2 point(centre.x, centre.y);
    // Runs the same hit test a real press would. A label on the button counts as reaching it,
    // because TargetOf walks up from the label.
    if (TargetOf(HitIn(ShowingCanvases(scene), scene.engine().screen(), point)).button != &button) return std::nullopt;
    return point;
}

bool TapButton(Scene& scene, Input& input, const std::string& objectName) {
    Button* button = FindShowingButton(scene, objectName);
    if (button == nullptr) {
        LogWarning(kModule, "no showing button named '" + objectName + "'");
        return false;
    }
    // With the pointer already held, a queued tap would get mixed into that press, so the button
    // is pressed directly.
    const auto point = input.PointerHeld() ? std::nullopt : TapPoint(scene, *button);
    if (!point) return PressNow(*button, objectName);
    // The tap is queued all the same and true is returned, so the game's own pointer readers still
    // see it.
    if (!button->interactable) LogInfo(kModule, "button '" + objectName + "' is not interactable; its tap will be ignored");
    input.QueuePointer(PointerEvent::Down, *point);
    input.QueuePointer(PointerEvent::Up, *point);
    return true;
}

void ForEachWidget(const Scene& scene, const std::function<void(const UiWidgetView&)>& draw) {
    struct Walk {
        const std::function<void(const UiWidgetView&)>& draw;
        int sortOrder;
        void Visit(SceneObject& o, const UiFrame& frame) const {
            if (!o.activeInHierarchy()) return;
            UiWidgetView view;
            view.object = &o;
            if (const Image* image = FindWidget<Image>(o); image && image->enabled) view.image = image;
            if (const Text* text = FindWidget<Text>(o); text && text->enabled) view.text = text;
            // An object with nothing to draw is skipped, but its children are still visited with
            // frames built on its own.
            if (view.image || view.text) {
                view.frame = frame;
                if (const Button* b = FindWidget<Button>(o)) view.tint = b->CurrentTint();
                // The length of the first column is the scale along x whatever the rotation: a
                // scale of 2 turned by 90 degrees gives the column (0, 2, 0), still length 2.
                view.pixelsPerUnit = glm::length(Vec3(frame.toScreen[0]));
                view.sortOrder = sortOrder;
                draw(view);
            }
            for (const auto& child : o.children()) Visit(*child, UiLayout::ChildFrame(frame, *child));
        }
    };
    const Screen& screen = scene.engine().screen();
    for (Canvas* canvas : ShowingCanvases(scene))
        Walk{draw, canvas->sortOrder}.Visit(canvas->gameObject(), UiLayout::CanvasFrame(*canvas, screen));
}

}  // namespace engine
