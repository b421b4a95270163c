/*
 * Slides the iron by the finger's travel. A press stores the finger's pixel, the iron's local
 * place and the world size of one pixel at the iron's depth; each held frame then works out the
 * place afresh from those three.
 */
#include "tools/TnD_IronHandle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

using engine::Vec2;
using engine::Vec3;

void TnD_IronHandle::Update() {
    const engine::Input& in = input();
    engine::Transform& t = transform();
    if (in.PointerDown()) {
        grabbed_ = false;
        engine::Camera* camera = engine::Camera::main(*scene());
        if (camera == nullptr) {
            if (!warned_) engine::LogWarning("iron", "'" + gameObject().name() + "': no main camera; the iron cannot be moved");
            warned_ = true;
            return;
        }
        const Vec2 at = in.PointerPosition();
        const float depth = camera->WorldToScreenPoint(t.position()).z;
        // Written as a negation so that a depth that is not a number is refused too.
        if (!(depth > 0.0f)) return;  // behind the camera: nothing to hold
        const Vec3 a = camera->ScreenToWorldPoint({at.x, at.y, depth});
        const Vec3 b = camera->ScreenToWorldPoint({at.x + 1.0f, at.y, depth});
        // Two points one pixel apart give the scale: at 0.01 units per pixel, 100 pixels of travel
        // move the iron 1 unit at sensitivity 1.
        unitsPerPixel_ = glm::length(b - a);
        pressPixel_ = at;
        pressLocal_ = {t.localPosition().x, t.localPosition().y};
        grabbed_ = std::isfinite(unitsPerPixel_);
        return;
    }
    if (!in.PointerHeld()) {
        grabbed_ = false;
        return;
    }
    if (!grabbed_) return;
    const Vec2 moved = (in.PointerPosition() - pressPixel_) * unitsPerPixel_ * sensitivity;
    Vec3 p = t.localPosition();
    // Ordering the limits first lets them be given either way round, as std::clamp needs its low
    // bound not above its high one.
    p.x = std::clamp(pressLocal_.x + moved.x, std::min(xMin, xMax), std::max(xMin, xMax));
    p.y = std::clamp(pressLocal_.y + moved.y, std::min(yMin, yMax), std::max(yMin, yMax));
    t.set_localPosition(p);
}
