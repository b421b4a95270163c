/*
 * Dips a minimal bonus garment into a red bucket and checks how it takes dye, how its width and
 * drag limits follow its depth, and how its match is scored. The fixture puts the liquid's surface
 * at y = 0, so a garment at height -1 is one unit deep. The tests call the trigger callbacks by
 * hand with the liquid's collider, and the world steps between them let the garment update, so the
 * order of steps and callbacks matters.
 */
#include <gtest/gtest.h>

#include "behaviours/ObjectRotatorScript.h"
#include "bonus/TnD_BonusObject.h"
#include "platform/physics/Collider.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// A bonus garment (a column of vertices from its pivot down to y = -4) and a red bucket whose
// liquid's box is centred at x = -4 with a half-width of 1.5.
struct BonusFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        auto& bucket = s.CreateObject("bucket");
        bucket.set_tag("Respawn");
        bucket.transform().set_position({-4, -5, 0});
        auto& liquid = bucket.AddComponent<engine::BoxCollider>();
        liquid.set_size({3, 10, 3});
        liquid.set_isTrigger(true);
        auto red = std::make_shared<engine::Material>();
        red->color = kRed;
        bucket.AddComponent<engine::MeshRenderer>().sharedMaterials = {red};

        auto& garment = s.CreateObject("bonus garment");
        garment.transform().set_position({-3, 2, 0});
        auto mesh = std::make_shared<engine::Mesh>();
        // Nine vertices half a unit apart: with the pivot at y = -1 they run from -1 to -5, all
        // below the surface.
        for (int i = 0; i <= 8; ++i) mesh->vertices.push_back({0, -0.5f * i, 0});
        auto& skin = garment.AddComponent<engine::SkinnedMeshRenderer>();
        skin.sharedMesh = mesh;
        skin.sharedMaterials = {std::make_shared<engine::Material>()};
        garment.AddComponent<engine::MeshCollider>();
        garment.AddComponent<DragMouseToMove>().set_enabled(false);
        auto& bonus = garment.AddComponent<TnD_BonusObject>();
        bonus.designatedColors = {{1.0f, kRed}, {2.0f, kBlue}, {3.0f, kRed}};
        bonus.usedColors.assign(3, DI_Dye{0.0f, Color::Clear()});
        bonus.stars = &garment.AddComponent<engine::ParticleSystem>();
        // Kept from playing at the start, so that playing stars can be put down to ValidateMatch.
        bonus.stars->playOnAwake = false;
    }};
    // These members are looked up in the world, so it has to stay declared above them: members are
    // initialised in order of declaration.
    SceneObject& garment = *world.scene().Find("bonus garment");
    TnD_BonusObject& bonus = *garment.GetComponent<TnD_BonusObject>();
    engine::Collider& liquid = *world.scene().Find("bucket")->GetComponent<engine::BoxCollider>();

    // Puts the garment at height y for a frame and lets it hear the liquid once.
    void DipTo(float y) {
        const Vec3 p = garment.transform().position();
        garment.transform().set_position({p.x, y, p.z});
        world.Step();
        bonus.OnTriggerStay(liquid);
    }
    int Red() const {
        int n = 0;
        for (const Color& c : bonus.colors) n += engine::ColorsEqual(c, kRed);
        return n;
    }
};

}  // namespace

TEST_F(BonusFixture, RisingThroughTheDyeColoursAndSinkingNeverDoes) {
    world.Step();
    EXPECT_EQ(bonus.colors.size(), 9u);
    bonus.OnTriggerEnter(liquid);
    EXPECT_TRUE(bonus.dippedIn);
    DipTo(0.0f);
    DipTo(-1.0f);
    DipTo(-2.0f);
    EXPECT_EQ(Red(), 0) << "going down colours nothing";
    DipTo(-1.0f);  // up: the vertices below the surface take the dye
    EXPECT_EQ(Red(), 9);
    EXPECT_FLOAT_EQ(bonus.lastMaxY, -1.0f);
    EXPECT_EQ(bonus.usedColors[0].dyeColor, kRed);
    EXPECT_FLOAT_EQ(bonus.usedColors[0].dyeAmount, 1.0f);
    // The mesh shows the colours.
    EXPECT_EQ(bonus.mesh->colors, bonus.colors);
}

