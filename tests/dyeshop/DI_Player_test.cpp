// The garment in the dye: set-up, the dipping channel, the squash, colouring while it rises, the
// bands it records, the sponge, and a dip that touches no heap.
#include <gtest/gtest.h>

#define COUNTING_ALLOCATOR_COUNTERS_ONLY
#include "support/CountingAllocator.h"

#include <cmath>
#include <cstddef>

#include "dyeshop/GarmentScene.h"
#include "shell/GameController.h"

using namespace garment_scene;

namespace {

using Dyeing = GarmentTest;

bool Dyed(const DI_Player& p, int k) { return p.colors[static_cast<size_t>(k)].a == 1.0f; }

}  // namespace

TEST_F(Dyeing, SetUpCopiesTheMeshStartsUndyedAndWiresTheCounters) {
    ASSERT_TRUE(p->mesh);
    EXPECT_NE(p->mesh, shop.sharedMesh) << "the garment dyes its own copy of the mesh";
    ASSERT_EQ(p->vertices.size(), static_cast<size_t>(kColumn));
    ASSERT_EQ(p->colors.size(), p->vertices.size());
    for (const Color& c : p->colors) EXPECT_TRUE(engine::ColorsEqual(c, Color{kCloth.r, kCloth.g, kCloth.b, 0.0f}));
    EXPECT_EQ(p->mesh->colors.size(), p->colors.size());
    for (const DI_Dye& band : p->usedColors) EXPECT_TRUE(engine::ColorsEqual(band.dyeColor, Color::Clear()));

    EXPECT_EQ(p->dipSensitivity, 1.0f);
    EXPECT_EQ(p->drag->yClampMin, p->yClampVal);
    EXPECT_FALSE(p->refPoint->activeSelf());
    EXPECT_EQ(p->camFOV, 60.0f);
    EXPECT_EQ(p->startYPos, kMeshTop);
    auto* iron = shop.iron->GetComponentInChildren<TnD_Iron>(true);
    ASSERT_EQ(iron->counters.size(), 1u);
    EXPECT_EQ(iron->counters[0].Get(), p->ironingCounter.Get());
    EXPECT_EQ(p->ironingCounter->mesh, p->mesh);
    EXPECT_EQ(p->stencil.Get(), shop.stencil);
    EXPECT_EQ(p->iron.Get(), shop.iron);
    EXPECT_EQ(p->env->tag(), "Env");
}

TEST_F(Dyeing, AGarmentThatOnlySinksIsNotColouredButShowsCash) {
    Drive({1.0f, -0.5f, -1.5f, -2.5f, -3.5f, -4.5f, -4.5f});
    EXPECT_TRUE(p->dippedIn);
    for (int k = 0; k < kColumn; ++k) EXPECT_FALSE(Dyed(*p, k)) << k;
    EXPECT_EQ(p->usedColors[0].dyeAmount, 0.0f);
    EXPECT_EQ(p->usedColors[1].dyeAmount, 0.0f);
    EXPECT_TRUE(manager->isExpPlaying) << "a sinking garment shows fake cash";
}

