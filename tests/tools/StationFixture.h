// A small station for the craft tools' tests: the control rig (the manager with its progress bar,
// stars, price and popups, the feedback services), a main camera ten units in front of the
// origin looking along +z, and a garment: a 2 x 2 square at the origin facing the camera, tagged
// "Player", with a collider, one paint layer of 10 x 10 texels and a counter of its alpha, so a
// test sets the counted share exactly (every texel counts: 1 % each).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dyeshop/DI_Manager.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "scenes/ControlRig.h"
#include "scenes/GameAssets.h"
#include "support/World.h"

namespace station_fixture {

inline const GameAssets& Assets() {
    static std::shared_ptr<GameAssets> assets = LoadGameAssets(DefaultAssetFolder()).assets;
    return *assets;
}

inline std::shared_ptr<engine::Material> Plain(engine::Color color, float smoothness = 0.5f) {
    auto material = std::make_shared<engine::Material>("Standard");
    material->color = color;
    material->smoothness = smoothness;
    return material;
}

struct Station {
    using Build = std::function<void(engine::Scene&, Station&)>;

    engine::SceneObject* garment = nullptr;
    engine::PaintableMesh* paintable = nullptr;
    engine::PaintCounter* counter = nullptr;
    DI_Manager* m = nullptr;
    testing_support::World world;

    // Two scenes, so the level's own start finds a next scene to load.
    explicit Station(Build tools = {})
        : world({[this, tools](engine::Scene& s) {
              BuildControlRig(s, LevelEntry{}, Assets());
              testing_support::AddMainCamera(s);
              auto& g = s.CreateObject("Garment");
              g.set_tag("Player");
              g.transform().set_localEulerAngles({-90.0f, 0.0f, 0.0f});  // the plane faces -z
              g.AddComponent<engine::MeshFilter>().sharedMesh = engine::Mesh::Plane(2.0f, 2.0f, 1, 1);
              g.AddComponent<engine::MeshRenderer>().sharedMaterials = {Plain(engine::Color::White(), 0.4f)};
              auto& p = g.AddComponent<engine::PaintableMesh>();
              p.AddLayer(10, 10);
              auto& c = g.AddComponent<engine::PaintCounter>();
              c.paintable = p;
              g.AddComponent<engine::BoxCollider>().set_size({2.0f, 0.1f, 2.0f});
              garment = &g;
              paintable = &p;
              counter = &c;
              if (tools) tools(s, *this);
          },
                 [](engine::Scene&) {}}) {
        m = world.scene().FindObjectOfType<DI_Manager>(true);
    }

    // Paints the first `texels` of the layer (row by row), so the counter reads texels / 100.
    void SetShare(int texels) {
        auto& texture = *paintable->layer(0)->texture();
        for (int i = 0; i < 100; ++i)
            texture.SetPixel(i % 10, i / 10, i < texels ? engine::Color::White() : engine::Color::Clear());
        counter->Reset();
    }

    void Pointer(engine::PointerEvent e, engine::Vec2 at = {540, 960}) {
        world.engine().input().QueuePointer(e, at);
        world.Step();
    }
    void Seconds(float s) { world.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    bool Lit(int star) { return m->progressStars->GetChild(star - 1)->GetChild(1)->activeSelf(); }
    // The screen pixel of a world point.
    engine::Vec2 Pixel(const engine::Vec3& at) {
        const engine::Vec3 p = engine::Camera::main(world.scene())->WorldToScreenPoint(at);
        return {p.x, p.y};
    }
};

}  // namespace station_fixture
