// The tie-dye kit in the real scenes: what a tie-dye level holds and where, and the bandana
// picked up, dipped and held over the injector with a player's finger.
#include <gtest/gtest.h>

#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/DI_SparkleSpawner.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "platform/ui/Widgets.h"
#include "scenes/shop/TieDyeKit.h"
#include "support/Finger.h"
#include "support/GameWorld.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Injector.h"
#include "tools/TnD_Margin.h"
#include "tools/TnD_Object.h"
#include "tools/TnD_Sponge.h"
#include "tools/TnD_UI.h"

using engine::Vec2;
using engine::Vec3;
using testing_support::Finger;
using testing_support::GameWorld;
using testing_support::TempFolder;

namespace {
constexpr int kTieDyeScene = 11;  // "Street Art": the dye, then freehand spraying, the tie-dye kit standing by
}

TEST(TieDyeTools, ATieDyeLevelHoldsTheKitAndEveryGarmentItsClothHandler) {
    // Scene 1 stands for a level without the kit and scene 11 for one with it; the cloth handler
    // is required in both.
    for (int sceneIndex : {1, kTieDyeScene}) {
        SCOPED_TRACE(sceneIndex);
        // Declared before the world, so it is destroyed after the world that was given its path.
        TempFolder folder;
        GameWorld w(folder.path(), sceneIndex);
        w.Step(2);
        auto* garment = w.Find<DI_Player>();
        ASSERT_NE(garment, nullptr);
        ASSERT_TRUE(garment->meshObj);
        auto* handler = garment->meshObj->GetComponent<ClothHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->cloth);
        EXPECT_EQ(handler->initialPoints.size(), handler->cloth->coefficients().size());
        // Without the kit only its absence is checked. The continue is needed because everything
        // below dereferences the bandana and injector, which this level lacks.
        if (sceneIndex != kTieDyeScene) {
            EXPECT_EQ(w.Find<TieDyeKit>(), nullptr);
            EXPECT_FALSE(garment->tndui);
            continue;
        }
        auto* bandana = w.Find<TnD_Object>();
        ASSERT_NE(bandana, nullptr);
        EXPECT_EQ(bandana->designatedColors.size(), garment->designatedColors.size());
        // Colours run parallel to vertices, one each; the dip test below counts dyed vertices
        // through this list.
        EXPECT_EQ(bandana->colors.size(), bandana->vertices.size());
        EXPECT_GT(bandana->vertices.size(), 0u);
        auto* injector = w.Find<TnD_Injector>();
        ASSERT_NE(injector, nullptr);
        // The two `player` fields are wired differently: the injector's is the bandana, while each
        // margin's, further down, is the garment.
        EXPECT_EQ(injector->player.Get(), bandana);
        EXPECT_TRUE(injector->playerMat);
        EXPECT_NE(w.Find<TnD_Sponge>(), nullptr);
        // One margin for each designated colour. The count is compared as well because the loop
        // below passes without checking anything when the list is empty.
        EXPECT_EQ(garment->gameObject().GetComponentsInChildren<TnD_Margin>(true).size(),
                  garment->designatedColors.size());
        for (TnD_Margin* margin : garment->gameObject().GetComponentsInChildren<TnD_Margin>(true)) {
            EXPECT_EQ(margin->player.Get(), garment);
            EXPECT_EQ(margin->drag.Get(), garment->drag.Get());
        }
        ASSERT_TRUE(garment->tndui);
        EXPECT_TRUE(garment->tndui->fabricMeter);
        EXPECT_EQ(w.scene().FindObjectsOfType<DI_SparkleSpawner>(true).size(), 2u);
    }
}

