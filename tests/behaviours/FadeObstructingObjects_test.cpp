#include <gtest/gtest.h>

#include "behaviours/FadeObstructingObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// A camera at the origin looking along +z at a player 20 units ahead; platforms and walls in
// between, each a box 4 wide, 1 deep and 1 high with its own material.
struct Course {
    float playerHeight = 0.0f;
    float playerFall = 0.0f;
    std::vector<std::pair<const char*, float>> boxes;  // tag, distance from the camera
};

engine::SceneObject& Box(engine::Scene& s, const char* name, const char* tag, Vec3 at) {
    auto& box = s.CreateObject(name);
    box.set_tag(tag);
    box.transform().set_position(at);
    box.AddComponent<engine::BoxCollider>().set_size({4, 1, 1});
    box.AddComponent<engine::MeshRenderer>().sharedMaterials.push_back(std::make_shared<engine::Material>());
    return box;
}

World Build(const Course& c) {
    return World([c](engine::Scene& s) {
        auto& player = s.CreateObject("player");
        player.set_tag("Player");
        player.transform().set_position({0, c.playerHeight, 20});
        player.AddComponent<engine::SphereCollider>();
        auto& body = player.AddComponent<engine::Rigidbody>();
        body.set_useGravity(false);
        body.set_velocity({0, c.playerFall, 0});
        for (size_t i = 0; i < c.boxes.size(); ++i)
            Box(s, ("box" + std::to_string(i)).c_str(), c.boxes[i].first, {0, c.playerHeight, c.boxes[i].second});
        s.CreateObject("camera").AddComponent<FadeObstructingObjects>();
    });
}

float Alpha(World& w, const char* name) {
    return w.scene().Find(name)->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color.a;
}

}  // namespace

TEST(FadeObstructingObjects, FadesAPlatformBetweenTheCameraAndAPlayerBelowItsTop) {
    struct Case {
        const char* name;
        float playerFall;
        bool faded;
    } cases[] = {
        {"standing", 0.0f, true},
        {"dropping at 4.9", -4.9f, true},
        {"dropping at 5.1", -5.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        course.playerFall = c.playerFall;
        course.boxes = {{"Platform", 10.0f}};
        World w = Build(course);
        w.Step();
        EXPECT_NEAR(Alpha(w, "box0"), c.faded ? 0.3f : 1.0f, 1e-6f);
        EXPECT_EQ(w.scene().FindObjectOfType<FadeObstructingObjects>()->changedMeshes.size(), c.faded ? 1u : 0u);
    }
}

TEST(FadeObstructingObjects, FadesOnlyWhileThePlayerIsBelowThePlatformsTop) {
    // The camera looks up or down at the player through a platform halfway; its top is 0.5 above
    // its middle, where the ray crosses it.
    struct Case {
        const char* name;
        float cameraHeight, playerHeight;
        bool faded;
    } cases[] = {
        {"player below the top", 12.0f, 2.0f, true},
        {"player above the top", -6.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        course.playerHeight = c.playerHeight;
        course.boxes = {{"Platform", 10.0f}};
        World w = Build(course);
        w.scene().Find("camera")->transform().set_position({0, c.cameraHeight, 0});
        w.scene().Find("box0")->transform().set_position({0, (c.cameraHeight + c.playerHeight) * 0.5f, 10});
        w.Step();
        EXPECT_NEAR(Alpha(w, "box0"), c.faded ? 0.3f : 1.0f, 1e-6f);
    }
}

TEST(FadeObstructingObjects, RestoresEveryFadedPlatformWhenAnotherTagComesFirst) {
    Course course;
    course.boxes = {{"Platform", 10.0f}};
    World w = Build(course);
    w.Step();
    ASSERT_NEAR(Alpha(w, "box0"), 0.3f, 1e-6f);
    // The platform is moved out of the way: the player's own body is the first hit, and every
    // faded platform is made whole (and stays listed).
    w.scene().Find("box0")->transform().set_position({10, 0, 10});
    w.Step();
    EXPECT_FLOAT_EQ(Alpha(w, "box0"), 1.0f);
    EXPECT_EQ(w.scene().FindObjectOfType<FadeObstructingObjects>()->changedMeshes.size(), 1u);
    // Back in the way, it fades again and is listed once; a wall in front makes no difference to
    // a platform that still qualifies behind it.
    w.scene().Find("box0")->transform().set_position({0, 0, 10});
    Box(w.scene(), "wall", "Untagged", {0, 0, 5});
    w.Step();
    EXPECT_NEAR(Alpha(w, "box0"), 0.3f, 1e-6f);
    EXPECT_EQ(w.scene().FindObjectOfType<FadeObstructingObjects>()->changedMeshes.size(), 1u);
}

TEST(FadeObstructingObjects, ThePlayerEndsTheLookSoAPlatformBehindItStaysWhole) {
    Course course;
    course.boxes = {{"Platform", 30.0f}};
    World w = Build(course);
    w.Step(2);
    EXPECT_FLOAT_EQ(Alpha(w, "box0"), 1.0f);
    EXPECT_TRUE(w.scene().FindObjectOfType<FadeObstructingObjects>()->changedMeshes.empty());
}
