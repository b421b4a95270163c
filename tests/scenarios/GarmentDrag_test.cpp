// The garment under the player's finger in the real dye-shop levels: the point the finger holds
// stays under it, before and after a dip, and the garment is stopped by the floor and the buckets'
// walls but goes down into any bucket the finger holds it over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopSolids.h"
#include "platform/render/Camera.h"
#include "support/ShopLevel.h"

using engine::Vec2;
using engine::Vec3;
using testing_support::TempFolder;

namespace {

using Level = testing_support::ShopLevel;

Vec2 ScreenOf(Level& level, const Vec3& world) {
    const Vec3 s = engine::Camera::main(level.w.scene())->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vec3 Pivot(Level& level) { return level.garment->transform().position(); }

// Moves the finger by `by` pixels over a sixth of a second, then holds it still until the
// garment's smoothing has settled.
void Slide(Level& level, Vec2 by) {
    const Vec2 from = level.finger.at();
    for (int i = 1; i <= 10; ++i) level.finger.MoveTo(from + by * (static_cast<float>(i) / 10.0f));
    level.Seconds(0.7f);
}

// With the finger holding the hem, every drag of the table moves the hem on the screen as far as
// the finger went, in the finger's direction. The camera looks down a little, so a drag that
// changes the garment's height changes its distance from the camera: a few pixels in a hundred.
void ExpectHemFollowsTheFinger(Level& level, const std::string& when) {
    const struct Row {
        Vec2 drag;
    } rows[] = {{{240, 0}}, {{-240, 0}}, {{0, 200}}, {{0, -200}}, {{150, -150}}, {{-320, 120}}};
    for (const Row& row : rows) {
        const Vec2 before = ScreenOf(level, Pivot(level));
        Slide(level, row.drag);
        const Vec2 moved = ScreenOf(level, Pivot(level)) - before;
        const float reach = glm::length(row.drag);
        EXPECT_LT(glm::length(moved - row.drag), 0.04f * reach + 1.0f)
            << when << ": a drag of (" << row.drag.x << ", " << row.drag.y << ") px moved the hem (" << moved.x
            << ", " << moved.y << ") px";
        Slide(level, -row.drag);
    }
}

// A fresh press on the garment's hem takes it to `at`; then the finger goes on towards `to`
// straight across or straight down the screen (so the garment's other coordinate stays), as a
// player pushing it would, however far the garment gets; returns where it settles.
Vec3 Push(Level& level, Vec2 at, Vec2 to) {
    engine::SceneObject& g = level.garment->gameObject();
    level.finger.Press(ScreenOf(level, Pivot(level)));
    EXPECT_TRUE(level.finger.DragTo(g, at)) << "the garment reaches (" << at.x << ", " << at.y << ")";
    const Vec3 from = Pivot(level);
    const Vec2 way = ScreenOf(level, {to.x, to.y, from.z}) - ScreenOf(level, from);
    Slide(level, to.x != at.x ? Vec2{way.x, 0.0f} : Vec2{0.0f, way.y});
    const Vec3 settled = Pivot(level);
    level.finger.Release();
    return settled;
}

float BucketX(Level& level, size_t i) { return level.Buckets()[i]->transform().position().x; }

}  // namespace

TEST(GarmentDrag, TheHemHeldByTheFingerStaysUnderItBeforeAndAfterADip) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    engine::SceneObject& g = level.garment->gameObject();
    level.finger.Press(ScreenOf(level, Pivot(level)));
    // Held high over the buckets, so no drag of the table reaches the dye.
    ASSERT_TRUE(level.finger.DragTo(g, {0.0f, 4.0f}));
    ExpectHemFollowsTheFinger(level, "before a dip");

    // A dip with the same finger: into the left bucket, down past the first band and up again.
    const float x = buckets::ChannelX(*level.Buckets().front());
    ASSERT_TRUE(level.finger.DragTo(g, {x, 1.0f}));
    ASSERT_TRUE(level.finger.DragTo(g, {x, -3.0f}, 0.05f));
    ASSERT_TRUE(level.garment->dippedIn);
    ASSERT_TRUE(level.finger.DragTo(g, {0.0f, 4.0f}));
    level.Seconds(0.5f);
    EXPECT_LT(glm::length(ScreenOf(level, Pivot(level)) - level.finger.at()), 3.0f)
        << "after the dip the hem is no longer under the finger that holds it";
    ExpectHemFollowsTheFinger(level, "after a dip");
}

