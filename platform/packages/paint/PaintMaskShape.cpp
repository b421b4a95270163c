#include "platform/packages/paint/PaintMaskShape.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/packages/paint/PaintRegistry.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

detail::Registry<PaintMaskShape>& Shapes() {
    static detail::Registry<PaintMaskShape> registry;
    return registry;
}

// Sheet space from the mask's own space: the sheet's size becomes [-0.5, 0.5]; a zero size side
// is kept at 1 so the map stays invertible (nothing then falls inside that side but its line).
Vec3 InverseSheetScale(const Vec2& size) {
    auto inv = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / s : 1e12f; };
    return {inv(size.x), inv(size.y), 1.0f};
}

}  // namespace

Mat4 PaintMaskShape::SheetFromObject(const Mat4& objectToWorld) const {
    return glm::scale(Mat4(1.0f), InverseSheetScale(size)) * transform().WorldToLocal() * objectToWorld;
}

float PaintMaskShape::ValueAt(const Vec3& worldPoint) const {
    if (!shape) return 1.0f;
    detail::MaskProjection p;
    const Mat4 m = SheetFromObject(Mat4(1.0f));
    p.linear = glm::mat3(m);
    p.offset = Vec3(m[3]);
    p.shape = shape.get();
    p.channel = channel;
    p.invert = invert;
    p.outside = outside;
    return p.ValueAt(worldPoint);
}

void PaintMaskShape::OnEnable() { Shapes().Add(*this); }
void PaintMaskShape::OnDisable() { Shapes().Remove(*this); }

namespace detail {

void CollectMaskShapes(const Scene* scene, int layer, const Mat4& objectToWorld, std::vector<MaskProjection>& out) {
    if (scene == nullptr) return;
    Shapes().ForEach(scene, [&](PaintMaskShape& s) {
        if (!s.shape || (s.layer >= 0 && s.layer != layer) || !s.isActiveAndEnabled()) return;
        const Mat4 m = s.SheetFromObject(objectToWorld);
        out.push_back({glm::mat3(m), Vec3(m[3]), s.shape.get(), s.channel, s.invert, s.outside});
    });
}

}  // namespace detail
}  // namespace engine