// Two bands, (4, red) and (2, blue): pulled up in red from 4.3 the match is 50; then pulled up in
// blue from 2.15 it is 96.25.
TEST_F(Dyeing, TheTwoBandDesignDyedThroughTheBucket) {
    // Each depth is recorded one frame after the pivot reaches it, as the physics step of the next
    // frame sees the rise.
    Drive({1.0f, -1.0f, -2.0f, -3.0f, -4.0f, -4.5f, -4.3f, -3.5f, -2.9f, -2.0f, -1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(p->dippedIn);
    EXPECT_NEAR(p->usedColors[0].dyeAmount, 4.3f, 1e-5f);
    EXPECT_TRUE(engine::ColorsEqual(p->usedColors[0].dyeColor, kRed));
    EXPECT_NEAR(p->usedColors[1].dyeAmount, 2.9f, 1e-5f);
    EXPECT_TRUE(engine::ColorsEqual(p->usedColors[1].dyeColor, kRed));
    EXPECT_NEAR(p->ValidateMatch(), 50.0f, 1e-4f);
    // The colour boundary sits where the garment stood at the first rising step: pivot at -3.5.
    for (int k = 0; k < kColumn; ++k) {
        const float worldY = -3.5f + kMeshTop + p->vertices[static_cast<size_t>(k)].y;
        EXPECT_EQ(Dyed(*p, k), worldY <= 0.05f) << k;
        if (Dyed(*p, k)) {
            EXPECT_EQ(p->colors[static_cast<size_t>(k)].r, kRed.r);
        }
    }
    EXPECT_TRUE(engine::ColorsEqual(p->mesh->colors[0], p->colors[0]));
    Frame(40);
    EXPECT_EQ(manager->dyeValue, 150.0f) << "leaving the bucket reports the match to the manager";

    shop.bucket->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color = kBlue;
    Drive({-1.0f, -2.2f, -2.15f, -1.5f, -0.5f, 1.0f, 1.0f});
    EXPECT_NEAR(p->usedColors[1].dyeAmount, 2.15f, 1e-5f);
    EXPECT_TRUE(engine::ColorsEqual(p->usedColors[1].dyeColor, kBlue));
    EXPECT_NEAR(p->usedColors[0].dyeAmount, 4.3f, 1e-5f);
    EXPECT_NEAR(p->ValidateMatch(), 96.25f, 1e-3f);
    EXPECT_NEAR(p->lastDyePercentage, 96.25f, 1e-3f);
    EXPECT_EQ(p->lastMaxY, 100.0f);
}

// Vertices are tested at their rest positions carried to the world by meshObj's placement.
TEST_F(Dyeing, ColouringTakesRestVerticesAtOrBelowTheTolerance) {
    struct Case {
        float meshY;
        bool dyed;
    } cases[] = {{0.05f, true}, {0.0500001f, false}, {-3.0f, true}, {0.0f, true}, {2.0f, false}};
    p->vertices.clear();
    for (const Case& c : cases) p->vertices.push_back({0.0f, c.meshY, 0.0f});
    p->colors.assign(p->vertices.size(), Color{kCloth.r, kCloth.g, kCloth.b, 0.0f});
    // The cloth may have moved the mesh anywhere; the rest pose decides.
    for (auto& v : p->mesh->vertices) v.y = 100.0f;
    At(0.0f, -kMeshTop);  // meshObj exactly on the surface
    p->prevY = -7.0f;
    p->curY = -kMeshTop;
    p->ColorObject(kBlue);
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(p->colors[k].a == 1.0f, cases[k].dyed) << cases[k].meshY;
        if (cases[k].dyed) {
            EXPECT_TRUE(engine::ColorsEqual(p->colors[k], Color{kBlue.r, kBlue.g, kBlue.b, 1.0f}));
        }
    }
    EXPECT_EQ(p->mesh->colors.size(), p->colors.size()) << "the whole array goes to the mesh";
    EXPECT_TRUE(engine::ColorsEqual(p->dropsMat->color, kBlue));
    EXPECT_TRUE(p->drops->isPlaying());
    EXPECT_TRUE(p->colored);
}

TEST_F(Dyeing, ADepthHalfwayBetweenBandsGoesToTheLowerIndex) {
    p->designatedColors = {{4.0f, kRed}, {2.0f, kRed}};
    p->prevY = -3.5f;
    p->curY = -3.0f;
    p->ColorObject(kRed);
    EXPECT_EQ(p->usedColors[0].dyeAmount, 3.0f);
    EXPECT_EQ(p->usedColors[1].dyeAmount, 0.0f);
}

TEST_F(Dyeing, EnteringABucketSplashesInItsColourAndLeavingRestoresTheDrag) {
    p->drag->sensitivity = p->drag->initialSensitivity = 1.7f;
    garment().set_position({0.5f, 1.0f, 0.25f});
    Frame();
    Drive({-0.5f, -0.5f}, 0.5f);
    EXPECT_TRUE(p->dippedIn);
    EXPECT_EQ(p->drag->sensitivity, p->dipSensitivity);
    auto splashes = world.scene().FindObjectsOfType<engine::DecalPainter>();
    ASSERT_EQ(splashes.size(), 1u);
    SceneObject* splash = &splashes[0]->gameObject();
    EXPECT_TRUE(engine::PositionsEqual(splash->transform().position(), Vec3(0.0f, 0.0f, 0.25f)))
        << "at the bucket's x on the surface, at the garment's depth in the shop";
    EXPECT_TRUE(engine::ColorsEqual(splash->GetComponent<engine::ParticleSystem>()->main.startColor, kRed));
    auto* decal = splash->GetComponent<engine::DecalPainter>();
    EXPECT_TRUE(engine::ColorsEqual(decal->color, kRed));
    EXPECT_GE(decal->radius, 0.5f);
    EXPECT_LE(decal->radius, 0.8f);
    EXPECT_TRUE(p->ripple->isPlaying());
    EXPECT_TRUE(engine::ColorsEqual(p->ripple->main.startColor, kRed));
    EXPECT_EQ(p->ripple->transform().position().y, 0.0f);
    EXPECT_EQ(p->baseMat.get(), &Cloth());
    EXPECT_GT(Cloth().smoothness, 0.2f) << "the dye wets the garment";

    Drive({1.0f, 1.0f}, 0.5f);
    EXPECT_FALSE(p->dippedIn);
    EXPECT_EQ(p->drag->sensitivity, 1.7f);
    EXPECT_FALSE(p->ripple->isPlaying());
}

TEST_F(Dyeing, LeavingATriggerThatIsNoBucketOnlyStopsTheRipple) {
    auto& other = world.scene().CreateObject("Margin");
    auto& zone = other.AddComponent<engine::BoxCollider>();
    p->dippedIn = true;
    p->colored = true;
    p->lastMaxY = -2.0f;
    p->drag->sensitivity = 0.3f;
    p->ripple->Play();
    p->OnTriggerExit(zone);
    EXPECT_EQ(p->lastMaxY, 100.0f);
    EXPECT_FALSE(p->ripple->isPlaying());
    EXPECT_TRUE(p->dippedIn);
    EXPECT_TRUE(p->colored);
    EXPECT_EQ(p->drag->sensitivity, 0.3f);
}

// The channel follows the bucket's edge nearest the middle of the shop and narrows with depth;
// away from its left edge the garment rides on the surface.
TEST_F(Dyeing, TheDippingChannelAndTheBorderUpthrust) {
    struct Case {
        float x, y;
        float clampVal, halfWidth;
    } cases[] = {{-3.0f, -2.5f, 4.0f, 0.54f}, {3.0f, -2.5f, -4.0f, 0.54f}, {0.0f, -5.0f, 0.0f, 0.08f},
                 {1.0f, -1.0f, 0.0f, 0.816f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        Drive({c.y, c.y}, c.x);
        EXPECT_EQ(p->xClampVal, c.clampVal);
        EXPECT_NEAR(p->yDipVal, c.halfWidth, 1e-5f);
        EXPECT_NEAR(garment().position().z, std::fabs(c.y) >= 3.0f ? 2.0f : std::fabs(c.y) / 3.0f * 2.0f, 1e-5f);
    }
    Drive({1.0f, 1.0f});
    EXPECT_EQ(p->drag->xClampMin, -8.5f);
    EXPECT_EQ(p->drag->xClampMax, 8.5f);
    EXPECT_EQ(p->drag->yClampMin, p->yClampVal);
    EXPECT_EQ(p->drag->yClampMax, 10.0f);

    // Centre channel at depth 0.1: [-0.9816, 0.9816]. From x = 1.5 the left edge is 2.48 away.
    Drive({-0.1f, -0.1f, -0.1f}, 1.5f);
    EXPECT_EQ(p->drag->yClampMin, p->borderUpthrust);
    EXPECT_EQ(p->drag->xClampMin, -8.5f) << "the channel is not applied from that far";
    Drive({-0.1f, -0.1f}, 0.0f);
    EXPECT_NEAR(p->drag->xClampMin, -0.9816f, 1e-4f);
    EXPECT_NEAR(p->drag->xClampMax, 0.9816f, 1e-4f);
    EXPECT_EQ(p->drag->yClampMin, p->yClampVal);
}

TEST_F(Dyeing, TheGarmentNarrowsToAThirdAtDepthEightAndSnapsBackAboveTheSurface) {
    // Far from the bucket, so only the squash acts.
    p->initialXScale = 1.5f;
    p->initialYScale = 1.2f;
    struct Case {
        float y;
        Vec3 scale;
    } cases[] = {{-4.0f, {1.0f, 1.2f, 1.0f}}, {-8.0f, {0.5f, 1.2f, 1.0f}}, {-10.0f, {0.5f, 1.2f, 1.0f}},
                 {0.0f, {1.5f, 1.2f, 1.0f}}, {0.5f, {1.0f, 1.0f, 1.0f}}};
    for (const Case& c : cases) {
        Drive({c.y}, 30.0f);
        EXPECT_TRUE(engine::PositionsEqual(garment().localScale(), c.scale)) << c.y;
    }
}

// The sponge brightens the colours between two bands and sets their coverage. Bands 4 and 2 give
// the mesh-space boundaries 0 and 1, so band 1 spans mesh heights (-1, 2].
TEST_F(Dyeing, TheSpongeLightensAndBlendsBetweenBands) {
    p->usedColors = {{4.0f, Color{1, 0, 0, 1}}, {2.0f, Color{0, 0, 1, 0}}};
    p->vertices = {{0, 1.0f, 0}, {0, 2.5f, 0}, {5, 1.0f, 0}, {0, -0.5f, 0}};
    p->colors.assign(4, Color{0.0f, 0.5f, 1.0f, 1.0f});
    At(0.0f, 10.0f);
    auto& sponge = world.scene().CreateObject("Sponge");
    sponge.transform().set_position({0, 11, 0});
    auto& box = sponge.AddComponent<engine::BoxCollider>();
    box.set_size({2, 6, 2});
    Frame();
    const float f = 1.0f + world.engine().time().deltaTime / 3.0f;
    p->BlendColors(box);
    EXPECT_FLOAT_EQ(p->colors[0].r, 0.01f);
    EXPECT_FLOAT_EQ(p->colors[0].g, 0.5f * f);
    EXPECT_FLOAT_EQ(p->colors[0].b, 1.0f);
    EXPECT_FLOAT_EQ(p->colors[0].a, 0.5f) << "halfway up the band";
    EXPECT_TRUE(engine::ColorsEqual(p->colors[1], Color{0.0f, 0.5f, 1.0f, 1.0f})) << "above the band";
    EXPECT_TRUE(engine::ColorsEqual(p->colors[2], Color{0.0f, 0.5f, 1.0f, 1.0f})) << "outside the sponge";
    EXPECT_FLOAT_EQ(p->colors[3].a, 1.0f) << "below the band's foot the coverage is the lower band's";
    EXPECT_TRUE(engine::ColorsEqual(p->mesh->colors[0], p->colors[0]));

    // Bands of one depth have no boundaries to blend between: nothing changes.
    p->usedColors = {{2.0f, kRed}, {2.0f, kBlue}};
    const Color before = p->colors[0];
    p->BlendColors(box);
    EXPECT_TRUE(engine::ColorsEqual(p->colors[0], before));
}

TEST_F(Dyeing, TheGuideShowsOnTheGarmentUntilDippingEnds) {
    p->DisplayGuide();
    EXPECT_EQ(Cloth().GetTexture("_GuideMap"), p->guideMap);
    p->OnFinishDipping();
    EXPECT_EQ(Cloth().GetTexture("_GuideMap"), nullptr);
}

TEST_F(Dyeing, TheGuideButtonShowsTheGuideAndHidesItAgain) {
    p->ToggleGuide();
    EXPECT_EQ(Cloth().GetTexture("_GuideMap"), p->guideMap);
    p->ToggleGuide();
    EXPECT_EQ(Cloth().GetTexture("_GuideMap"), nullptr);
    p->ToggleGuide();
    EXPECT_EQ(Cloth().GetTexture("_GuideMap"), p->guideMap);
}

TEST_F(Dyeing, DropsThatHitTheGarmentStayOnIt) {
    auto& drop = world.scene().CreateObject("drop");
    drop.set_tag("Particle");
    drop.transform().set_position({3, 4, 5});
    auto& leaf = world.scene().CreateObject("leaf");
    engine::Collision hit;
    hit.gameObject = &drop;
    p->OnCollisionEnter(hit);
    hit.gameObject = &leaf;
    p->OnCollisionEnter(hit);
    EXPECT_EQ(drop.parent(), shop.garment);
    EXPECT_TRUE(engine::PositionsEqual(drop.transform().position(), Vec3(3, 4, 5)));
    EXPECT_EQ(leaf.parent(), nullptr);
}

// The garment's own work in a physics step in the dye (its trigger callback) and in the frame that
// follows allocates nothing, sinking aside (a cash popup is a new sequence).
TEST_F(Dyeing, DippingAndRisingTouchesNoHeap) {
if (!counting_allocator::kHeapCounted) GTEST_SKIP() << "the sanitizer brings its own allocator";
    // Into the dye and one rise first: the splash, the popups and the first colouring may allocate.
    Drive({1.0f, -1.0f, -3.0f, -5.0f, -7.0f, -6.9f, -6.8f, -6.7f});
    ASSERT_TRUE(p->dippedIn);
    auto& bucket = *shop.bucket->GetComponent<engine::BoxCollider>();
    counting_allocator::g_allocations = 0;
    counting_allocator::g_counting = true;
    for (float y = -6.6f; y < -1.0f; y += 0.1f) {
        At(0.0f, y);
        p->Update();
        p->OnTriggerStay(bucket);
    }
    counting_allocator::g_counting = false;
    EXPECT_EQ(counting_allocator::g_allocations, 0u);
    EXPECT_TRUE(Dyed(*p, kColumn / 2));
    EXPECT_NEAR(p->usedColors[0].dyeAmount, 6.9f, 1e-4f) << "the deepest rise, from the warm-up";
}