// The finger over any part of a bucket's mouth sinks the garment into the dye, on a row of two
// buckets and a row of three; just outside the mouth it stands on the rim.
TEST(GarmentDrag, TheFingerOverAnyPartOfABucketsMouthSinksTheGarmentIntoIt) {
    for (int scene : {1, 2}) {  // two buckets, three buckets
        TempFolder folder;
        Level level(folder.path(), scene);
        level.TapToStart();
        const ShopSolids& solids = *level.garment->GetComponent<ShopSolids>();
        const float mouth = solids.buckets.front().dye + solids.boxHalfWidth;  // at the surface
        for (size_t i = 0; i < level.Buckets().size(); ++i) {
            const struct Row {
                float offset;  // from the bucket's middle
                bool sinks;
            } rows[] = {{-mouth - 0.05f, false}, {0.05f - mouth, true}, {-0.7f, true}, {0.0f, true},
                        {0.7f, true},            {mouth - 0.05f, true}, {mouth + 0.05f, false}};
            for (const Row& row : rows) {
                const float x = BucketX(level, i) + row.offset;
                SCOPED_TRACE("scene " + std::to_string(scene) + ", bucket " + std::to_string(i) + ", x " +
                             std::to_string(x));
                const Vec3 settled = Push(level, {x, 1.0f}, {x, -3.5f});
                if (row.sinks) {
                    EXPECT_TRUE(level.garment->dippedIn);
                    EXPECT_LT(settled.y, -3.0f) << "the garment sinks into the dye";
                } else {
                    EXPECT_FALSE(level.garment->dippedIn);
                    EXPECT_NEAR(settled.y, 0.0f, 0.01f) << "the garment stands on the rim";
                }
                Push(level, {settled.x, 1.0f}, {settled.x, 1.0f});  // up and out again
            }
        }
    }
}

// Beside a bucket the garment is stopped by it: dragged down it stands on a rim its lower body
// straddles and reaches the floor only clear of the bucket; dragged sideways along the floor it
// stops at the bucket's side; in the dye it stays inside the mouth.
TEST(GarmentDrag, TheFloorAndTheBucketsSidesStopTheGarment) {
    TempFolder folder;
    Level level(folder.path(), 1);
    level.TapToStart();
    const ShopSolids& solids = *level.garment->GetComponent<ShopSolids>();
    const float body = solids.bodyHalfWidth, outer = solids.buckets.front().outer, floorY = solids.floorY;
    const float rowEdge = BucketX(level, 1) + outer;
    const struct Row {
        float x;
        float restsAt;
    } rows[] = {
        {0.0f, 0.0f},                     // between the two buckets, over both rims
        {rowEdge + body - 0.05f, 0.0f},   // the body still over the outer rim
        {rowEdge + body + 0.05f, floorY}, // clear of the bucket: down to the floor
        {-rowEdge - body + 0.05f, 0.0f},  // the same beside the left bucket
        {-rowEdge - body - 0.05f, floorY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("x " + std::to_string(row.x));
        const Vec3 settled = Push(level, {row.x, 1.0f}, {row.x, -4.0f});
        EXPECT_NEAR(settled.y, row.restsAt, 0.01f);
        EXPECT_NEAR(settled.x, row.x, 0.03f) << "nothing pushes it aside";
        EXPECT_FALSE(level.garment->dippedIn);
        Push(level, {row.x, 1.0f}, {row.x, 1.0f});
    }

    // Along the floor towards the right bucket: its side stops the narrowed body.
    const Vec3 onFloor = Push(level, {rowEdge + body + 0.3f, 1.0f}, {rowEdge + body + 0.3f, -4.0f});
    ASSERT_NEAR(onFloor.y, floorY, 0.01f);
    const Vec3 stopped = Push(level, {onFloor.x, onFloor.y}, {onFloor.x - 2.5f, onFloor.y});
    const float narrowed = body * std::fabs(level.garment->transform().localScale().x);
    EXPECT_GE(stopped.x - rowEdge, narrowed - 0.01f) << "the body passed into the bucket's side";
    EXPECT_NEAR(stopped.y, floorY, 0.01f);
    Push(level, {stopped.x, 1.0f}, {stopped.x, 1.0f});

    // Deep in the right bucket's dye, dragged outwards: the wall holds it in the mouth.
    const float mouth = solids.buckets.back().dye + solids.boxHalfWidth;
    const Vec3 dipped = Push(level, {BucketX(level, 1), 1.0f}, {BucketX(level, 1), -3.0f});
    ASSERT_TRUE(level.garment->dippedIn);
    const Vec3 held = Push(level, {dipped.x, dipped.y}, {dipped.x + 3.0f, dipped.y});
    EXPECT_LT(held.x - BucketX(level, 1), mouth) << "the garment passed out through the bucket's wall";
    EXPECT_LT(held.y, -2.0f);
}

// Out of one bucket and straight into the next: from the first frame in the second bucket the
// garment is held to that bucket's channel, never pulled back across towards the first one's.
TEST(GarmentDrag, ASecondBucketHoldsTheGarmentInItsOwnChannelFromTheFirstFrame) {
    TempFolder folder;
    Level level(folder.path(), 2);
    level.TapToStart();
    const float left = BucketX(level, 0), middle = BucketX(level, 1);
    Push(level, {left, 1.0f}, {left, -3.0f});
    ASSERT_TRUE(level.garment->dippedIn);
    engine::SceneObject& g = level.garment->gameObject();
    level.finger.Press(ScreenOf(level, Pivot(level)));
    ASSERT_TRUE(level.finger.DragTo(g, {left, 0.5f}));
    ASSERT_TRUE(level.finger.DragTo(g, {middle, 0.5f}));
    float leftmost = middle;
    for (int frame = 0; frame < 60; ++frame) {
        level.finger.MoveTo(level.finger.at() - Vec2{0.0f, 8.0f});
        leftmost = std::min(leftmost, Pivot(level).x);
    }
    EXPECT_TRUE(level.garment->dippedIn);
    EXPECT_GT(leftmost, middle - 1.0f) << "the garment was pulled towards the left bucket's channel";
}
