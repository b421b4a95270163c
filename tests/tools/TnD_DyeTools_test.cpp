// The small dye tools beside the garment and the tie-dye piece: the injector's rings, the sponge,
// the margins' slow zones, the rotator, the fabric meter and the tie's nearest-vertex queries.
#include <gtest/gtest.h>

#include "dyeshop/GarmentScene.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"
#include "tools/TnD_Injector.h"
#include "tools/TnD_Margin.h"
#include "tools/TnD_Object.h"
#include "tools/TnD_ObjectRotator.h"
#include "tools/TnD_Sponge.h"
#include "tools/TnD_Tie.h"
#include "tools/TnD_UI.h"

using engine::Color;
using engine::Vec3;

namespace {

// A tie-dye piece with a skinned renderer over an injector at the origin; the piece's collider
// is centred on its position, so its distance is measured from (x, z + 0.5).
struct InjectorWorld {
    // These pointers must stand before `world`: its constructor loads the scene and so runs the
    // lambda that fills them. Declared after it, their nullptr initialisers would run later and
    // wipe them.
    TnD_Object* piece = nullptr;
    TnD_Injector* injector = nullptr;
    testing_support::World world{[this](engine::Scene& s) {
        auto& o = s.CreateObject("piece");
        auto& skinned = o.AddComponent<engine::SkinnedMeshRenderer>();
        skinned.sharedMesh = engine::Mesh::Box({0.4f, 0.4f, 0.4f});
        skinned.sharedMaterials = {std::make_shared<engine::Material>("TieDye")};
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.set_size({0.4f, 0.4f, 0.4f});
        o.AddComponent<engine::MeshCollider>();
        auto& body = o.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the piece stays where the test puts it.
        body.set_isKinematic(true);
        body.set_useGravity(false);
        piece = &o.AddComponent<TnD_Object>();
        auto& i = s.CreateObject("injector");
        auto& trigger = i.AddComponent<engine::BoxCollider>();
        trigger.set_isTrigger(true);
        // The box reaches 3 units from the nozzle in x and z, so a piece at x = 1.5 still touches
        // it; what stops the dye there is the distance, not a lost contact.
        trigger.set_size({6, 2, 6});
        injector = &i.AddComponent<TnD_Injector>();
        injector->playerObj = o;
    }};
    void Frame(int n = 1) {
        // These frames last 0.02 s, not the 1/60 s of World::Step, so 50 of them make a second.
        for (int k = 0; k < n; ++k) world.engine().Frame(0.02f);
    }
    engine::Material& Mat() { return *injector->playerMat; }
};

}  // namespace

