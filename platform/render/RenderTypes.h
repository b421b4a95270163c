// Small value types that rendering shares with its callers: rays, pixel rectangles, placed bounds.
//
// A `Ray` is an origin and a unit direction in world space (what a camera casts through a screen
// point). A `PixelRect` is an axis-aligned rectangle in pixels, origin bottom-left, as textures
// and the screen count them.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct PixelRect {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
};

// The axis-aligned box around `local` once placed by `localToWorld`.
inline Bounds TransformBounds(const Bounds& local, const Mat4& localToWorld) {
    const Vec3 lo = local.min(), hi = local.max();
    Bounds out{Vec3(localToWorld * Vec4(lo, 1.0f)), Vec3(0.0f)};
    for (int corner = 1; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        out.Encapsulate(Vec3(localToWorld * Vec4(p, 1.0f)));
    }
    return out;
}

}  // namespace engine
