/*
 * Drives the cutting manager without making a real cut: pieces are built by hand as boxes with a
 * small mesh and passed in as a slice result. Around a 4 x 4 pattern at the origin, the tests
 * check which piece becomes the new fabric and which falls away, how the fabric's fit turns into a
 * score, and how undo and restart bring cloth back. The rows of a table share one world, so a
 * row's fabric is destroyed before the next row begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cutting/TnD_CuttingManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Handle;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

// A manager with its holders, a 4 x 4 pattern box at the origin and the sorting pivot at (0, 0).
struct CuttingFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        auto& rig = s.CreateObject("CuttingManager");
        auto& m = rig.AddComponent<TnD_CuttingManager>();
        m.originalsHolder = &s.CreateObject("originals");
        m.backupHolder = &s.CreateObject("backups");
        s.CreateObject("offcuts").set_tag("Holder");
        auto& pattern = s.CreateObject("pattern");
        pattern.AddComponent<engine::BoxCollider2D>().set_size({4, 4});
        m.pattern = &pattern;
        m.cutPivot = &s.CreateObject("cutPivot");
    }};
    TnD_CuttingManager& manager = *world.scene().FindObjectOfType<TnD_CuttingManager>();

    // A cut piece: a box collider of `size` at `centre`, with a small mesh.
    SceneObject& Piece(const std::string& name, Vec2 centre, Vec2 size) {
        // The collider carries `size`; the mesh is the same triangle for every piece. There is no
        // SpriteRenderer, so a piece made here is not taken for the uncut picture.
        SceneObject& p = world.scene().CreateObject(name);
        p.transform().set_position({centre.x, centre.y, 0});
        p.AddComponent<engine::BoxCollider2D>().set_size(size);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}};
        mesh->triangles = {0, 2, 1};
        mesh->RecalculateBounds();
        p.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        p.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
        return p;
    }
};

// `logLine` names the branch expected to decide the row, so the right choice made by the wrong
// branch still fails.
struct SortCase {
    const char* name;
    Vec2 a, sizeA, b, sizeB;
    bool keepsA;
    const char* logLine;
};

}  // namespace

TEST_F(CuttingFixture, IdentifyCutsKeepsThePieceOfThePatternAndDropsTheOtherAsAFallingOffcut) {
    // The pattern reaches from -2 to 2 on both axes, and nearness is measured from the pivot at
    // the origin. In the alt row A lies below the pattern, yet its distance of 2.5 beats the 2.69
    // of B at (1.9, 1.9), so the piece outside wins over the one inside. Both ties go to B: A has
    // to be strictly nearer or strictly larger.
    const SortCase cases[] = {
        {"both inside, A nearer", {0.5f, 0}, {1, 1}, {1.5f, 0}, {1, 1}, true, "Case 1"},
        {"both inside, a tie keeps B", {-1, 0}, {1, 1}, {1, 0}, {1, 1}, false, "Case 1"},
        {"only A inside", {1.5f, 0}, {1, 1}, {0.5f, 9}, {1, 1}, true, "Case 2"},
        {"only B inside, B nearer", {9, 0}, {1, 1}, {1, 0}, {1, 1}, false, "Case 3"},
        {"only B inside, A nearer", {0, -2.5f}, {1, 1}, {1.9f, 1.9f}, {1, 1}, true, "Case 3 - alt"},
        {"neither, A larger", {5, 0}, {3, 3}, {-5, 0}, {1, 1}, true, "Case 4"},
        {"neither, a tie keeps B", {5, 0}, {1, 1}, {-5, 0}, {1, 1}, false, "Case 4"},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        SceneObject& a = Piece("A", c.a, c.sizeA);
        SceneObject& b = Piece("B", c.b, c.sizeB);
        world.Step();  // the colliders take their places
        engine::slicing::SliceResult result;
        result.pieces = {&a, &b};
        manager.IdentifyCuts(result);
        SceneObject& kept = c.keepsA ? a : b;
        SceneObject& dropped = c.keepsA ? b : a;
        EXPECT_EQ(kept.name(), "Original");
        EXPECT_EQ(kept.tag(), "Fabric");
        EXPECT_EQ(kept.transform().parent(), &manager.originalsHolder->transform());
        EXPECT_EQ(manager.fabric.Get(), &kept);
        EXPECT_EQ(dropped.name(), "Cut");
        EXPECT_EQ(dropped.tag(), "Untagged");
        EXPECT_EQ(log.Count(c.logLine), 1u);
        // The offcut falls as cloth under the holder; the dropped piece goes.
        SceneObject* holder = world.scene().FindWithTag("Holder");
        ASSERT_GE(holder->childCount(), 1);
        SceneObject& offcut = *holder->GetChild(holder->childCount() - 1);
        EXPECT_EQ(offcut.name(), "newCut");
        ASSERT_NE(offcut.GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(offcut.GetComponent<engine::Rigidbody>()->collisionDetectionMode(),
                  engine::CollisionDetectionMode::ContinuousDynamic);
        EXPECT_NE(offcut.GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
        // The dropped piece is still alive for the checks above and goes during the next step. The
        // handle then turns false, and the reference must not be used any more.
        Handle<SceneObject> gone(&dropped);
        world.Step();
        EXPECT_FALSE(gone);
        world.scene().DestroyImmediate(kept);
    }
    engine::LogCapture log;
    engine::slicing::SliceResult lonely;
    lonely.pieces = {&Piece("only", {0, 0}, {1, 1})};
    manager.IdentifyCuts(lonely);
    EXPECT_EQ(log.Count("fewer than two pieces"), 1u);
}

TEST_F(CuttingFixture, TheScoreComparesTheDiagonalsAndRoundsNearPerfectToAHundred) {
    struct Score {
        float m, score;
    };
    // The mark is exclusive: 98.5 stays as it is and 98.6 becomes 100. A negative match is raised
    // to 0.
    for (const Score s : {Score{98.5f, 98.5f}, Score{98.6f, 100.0f}, Score{99.5f, 100.0f}, Score{42.0f, 42.0f},
                          Score{-3.0f, 0.0f}})
        EXPECT_FLOAT_EQ(TnD_CuttingManager::ScoreOf(s.m), s.score) << s.m;
    // A never-cut fabric (still the picture) scores 0, however well it fits.
    SceneObject& picture = Piece("picture", {0, 0}, {4, 4});
    // The sprite renderer makes this fabric count as uncut: its box equals the pattern's, yet it
    // scores 0, and the cutting is still marked as finished.
    picture.AddComponent<engine::SpriteRenderer>();
    picture.set_tag("Fabric");
    world.Step();
    EXPECT_EQ(manager.CalculateMatch(), 0.0f);
    EXPECT_TRUE(manager.hasFinished);
    world.scene().DestroyImmediate(picture);
    // A cut fabric trimmed to the pattern's box scores 100; one whose diagonal is 1.2 off, 0.
    struct Fit {
        Vec2 size;
        float score;
    };
    // The pattern's diagonal is 4 x 1.414, about 5.66, and that of the smaller box about 4.53, a
    // gap wide enough to use up the whole score.
    for (const Fit f : {Fit{{4, 4}, 100.0f}, Fit{{3.2f, 3.2f}, 0.0f}}) {
        manager.fabric = &Piece("fabric", {0, 0}, f.size);
        world.Step();
        EXPECT_NEAR(manager.CalculateMatch(), f.score, 1e-4f);
        EXPECT_EQ(manager.cuttingPercentage, manager.CalculateMatch());
        world.scene().DestroyImmediate(*manager.fabric);
    }
}

// Two separate guards refuse a restart: canRestart, which is false for about a second after one,
// and a fabric that is still uncut. They are met one at a time, so the refusal after the wait can
// be put down to the uncut fabric.
TEST_F(CuttingFixture, UndoWithoutBackupsRestartsAndRestartsAreRefusedForASecondAndWhileUncut) {
    manager.initialSprite = engine::Sprite::Create(std::make_shared<engine::Texture>(8, 8, engine::Color::White()),
                                                   {0, 0, 8, 8});
    manager.UndoCut();  // no backups: a restart
    ASSERT_TRUE(manager.resetSprite);
    EXPECT_EQ(manager.resetSprite->tag(), "Fabric");
    EXPECT_EQ(manager.resetSprite->transform().parent(), &manager.originalsHolder->transform());
    EXPECT_NE(manager.resetSprite->GetComponent<engine::slicing::Sliceable2D>(), nullptr);
    EXPECT_EQ(manager.resetSprite->layer(), 1);
    EXPECT_FALSE(manager.canRestart);
    Handle<SceneObject> first = manager.resetSprite;
    manager.UndoCut();  // within the second: refused
    EXPECT_EQ(manager.resetSprite, first);
    world.Step(65);
    EXPECT_TRUE(manager.canRestart);
    manager.RestartCutting();  // the restarted fabric is still uncut: refused
    EXPECT_EQ(manager.resetSprite, first);
    // Destroying the fabric lifts the second guard. It also empties the handle, so a live
    // resetSprite afterwards means that a new one was made.
    world.scene().DestroyImmediate(*first);  // cut away
    manager.RestartCutting();
    EXPECT_TRUE(manager.resetSprite);
    EXPECT_NE(manager.resetSprite.Get(), nullptr);
}

// Backups work as a stack: undo replaces what is under the originals' holder with the last one
// added, makes it active again and leaves the older one in the list.
TEST_F(CuttingFixture, BackupsComeBackNewestFirstAndRestoreNeedsABackupFabric) {
    SceneObject& older = Piece("older", {0, 0}, {1, 1});
    SceneObject& newer = Piece("newer", {0, 0}, {1, 1});
    manager.AddBackup(older);
    manager.AddBackup(newer);
    EXPECT_FALSE(newer.activeSelf());
    EXPECT_EQ(newer.transform().parent(), &manager.backupHolder->transform());
    SceneObject& current = Piece("current", {0, 0}, {1, 1});
    current.transform().SetParent(&manager.originalsHolder->transform());
    manager.UndoCut();
    ASSERT_EQ(manager.originalsHolder->childCount(), 1);
    EXPECT_EQ(manager.originalsHolder->GetChild(0), &newer);
    EXPECT_TRUE(newer.activeSelf());
    EXPECT_EQ(manager.backups.size(), 1u);
    // Without a backup fabric, restoring does nothing.
    manager.fabric = &newer;
    manager.RestoreLastCut();
    EXPECT_EQ(manager.originalsHolder->childCount(), 1);
    EXPECT_TRUE(manager.fabric);
}

TEST_F(CuttingFixture, MoveObjectEndsExactlyAtItsEndAndRotateAroundTurnsExactlyItsAngle) {
    SceneObject& thing = world.scene().CreateObject("thing");
    manager.StartSequence(manager.MoveObject(&thing, {0, 0, 2}, {-4, 1.5f, 8}, 1.0f));
    world.Step(70);
    // Compared exactly, so the move has to finish on the end position itself and not on a last
    // eased step close to it.
    EXPECT_EQ(thing.transform().localPosition(), Vec3(-4, 1.5f, 8));
    SceneObject& arm = world.scene().CreateObject("arm");
    arm.transform().set_position({1, 0, 0});
    manager.StartSequence(manager.RotateAround(&arm, {0, 0, 0}, {0, 1, 0}, 90.0f, 0.71f));
    // Sixty steps run past the 0.71 s, so a turn that went on too long would show. A quarter turn
    // about y takes (1, 0, 0) to (0, 0, -1).
    world.Step(60);
    EXPECT_NEAR(arm.transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(arm.transform().position().z, -1.0f, 1e-4f);
}
