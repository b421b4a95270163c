// Inside the interface module: the layout arithmetic shared by layout, hit testing and drawing, and
// the per-scene state of the UI pass (the showing canvases, the pressed button, the dragged
// slider). Not for game code.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Layout.h"

namespace engine {

class Button;
class Slider;

// The component of final type T on `object`, or null: a type comparison instead of a cast, since
// the layout and the hit test ask every object of a canvas each frame.
template <class T>
T* FindWidget(const SceneObject& object) {
    static_assert(std::is_final_v<T>);
    for (const auto& c : object.components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(T) && !component.IsDestroyed()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

struct UiLayout {
    static UiFrame CanvasFrame(const Canvas& canvas, const Screen& screen);
    // The frame of `child` inside its parent's frame (a transform move not yet folded included).
    static UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child);
    // Folds a transform move into anchoredPosition and writes the transform's local x, y.
    static void Commit(UIRect& rect, const UiFrame& parent);
    // Where the anchors put the pivot before anchoredPosition, in the parent's local coordinates.
    static Vec2 AnchorReference(const UiFrame& parent, const UIRect& rect);
    static Vec2 RectSize(const UiFrame& parent, const UIRect& rect);
    static Vec2 EffectiveAnchoredPosition(const UIRect& rect, Vec2 reference, Vec2 local);
    static void Place(UIRect& rect, Vec2 reference, Vec2 local);
};

class UiSystem final : public SceneSystem {
public:
    // The scene's UI state, or null before the first UI pass.
    static UiSystem* Find(const Scene& scene) { return scene.GetSystem<UiSystem>(); }
    // The scene's UI state, made on first use (with every showing canvas found). Only frame-level
    // code calls it: adding a system while the scene walks its systems would break the walk.
    static UiSystem& Get(Scene& scene);

    void FixedStep(float) override {}

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Showing outermost canvases, lowest sort order first (draw order).
    const std::vector<Canvas*>& CanvasesInDrawOrder();

    Handle<Button> pressed;
    Handle<Slider> dragging;
    // The frame whose pass has run: the pass runs once a frame however often it is called.
    uint64_t lastPassFrame = UINT64_MAX;

private:
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Canvas*> sorted_;  // kept to reuse its storage from frame to frame
};

// Showing outermost canvases in draw order, from the scene's UI state or, before it exists, by
// looking through the scene.
std::vector<Canvas*> ShowingCanvases(const Scene& scene);
bool IsShowingRootCanvas(const Canvas& canvas);

}  // namespace engine