TEST(TieDyeTools, TheBandanaIsTakenDippedAndHeldOverTheInjectorWithAFinger) {
    TempFolder folder;
    GameWorld w(folder.path(), kTieDyeScene);
    w.Step(2);
    w.Click("startTap");
    auto* manager = w.Find<DI_Manager>();
    auto* garment = w.Find<DI_Player>();
    ASSERT_TRUE(w.game().engine->scenes().activeBuildIndex() == kTieDyeScene);
    w.Step(10);
    w.Click("completeBtn");  // the bandana is taken while the garment is not in hand
    // Waits up to 180 frames for the stage to change and stops as soon as it does. The assertion
    // after it tells a change from a timeout.
    for (int f = 0; f < 180 && manager->curStage != Stage::SprayFree; ++f) w.Step();
    ASSERT_EQ(manager->curStage, Stage::SprayFree);
    w.Step(30);
    // Taken only after 30 further frames in the new stage, because the last line of the test
    // compares it exactly: a garment still moving here would fail that check even if the drag
    // never touched it.
    const Vec3 garmentAt = garment->transform().position();

    auto* bandana = w.Find<TnD_Object>();
    engine::SceneObject& piece = bandana->gameObject();
    auto* camera = engine::Camera::main(w.scene());
    // Aims one unit above the bandana's pivot, then converts to screen coordinates, which is what
    // the finger presses at.
    const Vec3 middle = piece.transform().position() + Vec3(0, 1, 0);
    const Vec3 screen = camera->WorldToScreenPoint(middle);
    auto* meter = w.Find<TnD_UI>();
    EXPECT_FALSE(meter->gameObject().activeInHierarchy()) << "the depth meter waits for the bandana";
    Finger finger(w);
    finger.Press({screen.x, screen.y});
    w.Step();
    EXPECT_TRUE(piece.GetComponent<DragMouseToMove>()->enabled()) << "a press on the bandana takes it";

    // Into the first bucket and out again.
    engine::SceneObject* bucket = w.scene().FindObjectsWithTag("Respawn").front();
    const float x = bucket->transform().position().x;
    // Goes to a point above the bucket first and then down at the same x, so the bandana enters
    // from the top rather than through the side. Both moves are asserted, since later checks mean
    // nothing if the piece never arrived.
    ASSERT_TRUE(finger.DragTo(piece, {x, 1.0f}, 0.05f));
    ASSERT_TRUE(finger.DragTo(piece, {x, -1.0f}, 0.05f, 900, 6.0f));
    EXPECT_TRUE(bandana->dippedIn);
    EXPECT_TRUE(meter->gameObject().activeInHierarchy());
    EXPECT_GT(meter->fabricMeter->value(), 0.05f);
    ASSERT_TRUE(finger.DragTo(piece, {x, 1.0f}, 0.05f, 900, 6.0f));
    // The expected dye is read from the bucket's own material, so the test keeps working if the
    // bucket's colour is changed.
    const engine::Color dye = bucket->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color;
    int dyed = 0;
    for (const engine::Color& c : bandana->colors) dyed += engine::ColorsEqual(c, dye) ? 1 : 0;
    EXPECT_GT(dyed, 0);
    // Together with the check above, this demands a partial dip: some vertices carry the bucket's
    // colour, but not all of them. Dyeing the whole cloth at the first touch would fail here.
    EXPECT_LT(dyed, static_cast<int>(bandana->colors.size()));
    // Summing the first two entries leaves open which of them records this dye.
    EXPECT_NE(bandana->usedColors[0].dyeAmount + bandana->usedColors[1].dyeAmount, 0.0f);

    // Over the injector: its rings fill while the finger holds.
    auto* injector = w.Find<TnD_Injector>();
    const Vec3 nozzle = injector->transform().position();
    // The x follows the nozzle with an offset of 0.2, but the height is a fixed -0.2, so moving
    // the injector vertically would call for a new value here.
    ASSERT_TRUE(finger.DragTo(piece, {nozzle.x + 0.2f, -0.2f}, 0.05f));
    // The finger is still down during these 30 frames, as the ring fills while the bandana is
    // held; releasing earlier would change what is measured.
    w.Step(30);
    EXPECT_GT(injector->playerMat->GetFloat("_Color3_Alpha"), 0.3f);
    finger.Release();
    w.Step(2);
    EXPECT_FALSE(piece.GetComponent<DragMouseToMove>()->enabled()) << "let go, it stays where it is";
    EXPECT_EQ(garment->transform().position(), garmentAt) << "the garment never moved with the bandana";
}
