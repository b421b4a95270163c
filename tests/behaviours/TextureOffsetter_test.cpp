/*
 * Checks that the texture offset is set afresh from the latest frame's length times the scroll
 * rates, on both materials of the renderer.
 */
#include <gtest/gtest.h>

#include "behaviours/TextureOffsetter.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Vec2;
using testing_support::World;

TEST(TextureOffsetter, EveryMaterialsOffsetFollowsTheFrameTimeWithoutAddingUp) {
    World world([](engine::Scene& s) {
        auto& belt = s.CreateObject("belt");
        belt.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>(),
                                                                    std::make_shared<engine::Material>()};
        auto& offsetter = belt.AddComponent<TextureOffsetter>();
        offsetter.scrollX = 3.0f;
        offsetter.scrollY = -1.5f;
    });
    auto& renderer = *world.scene().FindObjectOfType<engine::MeshRenderer>();
    // Lengths vary so that a running sum would show: after 1/60 s x is 0.05, after 1/30 s it is
    // 0.1, not 0.15. The last frame is cut to 1/3 s, which gives x = 1 and y = -0.5.
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 60.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(frame);
        world.engine().Frame(frame);
        const float dt = std::min(frame, 1.0f / 3.0f);  // the engine's longest frame
        for (size_t i = 0; i < renderer.materialCount(); ++i) {
            EXPECT_NEAR(renderer.sharedMaterials[i]->mainTextureOffset.x, dt * 3.0f, 1e-6f);
            EXPECT_NEAR(renderer.sharedMaterials[i]->mainTextureOffset.y, dt * -1.5f, 1e-6f);
        }
    }
}
