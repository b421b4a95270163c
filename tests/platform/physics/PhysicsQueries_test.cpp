// Raycasts: order, triggers skipped, layers, unlimited length, scale, mesh UVs; and the pointer
// pressing a collider.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "support/World.h"

using engine::BoxCollider;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing_support::World;

namespace {

SceneObject& Box(Scene& s, const char* name, Vec3 at, bool trigger = false) {
    SceneObject& o = s.CreateObject(name);
    o.transform().set_position(at);
    o.AddComponent<BoxCollider>().set_isTrigger(trigger);
    return o;
}

// Three 1 m boxes along +z at 5, 10 and 15, a trigger at 7 and a body-held box at 20.
void Corridor(Scene& s) {
    Box(s, "near", {0, 0, 5});
    Box(s, "trigger", {0, 0, 7}, true);
    Box(s, "middle", {0, 0, 10}).set_layer(8);
    Box(s, "far", {0, 0, 15});
    Box(s, "held", {0, 0, 20}).AddComponent<Rigidbody>().set_isKinematic(true);
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name());
    return names;
}

}  // namespace

TEST(PhysicsQueries, RaycastAllReturnsEverySolidColliderNearestFirstAndSkipsTriggers) {
    World world(Corridor);
    PhysicsWorld& physics = PhysicsWorld::For(world.scene());
    auto hits = physics.RaycastAll(Vec3(0.2f, 0.1f, 0.0f), Vec3(0, 0, 1));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far", "held"}));
    const float faces[] = {4.5f, 9.5f, 14.5f, 19.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, faces[i], 1e-3f) << hits[i].gameObject->name();
        EXPECT_NEAR(hits[i].point.z, faces[i], 1e-3f);
        EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hits[i].triangleIndex, -1);
    }
    EXPECT_EQ(hits[3].rigidbody, world.scene().Find("held")->GetComponent<Rigidbody>());
    EXPECT_EQ(hits[0].rigidbody, nullptr);

    RaycastHit nearest;
    ASSERT_TRUE(physics.Raycast(Vec3(0.0f), Vec3(0, 0, 1), &nearest));
    EXPECT_EQ(nearest.gameObject->name(), "near");
    // From inside the trigger the next solid box is the nearest: the trigger is never hit.
    ASSERT_TRUE(engine::Physics::Raycast(world.scene(), Vec3(0, 0, 7), Vec3(0, 0, 1), &nearest));
    EXPECT_EQ(nearest.gameObject->name(), "middle");
}

TEST(PhysicsQueries, LengthsAndLayerMasksLimitWhatIsHit) {
    World world(Corridor);
    PhysicsWorld& physics = PhysicsWorld::For(world.scene());
    struct Case {
        Vec3 origin;
        float maxDistance;
        uint32_t mask;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, 9.0f, engine::kAllLayers, {"near"}},
        {{0, 0, 0}, 4.4f, engine::kAllLayers, {}},
        {{0, 0, 0}, engine::kInfiniteDistance, ~(1u << 8), {"near", "far", "held"}},
        {{0, 0, 0}, engine::kInfiniteDistance, 1u << 8, {"middle"}},
        // Far away, unlimited: the whole corridor is still reached.
        {{0, 0, -2.0e5f}, engine::kInfiniteDistance, engine::kAllLayers, {"near", "middle", "far", "held"}},
    };
    for (const Case& c : cases) {
        auto hits = physics.RaycastAll(c.origin, Vec3(0, 0, 1), c.maxDistance, c.mask);
        EXPECT_EQ(Names(hits), c.expected) << "max " << c.maxDistance << " mask " << c.mask;
    }
    // A masked-out collider in front does not hide the one behind from the nearest-hit query.
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vec3(0, 0, 8), Vec3(0, 0, 1), &hit, engine::kInfiniteDistance, ~(1u << 8)));
    EXPECT_EQ(hit.gameObject->name(), "far");
    auto far = physics.RaycastAll(Vec3(0, 0, -2.0e5f), Vec3(0, 0, 1));
    ASSERT_FALSE(far.empty());
    EXPECT_NEAR(far[0].distance, 2.0e5f + 4.5f, 0.05f);
}

TEST(PhysicsQueries, ARayWithNoDirectionHitsNothingAndSaysSo) {
    World world(Corridor);
    engine::LogCapture log;
    EXPECT_FALSE(PhysicsWorld::For(world.scene()).Raycast(Vec3(0.0f), Vec3(0.0f)));
    EXPECT_EQ(log.Count("raycast"), 1u);
    EXPECT_FALSE(engine::Physics::Raycast(world.scene(), Vec3(0.0f), Vec3(0, 0, 1), nullptr, -1.0f));
}