// The four calls all land in the first band: 1.2 is stored, 0.8 is ignored as shallower, 1.4 is
// kept, and blue at 0.8 replaces the deeper red because the colour differs.
TEST_F(BonusFixture, RegisterDyeKeepsTheDeepestDipOfABandsColourAndAnotherColourReplacesIt) {
    world.Step();
    bonus.RegisterDye(1.2f, kRed);
    EXPECT_EQ(bonus.usedColors[0].dyeColor, kRed);
    EXPECT_FLOAT_EQ(bonus.usedColors[0].dyeAmount, 1.2f);
    bonus.RegisterDye(0.8f, kRed);
    EXPECT_FLOAT_EQ(bonus.usedColors[0].dyeAmount, 1.2f);
    bonus.RegisterDye(1.4f, kRed);
    EXPECT_FLOAT_EQ(bonus.usedColors[0].dyeAmount, 1.4f);
    bonus.RegisterDye(0.8f, kBlue);
    EXPECT_EQ(bonus.usedColors[0].dyeColor, kBlue);
    EXPECT_FLOAT_EQ(bonus.usedColors[0].dyeAmount, 0.8f);
}

// At y = -2.5 both formulas use a factor of 0.5: the width scale becomes about 0.786 and yDipVal
// 0.54. The bucket's right edge is at -4 + 1.5 = -2.5, so the drag range while dipped is -3.04 to
// -1.96.
TEST_F(BonusFixture, ItNarrowsAsItSinksAndDipsWithinTheBucketsEdge) {
    world.Step();
    garment.transform().set_position({-3, -2.5f, 0});
    world.Step();
    EXPECT_NEAR(garment.transform().localScale().x, 1.0f - (1.0f - 1.0f / 1.75f) * 0.5f, 1e-5f);  // about 0.79
    bonus.OnTriggerEnter(liquid);
    bonus.OnTriggerStay(liquid);
    EXPECT_FLOAT_EQ(bonus.xClampVal, -2.5f) << "left of the middle: the bucket's right edge";
    EXPECT_NEAR(bonus.yDipVal, 1.0f - 0.92f * 0.5f, 1e-5f);
    // The callbacks set xClampVal and yDipVal; the drag limits made from them are checked after
    // one more step.
    world.Step();
    auto& drag = *garment.GetComponent<DragMouseToMove>();
    EXPECT_FLOAT_EQ(drag.xClampMin, -2.5f - bonus.yDipVal);
    EXPECT_FLOAT_EQ(drag.xClampMax, -2.5f + bonus.yDipVal);
    bonus.OnTriggerExit(liquid);
    world.Step();
    EXPECT_EQ(drag.xClampMin, -8.5f);
    EXPECT_EQ(drag.yClampMax, 10.0f);
}

TEST_F(BonusFixture, ValidateMatchScoresTheBandsAndSendsTheGarmentSpinning) {
    world.Step();
    EXPECT_EQ(bonus.ValidateMatch(), 0.0f) << "nothing dyed";
    ASSERT_TRUE(bonus.stars);
    EXPECT_TRUE(bonus.stars->isPlaying());
    world.Step(70);
    // The eased move's last step lands just past a quarter turn of its sine: within a hair.
    EXPECT_LT(glm::distance(garment.transform().position(), Vec3(-4, 1.5f, 7.8f)), 0.01f);
    EXPECT_NE(garment.GetComponent<ObjectRotatorScript>(), nullptr);
    EXPECT_FALSE(garment.GetComponent<DragMouseToMove>()->enabled());
    // A band gives up to 20 points, less the difference in depth: 2.5 against 3.0 leaves 19.5. The
    // mean of about 19.83 times 5 is a match of about 99.17.
    bonus.usedColors = {{1.0f, kRed}, {2.0f, kBlue}, {2.5f, kRed}};
    EXPECT_NEAR(bonus.ValidateMatch(), (20.0f + 20.0f + 19.5f) / 3.0f * 5.0f, 1e-4f);
}
