#include "dyeshop/ShopSolids.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

// How far inside a mouth's edge a garment in the dye is held, so that it stays in the bucket, and
// how far from a bucket's side one beside it is stopped, so that it is clear of the rim above.
constexpr float kInsideMouth = 0.01f;
constexpr float kClearOfSide = 0.001f;

}  // namespace

void ShopSolids::Start() {
    drag_ = gameObject().GetComponent<DragMouseToMove>();
    const engine::Vec3 p = transform().position();
    last_ = {p.x, p.y};
    lastScale_ = std::fabs(transform().localScale().x);
}

const ShopSolids::Bucket* ShopSolids::MouthAt(float x, float scale) const {
    for (const Bucket& b : buckets)
        if (std::fabs(x - b.x) < Mouth(b, scale)) return &b;
    return nullptr;
}

Vec2 ShopSolids::Stop(Vec2 from, float fromScale, Vec2 to, float toScale) const {
    const bool low = from.y < rimY - rimTolerance;
    if (low)
        if (const Bucket* in = MouthAt(from.x, fromScale)) {
            // In the dye: the bucket's wall holds it in until it is out over the rim.
            const float mouth = Mouth(*in, toScale) - kInsideMouth;
            if (to.y < rimY) to.x = std::clamp(to.x, in->x - mouth, in->x + mouth);
            return to;
        }
    // The body as wide as it was or is, whichever is wider: it narrows only as it goes lower.
    const float body = bodyHalfWidth * std::max(fromScale, toScale);
    if (low)
        // Beside the buckets, below their rims: a bucket's side stops it.
        for (const Bucket& b : buckets) {
            const float left = b.x - b.outer - body - kClearOfSide, right = b.x + b.outer + body + kClearOfSide;
            if (from.x <= left) to.x = std::min(to.x, left);
            if (from.x >= right) to.x = std::max(to.x, right);
        }
    if (MouthAt(to.x, toScale) != nullptr) return to;  // down into the dye
    float ground = floorY;
    for (const Bucket& b : buckets)
        if (std::fabs(to.x - b.x) < b.outer + body) ground = std::max(ground, rimY);
    to.y = std::max(to.y, ground);
    return to;
}

void ShopSolids::Update() {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    const float scale = std::fabs(t.localScale().x);
    if (drag_ && drag_->enabled() && drag_->isDragged) {
        const Vec2 stopped = Stop(last_, lastScale_, {p.x, p.y}, scale);
        if (stopped.x != p.x || stopped.y != p.y) {
            p.x = stopped.x;
            p.y = stopped.y;
            t.set_position(p);
        }
    }
    last_ = {p.x, p.y};
    lastScale_ = scale;
}