TEST(PhysicsQueries, CollidersFollowTheirObjectsWorldScaleAndPlacement) {
    World world([](Scene& s) {
        SceneObject& parent = s.CreateObject("parent");
        parent.transform().set_localScale({1.0f, 1.0f, 4.0f});
        SceneObject& child = s.CreateObject("child", &parent);
        child.transform().set_localPosition({0, 0, 2});  // world z 8
        child.AddComponent<BoxCollider>();                 // world depth 4
    });
    auto& box = *world.scene().Find("child")->GetComponent<BoxCollider>();
    EXPECT_NEAR(box.bounds().center.z, 8.0f, 1e-5f);
    EXPECT_NEAR(box.bounds().extents.z, 2.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::For(world.scene()).Raycast(Vec3(0.0f), Vec3(0, 0, 1), &hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
    // Moved by game code between steps, it is found where it now is.
    world.scene().Find("parent")->transform().set_position({0, 0, 10});
    ASSERT_TRUE(PhysicsWorld::For(world.scene()).Raycast(Vec3(0.0f), Vec3(0, 0, 1), &hit));
    EXPECT_NEAR(hit.distance, 16.0f, 1e-3f);
}

TEST(PhysicsQueries, AMeshColliderHitGivesTheTriangleAndItsInterpolatedUV) {
    // A 2 x 2 plane of 4 x 4 cells facing up, stretched and moved; its UV runs 0..1 across it.
    World world([](Scene& s) {
        SceneObject& cloth = s.CreateObject("cloth");
        cloth.transform().set_position({1.0f, 0.5f, -1.0f});
        cloth.transform().set_localScale({3.0f, 1.0f, 2.0f});
        cloth.AddComponent<MeshCollider>().set_sharedMesh(engine::Mesh::Plane(2.0f, 2.0f, 4, 4));
    });
    PhysicsWorld& physics = PhysicsWorld::For(world.scene());
    struct Case {
        float x, z;  // world point below the ray
        Vec2 uv;
    };
    // World x spans 1 - 3 .. 1 + 3, z spans -1 - 2 .. -1 + 2.
    const Case cases[] = {{1.0f, -1.0f, {0.5f, 0.5f}}, {-1.0f, 0.0f, {1.0f / 6.0f, 0.75f}}, {3.7f, -2.8f, {0.95f, 0.05f}}};
    const auto& mesh = world.scene().Find("cloth")->GetComponent<MeshCollider>()->sharedMesh();
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(Vec3(c.x, 5.0f, c.z), Vec3(0, -1, 0), &hit)) << c.x << ", " << c.z;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f);
        ASSERT_GE(hit.triangleIndex, 0);
        ASSERT_LT(static_cast<size_t>(hit.triangleIndex), mesh->triangleCount());
    }
    // The back of a one-sided surface is not hit.
    EXPECT_FALSE(physics.Raycast(Vec3(1.0f, -5.0f, -1.0f), Vec3(0, 1, 0)));
}

// A mesh collider keeps the shape it was given: a cloth moving the mesh's vertices afterwards
// does not move it, a new scale rebuilds it from that shape, and Rebake takes the mesh as it is.
TEST(PhysicsQueries, AMeshColliderKeepsTheShapeItWasGivenUntilRebaked) {
    World world([](Scene& s) {
        s.CreateObject("sheet").AddComponent<MeshCollider>().set_sharedMesh(engine::Mesh::Plane(2.0f, 2.0f, 2, 2));
    });
    SceneObject& sheet = *world.scene().Find("sheet");
    auto& collider = *sheet.GetComponent<MeshCollider>();
    const auto distance = [&] {
        RaycastHit hit;
        world.Step();
        return PhysicsWorld::For(world.scene()).Raycast(Vec3(0.2f, 5.0f, 0.2f), Vec3(0, -1, 0), &hit) ? hit.distance
                                                                                                   : -1.0f;
    };
    EXPECT_NEAR(distance(), 5.0f, 1e-3f);
    for (Vec3& v : collider.sharedMesh()->vertices) v.y += 1.0f;  // the sheet lifted by 1 m
    collider.sharedMesh()->MarkChanged();
    EXPECT_NEAR(distance(), 5.0f, 1e-3f) << "the lifted mesh moved the baked collider";
    sheet.transform().set_localScale({1.0f, 2.0f, 1.0f});
    EXPECT_NEAR(distance(), 5.0f, 1e-3f) << "a new scale rebuilt the shape from the lifted mesh";
    collider.Rebake();
    EXPECT_NEAR(distance(), 3.0f, 1e-3f) << "rebaked, the collider takes the lifted mesh at twice its height";
}

