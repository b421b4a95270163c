/*
 * Tests three cutting components in small scenes built by code and advanced frame by frame. The
 * scissor tests share a fixture: a test puts the scissor somewhere by hand, steps the world so
 * that triggers and updates run, then counts the active wool emitters and the recorded haptics.
 * Colour picking, wool spawning and the closest-point search are also called directly, with no
 * step after the move. The pattern line test lets physics carry a garment into a crease, and the
 * spawner test builds a fresh world for each grid size.
 */
#include <gtest/gtest.h>

#include "cutting/TnD_FabricManager.h"
#include "cutting/TnD_PatternLine.h"
#include "cutting/TnD_Scissor.h"
#include "platform/packages/haptics/Haptics.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// A picture whose every row has its own colour (red = row / 255), 64 x 64.
std::shared_ptr<engine::Texture> RowPicture() {
    auto tex = std::make_shared<engine::Texture>(64, 64);
    // Red equals the row number, so a colour read back names its row: row 45 gives red 45. The
    // columns are alike, so a wrong column would not show in the colour.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->At(x, y) = {static_cast<uint8_t>(y), 40, 200, 255};
    tex->MarkChanged();
    return tex;
}

// A 4 x 4 fabric at the origin, a scissor with a small trigger and a trail, a main camera.
struct ScissorFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        testing_support::AddMainCamera(s, {0, 0, -10});
        auto& fabric = s.CreateObject("fabric");
        fabric.set_tag("Fabric");
        // At 16 pixels a unit the 64-pixel picture spans 4 units, the size of the collider set
        // below, so the fabric reaches from -2 to 2 on both axes.
        fabric.AddComponent<engine::SpriteRenderer>().sprite =
            engine::Sprite::Create(RowPicture(), {0, 0, 64, 64}, {0.5f, 0.5f}, 16.0f);
        auto& area = fabric.AddComponent<engine::BoxCollider2D>();
        area.set_size({4, 4});
        area.set_isTrigger(true);
        auto& scissor = s.CreateObject("Scissor");
        scissor.transform().set_position({-6, 0, 0});
        scissor.AddComponent<engine::BoxCollider2D>().set_size({0.2f, 0.2f});
        scissor.GetComponent<engine::BoxCollider2D>()->set_isTrigger(true);
        scissor.AddComponent<engine::Rigidbody2D>().set_bodyType(engine::RigidbodyType2D::Kinematic);
        auto& trail = scissor.AddComponent<engine::TrailRenderer>();
        trail.set_enabled(false);
        trail.minVertexDistance = 0.01f;
        auto& drag = scissor.AddComponent<DragMouseToMove>();
        drag.sensitivity = 0.7f;
        // Switched off so that the positions set by the tests stand; the scissor is still expected
        // to record its sensitivity of 0.7.
        drag.set_enabled(false);
        auto& cut = scissor.AddComponent<TnD_Scissor>();
        cut.tr = &trail;
        cut.woolParticle = engine::MakeTemplate("wool");
        cut.woolParticle->AddComponent<engine::ParticleSystem>().playOnAwake = false;
        cut.nullColor = Color::Clear();
    }};
    // Both references are initialised from `world`, so they must stay declared after it. The setup
    // has run by then, which is why the scissor can be found.
    SceneObject& scissorObject = *world.scene().Find("Scissor");
    TnD_Scissor& scissor = *scissorObject.GetComponent<TnD_Scissor>();

    // Leaves out emitters that were put away, which the reuse test includes by passing `true`, so
    // this number falls when wool is spent.
    int Wool() { return static_cast<int>(world.scene().FindObjectsOfType<engine::ParticleSystem>().size()); }
    int LightHaptics() {
        int n = 0;
        for (const auto& c : world.engine().haptics().Recorder()->Calls())
            n += c.kind == "preset" && c.preset == static_cast<int>(engine::HapticPreset::LightImpact);
        return n;
    }
};

}  // namespace

