// A small glider course for the runner's tests: a long ground run, the runner with a two-part
// character (hips and head, kinematic triggers until death), its glider and camera, and a HUD
// with the panels and popups the runner uses. Pieces are added by the test.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/animation/AnimatorController.h"

#include "minigames/GS_Player.h"
#include "platform/Engine.h"
#include "support/World.h"

namespace glider_test {

struct Options {
    bool ground = true;
    float speed = 10.0f;
    float drag = 0.0f;
    float startHeight = 0.0f;  // the runner's feet above the ground
    bool airborne = false;     // starts off the ground (as if it had kicked off)
};

// A state machine with the runner's parameters, an empty "Idle" state first and one state per
// clip of the given name and length.
std::shared_ptr<engine::AnimatorController> ClipController(std::initializer_list<std::pair<const char*, float>> states);

// Builds the course into a scene; the runner is the root object named "Player".
void BuildCourse(engine::Scene& scene, const Options& options);

class Course {
public:
    explicit Course(Options options = {});
    mutable testing_support::World world;
    GS_Player& player() const;
    engine::Rigidbody& body() const;
    engine::SceneObject& camera() const;
    engine::SceneObject& Add(const char* name, engine::Vec3 position, engine::Vec3 size, bool trigger);
    void Press();
    void Release();
    void Seconds(float s) { world.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    int Scolds() const;  // popups under the HUD's holder with the scold colour
    bool GameOverShown() const;
    bool LevelCompleteShown() const;
};

}  // namespace glider_test
