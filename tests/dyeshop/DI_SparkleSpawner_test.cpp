/*
 * Builds a one-spawner world and checks how many sparkle copies become the spawner's children and
 * how far each lies from the template's local position.
 */
#include <gtest/gtest.h>

#include "dyeshop/DI_SparkleSpawner.h"
#include "support/World.h"

using engine::Vec3;

namespace {

// Member order matters: count, gap and spawner are initialised before world, whose set-up lambda
// reads the first two and fills in the third.
struct Cloud {
    int count;
    float gap;
    DI_SparkleSpawner* spawner = nullptr;
    testing_support::World world{[this](engine::Scene& s) {
        auto sparkle = engine::MakeTemplate("sparkle");
        sparkle->transform().set_localPosition({1, 2, 3});
        auto& spawnerObject = s.CreateObject("spawner");
        spawnerObject.transform().set_position({10, 0, 0});
        spawner = &spawnerObject.AddComponent<DI_SparkleSpawner>();
        spawner->particle = sparkle;
        spawner->count = count;
        spawner->gap = gap;
    }};
};

}  // namespace

// Stepping three frames shows that spawning happens once: a count of 7 must leave 7 children, not
// 21. A gap of 0 demands exact placement, and -3 must yield none.
TEST(DI_SparkleSpawner, ScattersCountCopiesWithinTheGapOfTheTemplatesPlacementOnce) {
    struct Case {
        int count;
        float gap;
        int spawned;
    } cases[] = {{100, 0.2f, 100}, {7, 0.0f, 7}, {0, 0.2f, 0}, {-3, 0.2f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Cloud cloud{c.count, c.gap};
        cloud.world.Step(3);
        const auto& children = cloud.spawner->gameObject().children();
        ASSERT_EQ(static_cast<int>(children.size()), c.spawned);
        for (const auto& child : children) {
            const Vec3 offset = child->transform().localPosition() - Vec3(1, 2, 3);
            for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(offset[axis]), c.gap);
        }
    }
}

TEST(DI_SparkleSpawner, WithoutASparkleItSpawnsNothing) {
    Cloud cloud{5, 0.2f};
    cloud.spawner->particle.reset();
    cloud.world.Step();
    EXPECT_TRUE(cloud.spawner->gameObject().children().empty());
}