TEST_F(ScissorFixture, OverTheFabricItTrailsShedsWoolAndBuzzesEveryFrameAndClearsOnLeaving) {
    world.Step(5);
    EXPECT_EQ(scissor.initialSensitivity, 0.7f);
    EXPECT_EQ(Wool(), 0);
    EXPECT_FALSE(scissor.tr->enabled());
    scissorObject.transform().set_position({0.5f, 0, 0});
    world.Step(2);
    ASSERT_TRUE(scissor.inFabric);
    EXPECT_TRUE(scissor.tr->enabled());
    const int wool = Wool(), buzz = LightHaptics();
    world.Step(10);
    EXPECT_EQ(Wool() - wool, 10) << "one wool emitter a frame";
    EXPECT_EQ(LightHaptics() - buzz, 10) << "one light haptic a frame";
    // The wool takes the fabric's colour: the middle column, the row from the screen x.
    const auto* emitter = world.scene().FindObjectsOfType<engine::ParticleSystem>().back();
    EXPECT_EQ(emitter->main.startColor, scissor.particleColor);
    EXPECT_NE(scissor.particleColor, Color::White());
    // A move of about 0.7 units that stays on the fabric and far exceeds the trail's vertex
    // distance of 0.01, so there are points for the leaving to clear.
    scissorObject.transform().set_position({1.0f, 0.5f, 0});
    world.Step(3);
    EXPECT_GT(scissor.tr->positionCount(), 0);
    scissorObject.transform().set_position({8, 0, 0});
    world.Step(2);
    EXPECT_FALSE(scissor.inFabric);
    EXPECT_FALSE(scissor.tr->enabled());
    EXPECT_EQ(scissor.tr->positionCount(), 0) << "leaving clears the trail at once";
    const int after = Wool();
    world.Step(5);
    EXPECT_EQ(Wool(), after) << "no wool off the fabric";
}

TEST_F(ScissorFixture, WoolWhoseTimeIsUpIsPutAwayAndSpawnedAgainPlayingInTheNewColour) {
    scissor.woolSeconds = 0.1f;  // six frames out
    scissor.woolParticle->GetComponent<engine::ParticleSystem>()->playOnAwake = true;
    world.Step();
    scissorObject.transform().set_position({0.5f, 0, 0});
    // One emitter a frame would leave about 60 objects if none were used again. With six frames
    // out, about six are active at once, hence the bounds of 5 to 7 active and at most 8
    // altogether.
    world.Step(60);
    ASSERT_TRUE(scissor.inFabric);
    const auto every = world.scene().FindObjectsOfType<engine::ParticleSystem>(true);
    EXPECT_LE(every.size(), 8u) << "copied anew while spent wool waited";
    EXPECT_GE(Wool(), 5);
    EXPECT_LE(Wool(), 7);
    for (const auto* emitter : world.scene().FindObjectsOfType<engine::ParticleSystem>()) {
        EXPECT_TRUE(emitter->isPlaying());
        EXPECT_EQ(emitter->main.startColor, scissor.particleColor);
    }
    scissorObject.transform().set_position({8, 0, 0});
    world.Step(8);
    EXPECT_EQ(Wool(), 0) << "all of it put away once its time was up";
}

TEST_F(ScissorFixture, PickColorReadsTheMiddleColumnAtTheRowOfTheScreenXAndNeverCopiesTheNullColour) {
    world.Step();
    auto* camera = engine::Camera::main(world.scene());
    auto* fabricTexture = world.scene().Find("fabric")->GetComponent<engine::SpriteRenderer>()->sprite->texture().get();
    // Row = trunc(32 + sx * -0.9) + 32: a screen x of 20.5 px gives row 45, one of 30.5 px row 36.
    struct Row {
        float sx;
        int row;
    };
    // For 20.5 the sum is 32 - 18.45 = 13.55, truncated to 13, and 13 + 32 = 45. The three sums
    // end in .55, so small errors on the way from screen to world and back do not change the row.
    for (const Row r : {Row{20.5f, 45}, Row{30.5f, 36}, Row{0.5f, 63}}) {
        // This local hides the fixture's `world` for the rest of the loop body. The screen y stays
        // at 100, so the differences in row come from x alone.
        const Vec3 world = camera->ScreenToWorldPoint({r.sx, 100.0f, 10.0f});
        scissorObject.transform().set_position(world);
        scissor.PickColor();
        const int row = r.row;
        EXPECT_EQ(scissor.particleColor, fabricTexture->GetPixel(32, row)) << "screen x " << r.sx;
    }
    // A pixel equal to the null colour leaves the last colour in place.
    const Color before = scissor.particleColor;
    // The last pass of the loop left the colour of row 63, so taking over the pixel of row 45
    // would show as a change.
    scissor.nullColor = fabricTexture->GetPixel(32, 45);
    scissorObject.transform().set_position(camera->ScreenToWorldPoint({20.5f, 100.0f, 10.0f}));
    scissor.PickColor();
    EXPECT_EQ(scissor.particleColor, before);
}