TEST(PhysicsQueries, AConvexMeshColliderHitAlsoGivesItsTriangle) {
    World world([](Scene& s) {
        auto& c = s.CreateObject("crate").AddComponent<MeshCollider>();
        c.set_sharedMesh(engine::Mesh::Box(Vec3(2.0f)));
        c.set_convex(true);
    });
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::For(world.scene()).Raycast(Vec3(0.5f, 5.0f, 0.5f), Vec3(0, -1, 0), &hit));
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);  // the hull keeps a thin margin
    ASSERT_GE(hit.triangleIndex, 0);
    // The top face runs u along +x and v along -z: (0.5, 0.5) on it is (0.75, 0.25).
    const auto& mesh = *world.scene().Find("crate")->GetComponent<MeshCollider>()->sharedMesh();
    const uint32_t corner = mesh.triangles[static_cast<size_t>(hit.triangleIndex) * 3];
    EXPECT_NEAR(mesh.vertices[corner].y, 1.0f, 1e-6f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-3f);
}

namespace {

struct Presses {
    int downs = 0, ups = 0;
};

class Pressable final : public engine::Behaviour {
    ENGINE_COMPONENT(Pressable)
public:
    std::shared_ptr<Presses> presses = std::make_shared<Presses>();
    void OnPointerDown() override { ++presses->downs; }
    void OnPointerUp() override { ++presses->ups; }
};

}  // namespace

TEST(PhysicsQueries, ThePointerGoesDownOnTheColliderUnderItAndComesUpOnTheSameOne) {
    World world([](Scene& s) {
        Box(s, "left", {-2, 0, 5}).AddComponent<Pressable>();
        Box(s, "right", {2, 0, 5}).AddComponent<Pressable>();
    });
    // A camera at the origin looking along +z; one pixel is a centimetre at the boxes' depth.
    PhysicsWorld::For(world.scene()).screenRay = [](Vec2 pixel, Vec3& origin, Vec3& direction) {
        origin = Vec3(0.0f);
        direction = glm::normalize(Vec3(pixel.x * 0.01f / 5.0f, pixel.y * 0.01f / 5.0f, 1.0f));
        return true;
    };
    auto left = world.scene().Find("left")->GetComponent<Pressable>()->presses;
    auto right = world.scene().Find("right")->GetComponent<Pressable>()->presses;
    engine::Input& input = world.engine().input();
    input.QueuePointer(engine::PointerEvent::Down, {-200.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(left->downs, 1);
    EXPECT_EQ(right->downs, 0);
    // Released over the other box: the up goes to the box that was pressed.
    input.QueuePointer(engine::PointerEvent::Up, {200.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(left->ups, 1);
    EXPECT_EQ(right->ups, 0);
    // A press on nothing presses nothing.
    input.QueuePointer(engine::PointerEvent::Down, {0.0f, 0.0f});
    input.QueuePointer(engine::PointerEvent::Up, {0.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(left->downs + right->downs, 1);
    EXPECT_EQ(left->ups + right->ups, 1);
}

TEST(PhysicsQueries, AColliderOnAChildObjectBelongsToTheBodyAndMovesWithIt) {
    World world([](Scene& s) {
        SceneObject& cart = s.CreateObject("cart");
        cart.AddComponent<BoxCollider>();
        auto& rb = cart.AddComponent<Rigidbody>();
        rb.set_useGravity(false);
        SceneObject& wheel = s.CreateObject("wheel", &cart);
        wheel.transform().set_localPosition({3, 0, 0});
        wheel.AddComponent<engine::SphereCollider>().set_radius(0.5f);
    });
    Rigidbody& rb = *world.scene().Find("cart")->GetComponent<Rigidbody>();
    rb.set_velocity({0, 0, 1});
    for (int i = 0; i < 50; ++i) world.engine().Frame(world.engine().time().fixedDeltaTime);  // one second

    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::For(world.scene()).Raycast(Vec3(3, 5, 1), Vec3(0, -1, 0), &hit));
    EXPECT_EQ(hit.gameObject->name(), "wheel");
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.collider, world.scene().Find("wheel")->GetComponent<engine::SphereCollider>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), &rb);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(PhysicsWorld::For(world.scene()).Raycast(Vec3(0, 5, 1), Vec3(0, -1, 0), &hit));
    EXPECT_EQ(hit.gameObject->name(), "cart");
    EXPECT_NEAR(world.scene().Find("wheel")->transform().position().z, 1.0f, 1e-4f);
}
