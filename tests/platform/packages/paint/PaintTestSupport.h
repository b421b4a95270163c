// Small builders shared by the painting package's tests.
#pragma once

#include <cmath>
#include <memory>

#include "platform/packages/paint/Paint.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace paint_test {

// A renderer the tests can place (the engine's renderers are drawn elsewhere).
class TestRenderer final : public engine::Renderer {
    ENGINE_COMPONENT(TestRenderer)
};

// A flat square of cloth outside any scene: a plane mesh in x-z facing +y, one layer, a counter.
struct Cloth {
    explicit Cloth(float size = 10.0f, int resolution = 256, int segments = 1)
        : root(engine::MakeTemplate("cloth")),
          paintable(root->AddComponent<engine::PaintableMesh>()),
          counter(root->AddComponent<engine::PaintCounter>()) {
        paintable.mesh = engine::Mesh::Plane(size, size, segments, segments);
        paintable.AddLayer(resolution, resolution);
    }
    engine::Texture& texture(int layer = 0) { return *paintable.layer(layer)->texture(); }

    std::shared_ptr<engine::SceneObject> root;
    engine::PaintableMesh& paintable;
    engine::PaintCounter& counter;
};

// Texels of a whole texture whose channel is at least `threshold` (0..255).
inline size_t CountAtLeast(const engine::Texture& t, engine::PaintChannel ch, int threshold) {
    size_t n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) n += engine::ChannelOf(t.At(x, y), ch) >= threshold ? 1 : 0;
    return n;
}

// The UV of a point on a plane of `size` centred on the origin (as Mesh::Plane lays it out).
inline engine::Vec2 PlaneUv(float x, float z, float size = 10.0f) { return {x / size + 0.5f, z / size + 0.5f}; }

}  // namespace paint_test
