// What the dye shop holds beside the play: the fan, the spools, the design card that shows the
// guide, and the publisher's object the loader keeps through the levels.
#include <gtest/gtest.h>

#include "behaviours/RotateAroundPoint.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopShading.h"
#include "platform/render/MeshRenderers.h"
#include "platform/ui/Widgets.h"
#include "support/GameWorld.h"

using engine::PointerEvent;
using engine::Vec2;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {

// Queues the press and the release as separate events with a frame between them, so the scene sees
// the pointer down for one step before it goes up. The three steps afterwards give the release
// time to take effect before the caller checks anything.
void Tap(GameWorld& world, Vec2 at) {
    world.engine().input().QueuePointer(PointerEvent::Down, at);
    world.Step();
    world.engine().input().QueuePointer(PointerEvent::Up, at);
    world.Step(3);
}

// Compares the texture in the guide slot of the garment's first material with the garment's own
// guide. Two unset textures would compare equal too, so the check that this is false before the
// first press also rules that case out.
bool GuideShown(GameWorld& world) {
    auto* garment = world.Find<DI_Player>();
    auto* renderer = garment->meshObj->GetComponent<engine::Renderer>();
    return renderer->sharedMaterials[0]->GetTexture(shop_shading::kGuideMap) == garment->guideMap;
}

}  // namespace

TEST(ShopDecor, PressingTheDesignCardShowsTheGuideOnTheGarmentAndPressingAgainHidesIt) {
    TempFolder folder;
    GameWorld world(folder.path(), 1);
    world.Step(2);
    Tap(world, {540, 960});  // the start panel's first touch
    engine::SceneObject* card = world.Find<DI_Manager>()->matchImage.Get();
    ASSERT_NE(card, nullptr);
    const auto rect = engine::ScreenRect(*card);
    ASSERT_TRUE(rect);
    ASSERT_FALSE(GuideShown(world));
    const Vec2 middle{rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f};
    // Press and release are queued by hand here because the guide is checked between them, which
    // Tap leaves no room for.
    world.engine().input().QueuePointer(PointerEvent::Down, middle);
    world.Step();
    EXPECT_TRUE(GuideShown(world)) << "at the press";
    world.engine().input().QueuePointer(PointerEvent::Up, middle);
    world.Step(2);
    Tap(world, middle);
    EXPECT_FALSE(GuideShown(world));
    // The guide is hidden at this point, so a hit would turn it on and fail the check. For a card
    // 200 high this lands 110 from the middle, 10 past the edge.
    Tap(world, middle + Vec2(0, rect->height * 0.5f + 10.0f));  // just above the card
    EXPECT_FALSE(GuideShown(world));
}

TEST(ShopDecor, TheFanTurnsAboutItsHubAndEachSpoolHasAColourOfItsOwn) {
    TempFolder folder;
    GameWorld world(folder.path(), 2);
    world.Step();
    auto blades = world.scene().FindObjectsOfType<RotateAroundPoint>();
    ASSERT_EQ(blades.size(), 3u);
    const engine::Vec3 hub = blades[0]->point->transform().position();
    const engine::Vec3 before = blades[0]->transform().position();
    // Read before stepping, since this blade turns as well and will have left the spot by the time
    // it is compared.
    const engine::Vec3 nextBlade = blades[1]->transform().position();
    // Three blades stand 360 / 3 = 120 degrees apart, so 30 frames at 4 degrees carry one blade
    // exactly onto its neighbour's old place. A change of speed or blade count needs a new frame
    // count.
    world.Step(30);  // four degrees a frame: 120
    const engine::Vec3 after = blades[0]->transform().position();
    EXPECT_NEAR(glm::distance(after, hub), glm::distance(before, hub), 1e-3f);
    EXPECT_NEAR(glm::distance(after, nextBlade), 0.0f, 1e-2f) << "where the next blade was";
    size_t spools = 0;
    world.scene().ForEachObject([&](engine::SceneObject& o) {
        if (o.name() != "Spool") return;
        ++spools;
        EXPECT_NE(o.GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color, engine::Color::White());
    });
    // The colour check runs only for objects named "Spool", so without this count a renamed spool
    // would go unchecked and the test would still pass.
    EXPECT_EQ(spools, 6u);
}

TEST(ShopDecor, ThePublishersObjectIsMadeByTheLoaderAndKeptInTheLevel) {
    TempFolder folder;
    GameWorld world(folder.path(), 0);
    world.Step(5);
    // Must hold first: with the index still 0, the lookup below would search the loader's own
    // scene and prove nothing about a level.
    ASSERT_GE(world.sceneIndex(), 1) << "the loader moved on to a level";
    EXPECT_NE(world.scene().Find("OVManager"), nullptr);
}
