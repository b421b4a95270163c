// Layout of the screen-space interface: canvases, rects anchored to their parent, and where a
// widget lands on the screen.
//
// Units. A canvas is laid out in reference pixels (1080 x 1920 by default) and scaled onto the
// screen by one factor that blends matching the screen's width and its height (in log space), so a
// rect anchored to an edge of its parent stays on that edge on any aspect. Screen pixels have the
// origin at the bottom left, as the pointer's.
//
// Rects. An object under a canvas with a UIRect takes its rect from its parent's rect: the anchors
// are fractions of the parent rect, the pivot a fraction of its own, and `anchoredPosition` the
// offset of its pivot from the anchors' reference point, in reference pixels. An object without a
// UIRect fills its parent (same size and pivot); its transform's local position then offsets it
// from the parent's pivot. Every object's own local rotation and scale turn and scale its rect
// about its pivot (a popup grows by its scale).
//
// Transforms. Each frame the layout (LayoutCanvases, run by the UI event pass) writes the canvas
// object's transform (position at the screen's centre, scale = the canvas scale) and each UIRect
// object's local x and y, so the world position of any UI object reads as the screen pixel of its
// pivot. Game code may move a UI object either way: set `anchoredPosition`, or move its transform
// (set_position with a screen point; a copy spawned at a position). A transform moved since the
// rect last agreed with it says where the object stands: the next layout turns it into
// `anchoredPosition`, and queries (ScreenRect, HitTest) see it at once. So when both are set in
// one frame, the transform wins. PlaceAtScreenPoint places through `anchoredPosition` in one call,
// and is right even before the parent's first layout.
//
// Only the outermost canvas of a tree lays out; a Canvas nested in another is laid out as a plain
// object of the outer one.
#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderTypes.h"  // PixelRect: screen rects are in pixels, origin bottom-left
#include "platform/scene/Component.h"

namespace engine {

class SceneObject;
class Scene;

// The root of a screen-space interface. A behaviour only so the UI pass learns when a canvas
// shows and hides; it makes no per-frame calls.
class Canvas final : public Behaviour {
    ENGINE_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the screen's width, 1 its height; in between blends the two in log space.
    float matchWidthOrHeight = 0.5f;
    // Canvases with a higher order draw over (and take the pointer before) lower ones; equal
    // orders go by the order in which the canvases appeared.
    int sortOrder = 0;

    // Reference pixels -> screen pixels on `screen`. Bad sizes log one line and give 1.
    float ScaleFactor(const Screen& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable bool warnedScale_ = false;
};

class UIRect final : public Component {
    ENGINE_COMPONENT(UIRect)
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};  // reference pixels
    Vec2 sizeDelta{100.0f};       // reference pixels added to the anchors' span

    // Anchors all four at one corner or edge point (a HUD label at the top right: {1, 1}).
    void AnchorAt(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Anchors stretched over the whole parent, with no margin.
    void Stretch() {
        anchorMin = Vec2(0.0f);
        anchorMax = Vec2(1.0f);
        sizeDelta = Vec2(0.0f);
    }

protected:
    void OnAttached() override;

private:
    friend struct UiLayout;
    // The transform's local x, y when this rect last agreed with it (laid out, placed, or just
    // added): how a move of the transform is told apart.
    Vec2 placed_{0.0f};
};

// An object's rect and where it goes: local rect coordinates (pivot at the origin, reference
// pixels) to screen pixels.
struct UiFrame {
    Mat4 toScreen{1.0f};
    Vec2 size{0.0f};
    Vec2 pivot{0.5f};
    Vec2 localMin() const { return -size * pivot; }
    Vec2 localMax() const { return size * (Vec2(1.0f) - pivot); }
    // The bounding box of the rect on the screen; empty rects (negative sizes) shrink to the pivot.
    PixelRect screenRect() const;
    // The point in local rect coordinates that lands on `screenPoint`; nothing when the frame is
    // degenerate (a zero scale).
    std::optional<Vec2> ToLocal(Vec2 screenPoint) const;
    bool Contains(Vec2 screenPoint) const;
};

// The outermost canvas above (or on) `object`, or null.
Canvas* CanvasOf(const SceneObject& object);
// The frame of an object under a canvas in a scene; nothing otherwise.
std::optional<UiFrame> FrameOf(const SceneObject& object);
std::optional<PixelRect> ScreenRect(const SceneObject& object);
// The screen pixel of the object's pivot.
std::optional<Vec2> ScreenPoint(const SceneObject& object);
// Moves the object so its pivot lands on `screenPoint` (through anchoredPosition when it has a
// UIRect). Returns false, with a log line, when it is not under a canvas or cannot be placed.
bool PlaceAtScreenPoint(SceneObject& object, Vec2 screenPoint);

// Writes the transforms of every showing canvas of the scene and of the objects under it, and
// folds transform moves into anchoredPosition. Run by the UI event pass each frame; a renderer
// runs it again before drawing so changes made in Update and LateUpdate show.
void LayoutCanvases(Scene& scene);

}  // namespace engine
