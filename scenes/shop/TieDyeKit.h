// The tie-dye kit where a level uses it ("tieDye": true), the sparkles and the close-up camera.
//
// Layout (world units, the dye shop's frame; see DyeShopScene.h):
// - A bandana (TnD_Object) hangs on a peg left of the bucket row at z = 0. The player presses on
//   it to take it (TieDyeGrab switches its drag on while the finger is down, so the finger keeps
//   working the garment's tools otherwise), dips it into the buckets by the level's design scaled
//   to its height, and holds it over the dye injector below the peg, whose rings it takes.
// - The dye injector (TnD_Injector) stands on the floor under the peg.
// - A sponge pad (TnD_Sponge) stands right of the row at the garment's height: pressing the dyed
//   garment's hem onto it blends its bands.
// - Margins (TnD_Margin) on the garment: one thin zone per design band, half a unit above where
//   the garment's pivot must sink for that band, slowing the drag in that band's colour.
// - The fabric meter (TnD_UI) on the HUD shows how deep the bandana is while it is in the dye; it
//   is on screen only while the bandana is in hand or in the dye.
// - Once every dip of the bandana's recipe is made and it is out of the dye, it is scored and put
//   aside (MoveObject), and a cloud of sparkles turns round it (DI_SparkleSpawner with a
//   TnD_ObjectRotator); another cloud bursts round the garment at the finish when the level ends.
// - A close-up camera (TnD_Camera) watches the bandana while it is held, drawn into a picture on
//   the HUD.
#pragma once

#include "platform/Engine.h"

class DragMouseToMove;
class DI_Manager;
class DI_SparkleSpawner;
class TnD_Object;
class TnD_UI;
class UIController;
namespace engine {
class Camera;
class Image;
}  // namespace engine

// The kit is built by shop::BuildTieDyeKit (scenes/shop/ShopBuild.h).

// On a piece that is picked up by pressing on it: its drag is on from a press on its collider to
// the release.
// Only while `busy` (the garment's own drag) is off, so one finger never moves both.
class TieDyeGrab final : public engine::Behaviour {
    ENGINE_COMPONENT(TieDyeGrab)
public:
    engine::Handle<DragMouseToMove> drag;
    engine::Handle<DragMouseToMove> busy;

    void OnPointerDown() override;
    void LateUpdate() override;
};

// The kit's own wiring: the meter, the close-up, the bandana's finish and the finish sparkles.
class TieDyeKit final : public engine::Behaviour {
    ENGINE_COMPONENT(TieDyeKit)
public:
    engine::Handle<TnD_Object> bandana;
    engine::Handle<TieDyeGrab> grab;
    engine::Handle<TnD_UI> meter;
    engine::Handle<engine::SceneObject> bandanaSparkles;  // hidden until the bandana is done
    engine::Handle<engine::SceneObject> finishSparkles;   // hidden until the level is complete
    engine::Handle<UIController> ui;
    engine::Handle<engine::Camera> closeUp;
    engine::Handle<engine::SceneObject> closeUpPicture;
    int closeUpEvery = 4;  // frames between close-up pictures while the bandana is held
    bool bandanaDone = false;
    float bandanaScore = 0.0f;

    void Update() override;

private:
    int frames_ = 0;
};
