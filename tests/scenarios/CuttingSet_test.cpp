// The scissor cutting a photographed fabric along its path, as a player holding a finger sees it.
#include <gtest/gtest.h>

#include "behaviours/BezierFollowScript.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "support/CuttingSet.h"

using engine::PointerEvent;
using engine::SceneObject;
using testing_support::CuttingSet;

TEST(CuttingSet, HoldingTheFingerCutsThePhotographedFabricAlongThePath) {
    CuttingSet set;
    if (!set.pictured()) GTEST_SKIP() << "no OpenGL context for the fabric's picture here";
    auto& scene = set.world->scene();
    // The picture is the quad: its colour in the middle, clear at the edges; traced to its size.
    const auto& sprite = *scene.Find("clothSprite")->GetComponent<engine::SpriteRenderer>()->sprite;
    const auto& picture = *sprite.texture();
    EXPECT_EQ(picture.GetPixel(621, 1344), CuttingSet::kQuadColor);
    EXPECT_EQ(picture.At(5, 5).a, 0);
    const auto& regions = scene.Find("clothSprite")->GetComponent<engine::slicing::Sliceable2D>()->regions();
    ASSERT_EQ(regions.size(), 1u);
    engine::DVec2 lo = regions[0].outer[0], hi = lo;
    for (const auto& p : regions[0].outer) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_NEAR(hi.x - lo.x, CuttingSet::kQuadWidth, 0.02);
    EXPECT_NEAR(hi.y - lo.y, CuttingSet::kQuadHeight, 0.02);

    auto& scissor = *set.scissor->GetComponent<TnD_Scissor>();
    auto& follow = *set.scissor->GetComponent<BezierFollowScript>();
    std::vector<engine::slicing::SliceResult> slices;
    set.scissor->GetComponent<engine::slicing::TrackedSlicer2D>()->AddSliceListener(
        *set.scissor, [&](const engine::slicing::SliceResult& r) { slices.push_back(r); });
    auto& input = set.world->engine().input();
    input.QueuePointer(PointerEvent::Down, {540, 960});
    bool trailSeen = false, woolColoured = false;
    for (int frame = 0; frame < 400 && !follow.hasEnded; ++frame) {
        set.world->Step();
        if (scissor.inFabric && scissor.tr->positionCount() > 1) trailSeen = true;
        for (auto* wool : scene.FindObjectsOfType<engine::ParticleSystem>())
            if (wool->gameObject().name() == "wool" && wool->main.startColor == CuttingSet::kQuadColor) woolColoured = true;
    }
    EXPECT_TRUE(follow.hasEnded);
    EXPECT_TRUE(trailSeen) << "a trail while over the fabric";
    EXPECT_TRUE(woolColoured) << "wool in the fabric's colour";
    ASSERT_EQ(slices.size(), 1u);
    ASSERT_EQ(slices[0].pieces.size(), 2u);
    set.world->Step();
    // The manager kept the lower piece (nearer its pivot, both inside the pattern's box) as the
    // fabric, with the picture on it, and let the upper one fall as a cloth offcut.
    auto pieces = scene.FindObjectsWithTag("Fabric");
    ASSERT_EQ(pieces.size(), 1u);
    SceneObject& kept = *pieces[0];
    EXPECT_EQ(kept.name(), "Original");
    EXPECT_LT(kept.transform().position().y, 0.0f);
    EXPECT_EQ(set.manager->fabric.Get(), &kept);
    auto* renderer = kept.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterials[0]->mainTexture.get(), &picture);
    SceneObject* holder = scene.FindWithTag("Holder");
    ASSERT_EQ(holder->childCount(), 1);
    SceneObject& offcut = *holder->GetChild(0);
    const float startY = offcut.transform().position().y;
    EXPECT_EQ(set.manager->backups.size(), 1u) << "a hidden copy of the fabric before the slice";
    EXPECT_FALSE(scissor.inFabric);
    EXPECT_EQ(scissor.tr->positionCount(), 0);
    set.world->Step(60);
    EXPECT_LT(offcut.transform().position().y, startY) << "pushed down, it falls away along z";
    EXPECT_GT(offcut.transform().position().z, 0.5f);
    // Undo brings the uncut fabric back; the score of an uncut picture is 0.
    set.manager->UndoCut();
    set.world->Step();
    ASSERT_EQ(scene.FindObjectsWithTag("Fabric").size(), 1u);
    EXPECT_NE(scene.FindWithTag("Fabric")->GetComponent<engine::SpriteRenderer>(), nullptr);
}
