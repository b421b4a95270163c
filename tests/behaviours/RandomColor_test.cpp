/*
 * Checks that the component gives its renderer a material of its own and colours it from the list.
 * Many objects start from one shared material, so a write to that material would show up on it and
 * on the others. An empty list must leave the colour as it was and log one line.
 */
#include <gtest/gtest.h>

#include <set>

#include "behaviours/RandomColor.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Color;
using testing_support::World;

TEST(RandomColor, EachObjectTakesOneOfTheColoursOnItsOwnMaterialAndEveryColourComesUp) {
    const std::vector<Color> colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto shared = std::make_shared<engine::Material>();
    World world([&](engine::Scene& s) {
        // With even, independent draws, the chance that 60 objects miss one of three colours is
        // about 3 * (2/3)^60, below one in a billion, so the test does not fail by bad luck.
        for (int i = 0; i < 60; ++i) {
            auto& spool = s.CreateObject("spool " + std::to_string(i));
            spool.AddComponent<engine::MeshRenderer>().sharedMaterials = {shared};
            spool.AddComponent<RandomColor>().colors = colors;
        }
    });
    world.Step();
    std::set<int> seen;
    for (auto* renderer : world.scene().FindObjectsOfType<engine::MeshRenderer>()) {
        const Color c = renderer->sharedMaterials[0]->color;
        const auto it = std::find(colors.begin(), colors.end(), c);
        ASSERT_NE(it, colors.end());
        // Stores the index in `colors`, so the set's size is the number of different colours
        // drawn.
        seen.insert(static_cast<int>(it - colors.begin()));
    }
    EXPECT_EQ(seen.size(), 3u) << "the last colour is drawn too";
    EXPECT_EQ(shared->color, Color::White()) << "the shared material is left alone";
}

TEST(RandomColor, AnEmptyListLeavesTheColourAndSaysSo) {
    engine::LogCapture log;
    World world([](engine::Scene& s) {
        auto& spool = s.CreateObject("spool");
        spool.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
        spool.AddComponent<RandomColor>();
    });
    world.Step();
    EXPECT_EQ(world.scene().FindObjectOfType<engine::MeshRenderer>()->sharedMaterials[0]->color, Color::White());
    EXPECT_EQ(log.Count("RandomColor"), 1u);
}