TEST_F(ScissorFixture, AMeshFabricWithoutAPictureKeepsTheLastColour) {
    world.Step();
    auto* fabric = world.scene().Find("fabric");
    world.scene().DestroyImmediate(*fabric->GetComponent<engine::SpriteRenderer>());
    fabric->AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
    scissor.particleColor = Color{0.2f, 0.3f, 0.4f, 1.0f};
    scissor.SpawnWoolParticle();
    EXPECT_EQ(scissor.particleColor, (Color{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_EQ(world.scene().FindObjectsOfType<engine::ParticleSystem>().back()->main.startColor, scissor.particleColor);
}

TEST_F(ScissorFixture, FindClosestGivesTheNearestColliderPointInTheScissorsPlacement) {
    world.Step();
    scissorObject.transform().set_position({1, 2, 0});
    auto& outline = world.scene().CreateObject("outline").AddComponent<engine::PolygonCollider2D>();
    EXPECT_EQ(scissor.FindClosest(outline, {0, 0}), Vec3(0.0f)) << "no points: the origin";
    // Placed at the scissor's (1, 2), the corners lie at (1, 2), (3, 2), (3, 4) and (1, 4). The
    // query (3.2, 2.1) is nearest to (3, 2); with the outline's own placement at the origin the
    // answer would be (2, 2). The query (2, 3) is the centre, equally far from the four corners.
    outline.set_points({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_EQ(scissor.FindClosest(outline, {3.2f, 2.1f}), Vec3(3, 2, 0));
    EXPECT_EQ(scissor.FindClosest(outline, {2, 3}), Vec3(1, 2, 0)) << "a tie goes to the first point";
}

// ---- Pattern lines --------------------------------------------------------------------------

TEST(TnD_PatternLine, HoldsTheDraggedObjectAtACreaseAndFreesItToEightAfterwards) {
    World world([](engine::Scene& s) {
        s.engine().set_gravity({0, 0, 0});
        auto& crease = s.CreateObject("crease");
        crease.set_tag("Line");
        crease.transform().set_position({0, 2, 0});
        crease.AddComponent<engine::BoxCollider2D>().set_size({6, 0.2f});
        auto& garment = s.CreateObject("garment");
        auto& drag = garment.AddComponent<DragMouseToMove>();
        // Neither 1.9 nor 8, so both limits expected below must have been written during the test.
        drag.yClampMax = 3.0f;
        drag.set_enabled(false);
        auto& body = garment.AddComponent<engine::Rigidbody2D>();
        // Without gravity the garment rises at a steady 2 units a second. The edge's top starts at
        // 0.1 and meets the crease's underside at 1.9 after 1.8 units, about 54 of the 60 frames.
        body.set_velocity({0, 2});
        auto& edge = s.CreateObject("edge", &garment);
        edge.AddComponent<engine::BoxCollider2D>().set_size({1, 0.2f});
        edge.AddComponent<TnD_PatternLine>();
    });
    auto* garment = world.scene().Find("garment");
    auto& drag = *garment->GetComponent<DragMouseToMove>();
    world.Step(60);
    // Touching the crease's underside (y 1.9; contact points lie midway into it) holds the garment
    // there.
    EXPECT_NEAR(drag.yClampMax, 1.9f, 0.1f);
    EXPECT_NEAR(garment->transform().position().y, drag.yClampMax, 1e-4f);
    // Pulled away: the upper limit goes to 8, whatever it was.
    garment->GetComponent<engine::Rigidbody2D>()->set_bodyType(engine::RigidbodyType2D::Kinematic);
    garment->transform().set_position({0, -3, 0});
    world.Step(5);
    EXPECT_EQ(drag.yClampMax, 8.0f);
}

// ---- Fabric spawner -------------------------------------------------------------------------

TEST(TnD_FabricManager, SpawnsItsGridOneUnitApartRowsAlongX) {
    struct Grid {
        int rows, columns;
        size_t pieces;
    };
    for (const Grid g : {Grid{5, 5, 25}, Grid{2, 3, 6}, Grid{0, 5, 0}, Grid{5, -1, 0}}) {
        World world([&](engine::Scene& s) {
            auto& spawner = s.CreateObject("spawner");
            spawner.transform().set_position({10, 20, 5});
            auto& fm = spawner.AddComponent<TnD_FabricManager>();
            fm.rows = g.rows;
            fm.columns = g.columns;
            fm.fabricPiece = engine::MakeTemplate("swatch");
        });
        world.Step();
        auto* spawner = world.scene().Find("spawner");
        ASSERT_EQ(static_cast<size_t>(spawner->childCount()), g.pieces) << g.rows << " x " << g.columns;
        // Children are in row order, at index row * 5 + column: child 5 is row 1, column 0, and
        // child 24 is row 4, column 4. Position and depth start from the spawner's own.
        if (g.pieces == 25) {
            EXPECT_EQ(spawner->GetChild(0)->transform().position(), Vec3(10, 20, 5));
            EXPECT_EQ(spawner->GetChild(1)->transform().position(), Vec3(10, 21, 5)) << "columns run along y";
            EXPECT_EQ(spawner->GetChild(5)->transform().position(), Vec3(11, 20, 5)) << "rows run along x";
            EXPECT_EQ(spawner->GetChild(24)->transform().position(), Vec3(14, 24, 5));
        }
    }
}
