// The garment under the player's finger in the real dye-shop levels: the point the finger holds
// stays under it, before and after a dip, and the garment is stopped by the floor and the buckets'
// walls but goes down into any bucket the finger holds it over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dyeshop/DI_Player.h"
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
    const float x = Level::ChannelX(*level.Buckets().front());
    ASSERT_TRUE(level.finger.DragTo(g, {x, 1.0f}));
    ASSERT_TRUE(level.finger.DragTo(g, {x, -3.0f}, 0.05f));
    ASSERT_TRUE(level.garment->dippedIn);
    ASSERT_TRUE(level.finger.DragTo(g, {0.0f, 4.0f}));
    level.Seconds(0.5f);
    EXPECT_LT(glm::length(ScreenOf(level, Pivot(level)) - level.finger.at()), 3.0f)
        << "after the dip the hem is no longer under the finger that holds it";
    ExpectHemFollowsTheFinger(level, "after a dip");
}
