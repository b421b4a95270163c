// Every general behaviour stands somewhere a player or a designer meets it: in a scene of the
// scene list or in the behaviour gallery.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "scenes/GalleryScene.h"

namespace {

// The type names of every component of the active scene, shown or hidden.
void Collect(engine::Scene& scene, std::set<std::string>& names) {
    scene.ForEachObject([&](engine::SceneObject& o) {
        for (const auto& c : o.components()) names.insert(std::string(c->TypeName()));
    });
}

}  // namespace

TEST(BehaviourPlacement, EveryGeneralBehaviourIsInARealSceneOrTheGallery) {
    engine::SetLogQuiet(true);
    auto created = CreateGame({});
    engine::SetLogQuiet(false);
    ASSERT_TRUE(created.game) << created.error;
    engine::SceneManager& scenes = created.game->engine->scenes();
    std::set<std::string> inLevels, inGallery;
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        ASSERT_TRUE(scenes.LoadNow(i));
        Collect(*scenes.activeScene(), inLevels);
    }
    scenes.LoadOutsideList(GalleryEntry(created.game->assets));
    Collect(*scenes.activeScene(), inGallery);
    for (const char* behaviour : {
             // Followers and paths, touch and joystick movers, effects and mesh edits.
             "FollowScript", "LookAtScript", "Waypoints", "RotateAroundPoint", "JoystickMovement",
             "JoystickMovement2D", "FourAxisSwipe", "RotateClickedObject", "ObjectToMousePosition", "MoveVelocity",
             "AddForce", "RandomColor", "TextureOffsetter", "DontDestroy", "OnImageClick",
             "SimpleColor", "CombineMeshes", "DeleteVertices", "ExtendVertices",
             "PlayParticle", "PlayParticleOnTrigger", "SpriteBillboard", "TimeManagerScript",
             "SlowDownTrigger", "FadeObstructingObjects", "SpawnRope",
             // The camera rig of the weighing scale; the lane asset, held by the marker that shows it.
             "CameraControllerRig", "LaneMarker",
             // The cutting stage's fabric spawner and crease stop.
             "TnD_FabricManager", "TnD_PatternLine",
         }) {
        EXPECT_TRUE(inLevels.count(behaviour) || inGallery.count(behaviour)) << behaviour << " is placed nowhere";
    }
    // Two are not in a scene as it is built: the garment adds its own ObjectRotatorScript when it
    // starts to revolve, and DestroyScript rides on the glider's star-burst template until spawned.
}
