// A mask shape: a mask texture held in the world, like a stencil sheet over the garment.
//
// Contract
// - The sheet is the rectangle `size` (in the object's local units, so the object's scale
//   applies) centred on the object, in its local x-y plane; u runs along local +x, v along +y.
//   The shape is projected along the object's local z axis, both ways, without limit: a surface
//   point takes the mask value of the sheet point straight "above" it.
// - The value is the chosen channel of `shape` there (alpha by default; 1 - it when `invert`),
//   and `outside` beyond the sheet's edges (0: no paint lands off the sheet). Paint strength is
//   multiplied by it, so paint lands only where the cut-out is open.
// - It masks every stroke on every paintable of its scene (layer `layer` only, or every layer
//   when -1) while it is enabled and its object is active; a shape that is null masks nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/packages/paint/PaintTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace engine {

class Scene;

class PaintMaskShape final : public Behaviour {
    ENGINE_COMPONENT(PaintMaskShape)
public:
    std::shared_ptr<Texture> shape;
    PaintChannel channel = PaintChannel::A;
    bool invert = false;
    Vec2 size{1.0f, 1.0f};
    float outside = 0.0f;
    int layer = -1;

    // The mask value at a world point (1 when there is no shape).
    float ValueAt(const Vec3& worldPoint) const;
    // Mesh space of a paintable placed by `objectToWorld` -> sheet space, where the sheet is
    // [-0.5, 0.5]^2 in x and y.
    Mat4 SheetFromObject(const Mat4& objectToWorld) const;

    void OnEnable() override;
    void OnDisable() override;
};

namespace detail {

// A mask shape prepared for one stroke: mesh space -> sheet space, and the texture to read.
struct MaskProjection {
    glm::mat3 linear{1.0f};
    Vec3 offset{0.0f};
    const Texture* shape = nullptr;
    PaintChannel channel = PaintChannel::A;
    bool invert = false;
    float outside = 0.0f;

    float ValueAt(const Vec3& objectPoint) const {
        const Vec3 q = linear * objectPoint + offset;
        const float u = q.x + 0.5f, v = q.y + 0.5f;
        if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return outside;
        const float m = SampleChannel(*shape, channel, u, v);
        return invert ? 1.0f - m : m;
    }
};

// The live mask shapes of `scene` that apply to `layer`, prepared for a paintable placed by
// `objectToWorld`.
void CollectMaskShapes(const Scene* scene, int layer, const Mat4& objectToWorld, std::vector<MaskProjection>& out);

}  // namespace detail
}  // namespace engine