TEST(TnD_Injector, TheRingFollowsTheDistanceFromTheNozzle) {
    // The outer edge of a ring belongs to it at 0.5 and 1.0, but 1.5 is already outside. The
    // numbers rise inwards: 3 is the centre, 0 no ring at all.
    struct Case {
        float d;
        int ring;
    } cases[] = {{0.0f, 3}, {0.5f, 3}, {0.51f, 2}, {1.0f, 2}, {1.2f, 1}, {1.49f, 1}, {1.5f, 0}, {3.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(TnD_Injector::RingAt(c.d), c.ring) << c.d;
}

TEST(TnD_Injector, HoldingOneSecondOverARingFillsItWithTheLoadedColour) {
    InjectorWorld w;
    w.Frame();
    w.piece->transform().set_position({0.3f, 0, -0.5f});  // distance 0.3: the centre ring
    w.world.engine().input().QueueKey(engine::Key::Keypad2);
    w.world.engine().input().QueuePointer(engine::PointerEvent::Down, {10, 10});
    w.Frame();
    EXPECT_TRUE(engine::ColorsEqual(w.injector->clr, TnD_Injector::kBlue));
    // 60 frames are 1.2 s, more than the second a ring needs, so this also shows that the alpha
    // stops at 1.
    w.Frame(60);
    EXPECT_FLOAT_EQ(w.Mat().GetFloat("_Color3_Alpha"), 1.0f);
    EXPECT_TRUE(engine::ColorsEqual(w.Mat().GetColor("_TexColor3"), TnD_Injector::kBlue));
    // Only the ring under the nozzle fills; its neighbour keeps 0.
    EXPECT_EQ(w.Mat().GetFloat("_Color2_Alpha"), 0.0f);

    // Far off (1.5 or more) it only logs the distance; released it does nothing at all.
    engine::LogCapture log;
    w.piece->transform().set_position({1.5f, 0, -0.5f});
    w.world.engine().input().QueueKey(engine::Key::Keypad3);
    w.Frame(5);
    EXPECT_EQ(w.Mat().GetFloat("_Color1_Alpha"), 0.0f);
    // GetFloat reads 0 for a value that was never set as well, so HasFloat is what proves that
    // nothing was written.
    EXPECT_FALSE(w.Mat().HasFloat("_Color1_Alpha"));
    EXPECT_GE(log.Count("injector distance"), 4u);
    w.world.engine().input().QueuePointer(engine::PointerEvent::Up, {10, 10});
    w.Frame();
    // At 1.2 the piece is over ring 1, which would fill if the pointer were held, so the release
    // alone accounts for the missing value.
    w.piece->transform().set_position({1.2f, 0, -0.5f});
    w.Frame(5);
    EXPECT_FALSE(w.Mat().HasFloat("_Color1_Alpha"));
    // The pointer is still up here: a key loads its colour without a press.
    w.world.engine().input().QueueKey(engine::Key::Keypad1);
    w.Frame();
    EXPECT_TRUE(engine::ColorsEqual(w.injector->clr, Color::Red()));
}

using garment_scene::GarmentTest;
using garment_scene::kBlue;
using garment_scene::kRed;

namespace {

// A margin zone 1 above the garment's pivot, with its own body.
TnD_Margin& AddMargin(GarmentTest& t, const Color& trigger) {
    // As a child of the garment the zone moves with it, so its height is the garment's y plus 1.
    // The tests below rely on this: a garment driven to -1.2 puts the margin at -0.2.
    auto& zone = t.world.scene().CreateObject("margin", t.shop.garment);
    zone.transform().set_localPosition({0, 1, 0});
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.set_isTrigger(true);
    box.set_size({1, 0.1f, 1});
    auto& body = zone.AddComponent<engine::Rigidbody>();
    body.set_isKinematic(true);
    body.set_useGravity(false);
    auto& margin = zone.AddComponent<TnD_Margin>();
    margin.triggerColor = trigger;
    return margin;
}

}  // namespace

TEST_F(GarmentTest, AMarginInDyeOfItsColourSlowsTheDragUntilItIsHalfAUnitDeep) {
    TnD_Margin& margin = AddMargin(*this, kRed);
    Frame();
    DragMouseToMove& drag = *p->drag;
    Drive({-0.5f, -0.6f});  // the garment is in; the margin (at 0.5, 0.4) not yet
    EXPECT_FLOAT_EQ(drag.sensitivity, p->dipSensitivity);
    Drive({-1.0f, -1.2f});  // the margin at -0.2: in the red dye
    EXPECT_FLOAT_EQ(drag.sensitivity, 0.9f);
    EXPECT_TRUE(margin.inArea);
    EXPECT_TRUE(p->inMargin);
    Drive({-1.6f});  // the margin at -0.6: below -0.5
    EXPECT_FLOAT_EQ(drag.sensitivity, p->dipSensitivity);
    EXPECT_TRUE(margin.colored);
    EXPECT_FALSE(p->inMargin);
    // The margin goes back to -0.2, 0 and -0.3, depths at which it slowed the drag before.
    // `colored` is still set, so it does not do so again until the garment has been out.
    Drive({-1.2f, -1.0f, -1.3f});  // once per dip
    EXPECT_FLOAT_EQ(drag.sensitivity, p->dipSensitivity);
    Drive({-0.5f, 2.0f});  // out: the margin is idle again
    EXPECT_FALSE(margin.colored);
    EXPECT_FALSE(margin.inArea);
}

TEST_F(GarmentTest, AMarginWhoseColourIsNotTheDyesNeverSlowsTheGarment) {
    TnD_Margin& margin = AddMargin(*this, kBlue);
    Frame();
    // These heights take the margin from 0.5 above the surface to 2 below it, through the whole
    // band where a matching colour would slow the drag.
    for (float y : {-0.5f, -1.0f, -1.2f, -1.4f, -1.6f, -3.0f}) {
        Drive({y});
        // The sensitivity is compared only with the margin's 0.9, because dipping the garment
        // changes it too.
        EXPECT_NE(p->drag->sensitivity, 0.9f) << y;
    }
    EXPECT_FALSE(margin.inArea);
}

TEST_F(GarmentTest, TheSpongeBlendsTheGarmentItTouchesWhetherOrNotTheFingerIsDown) {
    p->usedColors = {{4.0f, kRed}, {2.0f, kBlue}};
    auto& sponge = world.scene().CreateObject("sponge");
    sponge.transform().set_position({0, 1.5f, 0});  // over the hem of the garment at (0, 2, 0)
    auto& box = sponge.AddComponent<engine::BoxCollider>();
    box.set_isTrigger(true);
    // 1.4 high around y = 1.5, the box spans 0.8 to 2.2 and so overlaps the garment's lower part.
    box.set_size({1, 1.4f, 1});
    auto& body = sponge.AddComponent<engine::Rigidbody>();  // a sponge in the hand
    body.set_isKinematic(true);
    body.set_useGravity(false);
    sponge.AddComponent<TnD_Sponge>();
    const std::vector<Color> before = p->colors;
    Frame(2);
    // Counting the changed colours leaves open which vertices the sponge reaches; one is enough.
    int changed = 0;
    for (size_t k = 0; k < before.size(); ++k) changed += engine::ColorsEqual(before[k], p->colors[k]) ? 0 : 1;
    EXPECT_GT(changed, 0);

    // Moved off the garment, onto something else: nothing changes.
    sponge.transform().set_position({20, 1.5f, 0});
    auto& other = world.scene().CreateObject("crate");
    other.transform().set_position({20, 1.5f, 0});
    other.AddComponent<engine::BoxCollider>();
    // This frame lets the engine take in the move before the colours are copied, so a last blend
    // from the old contact cannot count as a change.
    Frame();
    const std::vector<Color> after = p->colors;
    Frame(3);
    EXPECT_EQ(after.size(), p->colors.size());
    for (size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(engine::ColorsEqual(after[k], p->colors[k]));
}

// Each case gets a world of its own, so no turn carries over. The expected axes show the sign of
// each turn: X turns about +x, but Y and Z about the negative axes.
TEST(TnD_ObjectRotator, TurnsItsRatePerFrameAboutTheColliderCentre) {
    struct Case {
        Axis axis;
        Vec3 worldAxis;
    } cases[] = {{Axis::X, {1, 0, 0}}, {Axis::Y, {0, -1, 0}}, {Axis::Z, {0, 0, -1}}, {Axis::Null, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        TnD_ObjectRotator* rotator = nullptr;
        testing_support::World world([&](engine::Scene& s) {
            auto& o = s.CreateObject("spinner");
            o.transform().set_position({2, 0, 0});
            // The collider's centre lies one unit off the object's position, at (2, 0, 1) in the
            // world. Turning about the position instead would swing that centre away for X and Y;
            // for Z it lies on the axis either way.
            o.AddComponent<engine::BoxCollider>().set_center({0, 0, 1});
            rotator = &o.AddComponent<TnD_ObjectRotator>();
            rotator->curAxis = c.axis;
        });
        world.Step(60);  // one second at 60 frames: 120 degrees at 2 per frame
        // Null has no axis to build a rotation from, so it is compared with the identity.
        const engine::Quat want = c.axis == Axis::Null ? engine::Quat(1, 0, 0, 0) : engine::AngleAxis(120.0f, c.worldAxis);
        EXPECT_NEAR(engine::Angle(rotator->transform().rotation(), want), 0.0f, 0.05f);
        if (c.axis != Axis::Null) {
            const Vec3 pivot(2, 0, 1);  // the collider's centre stays put
            EXPECT_NEAR(glm::distance(rotator->GetComponent<engine::Collider>()->bounds().center, pivot), 0.0f, 1e-3f);
        }
    }
}

TEST(TnD_UI, TheMeterShowsATenthOfTheDepthClamped) {
    TnD_UI* meter = nullptr;
    engine::Slider* slider = nullptr;
    testing_support::World world([&](engine::Scene& s) {
        auto& o = s.CreateObject("meter");
        slider = &o.AddComponent<engine::Slider>();
        meter = &o.AddComponent<TnD_UI>();
        meter->fabricMeter = *slider;
    });
    // The meter takes the size of y whatever its sign, and ignores x and z: -3 gives 0.3, while 12
    // gives 1.2 and -40 gives 4, both cut to 1.
    struct Case {
        float y, value;
    } cases[] = {{5, 0.5f}, {-3, 0.3f}, {0, 0}, {12, 1}, {-40, 1}};
    for (const Case& c : cases) {
        meter->UpdateFabricMeter({1, c.y, 2});
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.y;
    }
    engine::LogCapture log;
    // The last case left the slider at 1. A NaN compares equal to nothing, so the check would fail
    // if it got through to the slider.
    meter->UpdateFabricMeter({0, NAN, 0});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(log.Count("not a number"), 1u);
}

TEST(TnD_Tie, FindsTheNearestVertexInItsOwnSpaceTheFirstOnTies) {
    TnD_Tie* tie = nullptr;
    testing_support::World world([&](engine::Scene& s) {
        auto& o = s.CreateObject("tie");
        o.transform().set_position({10, 0, 0});
        tie = &o.AddComponent<TnD_Tie>();
    });
    EXPECT_EQ(tie->NearestVertexTo({3, 3, 3}), Vec3(10, 0, 0)) << "no mesh: its own position";
    // Without a mesh the index is 0, the same as for a real first vertex, so the index alone does
    // not tell the two apart.
    EXPECT_EQ(tie->NearestVertexIndex({3, 3, 3}), 0u);
    tie->mesh = std::make_shared<engine::Mesh>();
    tie->mesh->vertices = {{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    tie->vertices = tie->mesh->vertices;
    // The query is taken into the tie's space, (0, 0, 0), where the distances are 1, 1 and 2. The
    // winner, (-1, 0, 0), is given back in world space, hence x = 9.
    EXPECT_EQ(tie->NearestVertexTo({10, 0, 0}), Vec3(9, 0, 0)) << "equally near -1 and 1: the first";
    EXPECT_EQ(tie->NearestVertexTo({10.2f, 1.8f, 0}), Vec3(10, 2, 0));
    // In the tie's space this is (1.1, 0, 0), only 0.1 from the second vertex.
    EXPECT_EQ(tie->NearestVertexIndex({11.1f, 0, 0}), 1u);
}
