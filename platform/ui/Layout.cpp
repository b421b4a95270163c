/*
 * Places interface objects on the screen by carrying a frame (size, pivot and a local-to-screen
 * matrix) from a canvas down to its descendants. LayoutCanvases writes the results into the
 * transforms, while the queries work out the same frames on demand from the parent chain and write
 * nothing. Both go through the same anchor arithmetic, so they agree on where a rect stands. A
 * rect's position can be set through anchoredPosition or by moving its transform; placed_, the
 * local x, y last written or seen at attachment, tells which of the two counts.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace engine {
namespace {

constexpr const char* kModule = "ui";

bool SameXY(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// Solves the x, y of a point at local depth `z` that `m` sends to `screen`.
std::optional<Vec2> SolvePlane(const Mat4& m, Vec2 screen, float z) {
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    // Depth and translation are moved to the screen side, leaving two equations in x and y, solved
    // by Cramer's rule. With scale 2 and translation (960, 540), screen point (1160, 640) at z 0
    // leaves (200, 100), det is 4 and the result is (100, 50). A determinant near zero means the
    // plane is seen edge-on or scaled flat, so no single point answers.
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    const float rx = screen.x - (m[2][0] * z + m[3][0]);
    const float ry = screen.y - (m[2][1] * z + m[3][1]);
    return Vec2((d * rx - b * ry) / det, (a * ry - c * rx) / det);
}

// parent * translate(position) * rotate * scale, as four columns: the layout runs over every UI
// object each frame, and most of them are not turned.
Mat4 ComposeLocal(const Mat4& parent, Vec3 position, const Transform& t) {
    const Quat q = t.localRotation();
    const Vec3 s = t.localScale();
    const bool turned = q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f;
    const glm::mat3 r = turned ? glm::mat3_cast(q) : glm::mat3(1.0f);
    Mat4 out;
    // The w of 0 keeps the parent's translation out of the axes; only the position column below
    // takes it.
    for (int c = 0; c < 3; ++c) out[c] = parent * Vec4(r[c] * s[c], 0.0f);
    out[3] = parent * Vec4(position, 1.0f);
    return out;
}

// Climbs to the canvas first, then applies ChildFrame on the way back down, so each frame is built
// on its parent's. Running out of parents before meeting the canvas gives nullopt.
std::optional<UiFrame> FrameBelow(const SceneObject& object, const SceneObject& canvasObject, const Screen& screen) {
    if (&object == &canvasObject) return UiLayout::CanvasFrame(*canvasObject.GetComponent<Canvas>(), screen);
    const SceneObject* parent = object.parent();
    if (parent == nullptr) return std::nullopt;
    auto parentFrame = FrameBelow(*parent, canvasObject, screen);
    if (!parentFrame) return std::nullopt;
    return UiLayout::ChildFrame(*parentFrame, object);
}

void WriteCanvasTransform(SceneObject& object, const UiFrame& frame, float scale) {
    Transform& t = object.transform();
    t.set_rotation(Quat(1, 0, 0, 0));
    t.set_position(Vec3(frame.toScreen[3]));
    Vec3 parentScale(1.0f);
    if (const Transform* p = t.parent()) parentScale = p->lossyScale();
    Vec3 local(scale);
    // Dividing by the parent's scale makes the world scale come out as `scale`: 2 under a parent
    // scaled 0.5 needs a local 4. An axis whose parent scale is about zero keeps the plain value,
    // which avoids dividing by zero.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(parentScale[i]) > 1e-12f) local[i] = scale / parentScale[i];
    t.set_localScale(local);
}

// Only sizes and pivots are carried down: the written local positions and the canvas transform
// make the rest.
void LayoutTree(SceneObject& object, const UiFrame& frame) {
    for (const auto& child : object.children()) {
        UiFrame childFrame;
        if (UIRect* rect = FindWidget<UIRect>(*child)) {
            UiLayout::Commit(*rect, frame);
            childFrame.size = UiLayout::RectSize(frame, *rect);
            childFrame.pivot = rect->pivot;
        } else {
            // An object without a rect passes its parent's size and pivot on, so rects below it
            // anchor as if it were not there.
            childFrame.size = frame.size;
            childFrame.pivot = frame.pivot;
        }
        LayoutTree(*child, childFrame);
    }
}

}  // namespace

// ---- Canvas ----------------------------------------------------------------------------------

float Canvas::ScaleFactor(const Screen& screen) const {
    // The negated comparisons also catch a NaN resolution, which `<= 0` would let through.
    if (screen.width <= 0 || screen.height <= 0 || !(referenceResolution.x > 0.0f) ||
        !(referenceResolution.y > 0.0f)) {
        // Once per canvas: the layout asks every frame.
        if (warnedScale_) return 1.0f;
        warnedScale_ = true;
        LogWarning(kModule, "canvas '" + gameObject().name() + "': screen " + std::to_string(screen.width) + "x" +
                                std::to_string(screen.height) + " or its reference resolution is not positive; scale 1");
        return 1.0f;
    }
    const float match = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.5f;
    const float logWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out. A 1920x1080 screen with reference
    // 960x1080 gives logs 1 and 0; match 0 yields scale 2, match 1 yields 1, and 0.5 yields about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Find(*scene())) ui->Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find(*scene())) ui->Unregister(*this);
}

// ---- UIRect ----------------------------------------------------------------------------------

void UIRect::OnAttached() {
    // Taking the present position as already placed lets anchoredPosition decide at the first
    // layout, unless the transform is moved before then.
    const Vec3 local = transform().localPosition();
    placed_ = Vec2(local.x, local.y);
}

// ---- Frames ----------------------------------------------------------------------------------

PixelRect UiFrame::screenRect() const {
    // Gives the upright box around all four corners, since the rect may be turned: 100x50 turned
    // by 90 degrees at scale 1 becomes 50 wide and 100 high.
    const Vec2 lo = localMin(), hi = localMax();
    const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    Vec2 low(0.0f), high(0.0f);
    for (int i = 0; i < 4; ++i) {
        // A negative size puts the corners the wrong way round: such a rect is empty.
        const Vec2 c = (size.x < 0.0f || size.y < 0.0f) ? Vec2(0.0f) : corners[i];
        const Vec4 p = toScreen * Vec4(c, 0.0f, 1.0f);
        const Vec2 s(p.x, p.y);
        low = i == 0 ? s : glm::min(low, s);
        high = i == 0 ? s : glm::max(high, s);
    }
    return PixelRect{low.x, low.y, high.x - low.x, high.y - low.y};
}

std::optional<Vec2> UiFrame::ToLocal(Vec2 screenPoint) const { return SolvePlane(toScreen, screenPoint, 0.0f); }

bool UiFrame::Contains(Vec2 screenPoint) const {
    if (size.x < 0.0f || size.y < 0.0f) return false;
    const auto local = ToLocal(screenPoint);
    if (!local) return false;
    const Vec2 lo = localMin(), hi = localMax();
    return local->x >= lo.x && local->x <= hi.x && local->y >= lo.y && local->y <= hi.y;
}

UiFrame UiLayout::CanvasFrame(const Canvas& canvas, const Screen& screen) {
    const float scale = canvas.ScaleFactor(screen);
    UiFrame frame;
    // Size is in canvas units: a 1920x1080 screen at scale 2 gives 960x540, with the origin at
    // pixel (960, 540). A screen side of zero or less counts as 0, and ScaleFactor then returns 1,
    // so the division holds.
    frame.size = Vec2(static_cast<float>(std::max(screen.width, 0)), static_cast<float>(std::max(screen.height, 0))) / scale;
    frame.pivot = Vec2(0.5f);
    frame.toScreen = glm::translate(Mat4(1.0f), Vec3(frame.size * scale * 0.5f, 0.0f)) *
                     glm::scale(Mat4(1.0f), Vec3(scale));
    return frame;
}

// Finds the point anchoredPosition is measured from, relative to the parent's pivot. For a parent
// 800 wide with pivot 0.5, anchors 0 to 1 span -400 to 400, and a rect pivot of 0.25 picks -200.
Vec2 UiLayout::AnchorReference(const UiFrame& parent, const UIRect& rect) {
    const Vec2 low = parent.size * (rect.anchorMin - parent.pivot);
    const Vec2 high = parent.size * (rect.anchorMax - parent.pivot);
    return low + (high - low) * rect.pivot;
}

Vec2 UiLayout::RectSize(const UiFrame& parent, const UIRect& rect) {
    // Equal anchors leave sizeDelta as the whole size; anchors 0 to 1 in a parent 800 wide with
    // sizeDelta -20 give 780. The result can be negative, which Contains and screenRect treat as
    // empty.
    return parent.size * (rect.anchorMax - rect.anchorMin) + rect.sizeDelta;
}

// The comparison is exact because placed_ holds the very floats that were written. With reference
// 400 and anchoredPosition -10, placed_ is 390. If the parent grows and the reference becomes 500,
// -10 still holds and the rect goes to 490; if code moved the transform to 350 instead, the answer
// is -50.
Vec2 UiLayout::EffectiveAnchoredPosition(const UIRect& rect, Vec2 reference, Vec2 local) {
    // The transform was moved since the rect last agreed with it: it says where the object stands.
    return SameXY(local, rect.placed_) ? rect.anchoredPosition : local - reference;
}

// Works out the position Commit would write but leaves the object untouched, so a query made
// between layouts already reflects a changed anchor or a moved transform.
UiFrame UiLayout::ChildFrame(const UiFrame& parent, const SceneObject& child) {
    const Transform& t = child.transform();
    Vec3 position = t.localPosition();
    UiFrame frame;
    if (const UIRect* rect = FindWidget<UIRect>(child)) {
        const Vec2 reference = AnchorReference(parent, *rect);
        const Vec2 anchored = EffectiveAnchoredPosition(*rect, reference, Vec2(position.x, position.y));
        position.x = reference.x + anchored.x;
        position.y = reference.y + anchored.y;
        frame.size = RectSize(parent, *rect);
        frame.pivot = rect->pivot;
    } else {
        frame.size = parent.size;
        frame.pivot = parent.pivot;
    }
    frame.toScreen = ComposeLocal(parent.toScreen, position, t);
    return frame;
}

void UiLayout::Commit(UIRect& rect, const UiFrame& parent) {
    const Vec3 local = rect.transform().localPosition();
    const Vec2 reference = AnchorReference(parent, rect);
    rect.anchoredPosition = EffectiveAnchoredPosition(rect, reference, Vec2(local.x, local.y));
    Place(rect, reference, reference + rect.anchoredPosition);
}

// Transform, anchoredPosition and placed_ must change together: with a stale placed_, the next
// layout would take this write for an outside move. Depth is kept.
void UiLayout::Place(UIRect& rect, Vec2 reference, Vec2 local) {
    Transform& t = rect.transform();
    t.set_localPosition(Vec3(local, t.localPosition().z));
    rect.anchoredPosition = local - reference;
    rect.placed_ = local;
}

// ---- Queries ---------------------------------------------------------------------------------

Canvas* CanvasOf(const SceneObject& object) {
    Canvas* outermost = nullptr;
    // The walk goes on to the root, so a canvas nested in another yields the outer one.
    for (const SceneObject* o = &object; o != nullptr; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) outermost = c;
    return outermost;
}

std::optional<UiFrame> FrameOf(const SceneObject& object) {
    const Canvas* canvas = CanvasOf(object);
    if (canvas == nullptr || object.scene() == nullptr) return std::nullopt;
    return FrameBelow(object, canvas->gameObject(), object.scene()->engine().screen());
}

std::optional<PixelRect> ScreenRect(const SceneObject& object) {
    const auto frame = FrameOf(object);
    if (!frame) return std::nullopt;
    return frame->screenRect();
}

std::optional<Vec2> ScreenPoint(const SceneObject& object) {
    const auto frame = FrameOf(object);
    if (!frame) return std::nullopt;
    // The fourth column is where the local origin, the rect's pivot, lands on the screen.
    return Vec2(frame->toScreen[3]);
}

bool PlaceAtScreenPoint(SceneObject& object, Vec2 screenPoint) {
    const SceneObject* parent = object.parent();
    // The local position is expressed in the parent's space, so it is the parent that must be
    // inside a canvas; a canvas at the root cannot be placed this way.
    const auto parentFrame = parent ? FrameOf(*parent) : std::nullopt;
    if (!parentFrame) {
        LogWarning(kModule, "'" + object.name() + "' is not inside a canvas in a scene; not placed");
        return false;
    }
    Transform& t = object.transform();
    const auto local = SolvePlane(parentFrame->toScreen, screenPoint, t.localPosition().z);
    if (!local || !std::isfinite(local->x) || !std::isfinite(local->y)) {
        LogWarning(kModule, "'" + object.name() + "' cannot reach that screen point (zero scale above it); not placed");
        return false;
    }
    // A rect goes through Place so that its anchoredPosition follows; other objects have only the
    // transform to set.
    if (UIRect* rect = FindWidget<UIRect>(object))
        UiLayout::Place(*rect, UiLayout::AnchorReference(*parentFrame, *rect), *local);
    else
        t.set_localPosition(Vec3(*local, t.localPosition().z));
    return true;
}

void LayoutCanvases(Scene& scene) {
    const Screen& screen = scene.engine().screen();
    for (Canvas* canvas : UiSystem::Get(scene).CanvasesInDrawOrder()) {
        const UiFrame frame = UiLayout::CanvasFrame(*canvas, screen);
        // The canvas's own rotation, position and scale are overwritten on each run, so values set
        // there by other code do not last.
        WriteCanvasTransform(canvas->gameObject(), frame, canvas->ScaleFactor(screen));
        LayoutTree(canvas->gameObject(), frame);
    }
}

}  // namespace engine
