// The tie-dye piece: colouring while lifted out of the dye, regions, the recipe and its score, the
// clamps in and out of the dye, the haptics, the X key and the move aside.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderers.h"
#include "support/World.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Object.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

const Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
const Color kBlue{0.1f, 0.2f, 0.9f, 1.0f};
const Color kCloth{0.95f, 0.95f, 0.9f, 1.0f};

// A piece whose mesh is two columns of vertices (x = -0.5 and 0.5) from its pivot up to y = 2 in
// steps of 0.25, over a bucket of red dye whose trigger reaches up to y = 0 around x = 1.
// Frames are 0.02 s, one physics step each.
struct TieDyeWorld {
    explicit TieDyeWorld(bool meshCollider = true) : meshCollider_(meshCollider) {}

    // Built in this order: the builder fills the pointers, the world is made last.
    bool meshCollider_;
    TnD_Object* piece = nullptr;
    SceneObject* bucket = nullptr;
    SceneObject* region = nullptr;
    testing_support::World world{[this](engine::Scene& s) { Build(s); }};

    void Build(engine::Scene& s) {
        auto& b = s.CreateObject("Bucket");
        b.set_tag("Respawn");
        b.transform().set_position({1, -5, 0});
        auto& trigger = b.AddComponent<engine::BoxCollider>();
        trigger.set_isTrigger(true);
        trigger.set_size({4, 10, 4});
        auto dye = std::make_shared<engine::Material>();
        dye->color = kRed;
        b.AddComponent<engine::MeshRenderer>().sharedMaterials = {dye};
        bucket = &b;

        auto& o = s.CreateObject("Bandana");
        o.transform().set_position({1, 1, 0});
        auto mesh = std::make_shared<engine::Mesh>();
        for (float x : {-0.5f, 0.5f})
            for (int k = 0; k <= 8; ++k) mesh->vertices.push_back({x, 0.25f * k, 0});
        mesh->triangles = {0, 1, 9, 9, 1, 10};
        mesh->RecalculateBounds();
        o.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        auto cloth = std::make_shared<engine::Material>();
        cloth->color = kCloth;
        o.AddComponent<engine::MeshRenderer>().sharedMaterials = {cloth};
        if (meshCollider_) o.AddComponent<engine::MeshCollider>().set_sharedMesh(mesh);
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.set_isKinematic(true);
        body.set_useGravity(false);
        auto& p = o.AddComponent<TnD_Object>();
        p.designatedColors = {{1.0f, kRed}, {2.0f, kBlue}, {3.0f, kRed}};
        p.usedColors.assign(3, TnD_Dye{0.0f, Color::Clear()});
        p.lastClr = Color::White();
        piece = &p;

        auto& r = s.CreateObject("Region");
        r.transform().set_position({1.5f, 0, 0});
        auto& box = r.AddComponent<engine::BoxCollider>();
        box.set_isTrigger(true);
        box.set_size({1, 20, 1});
        region = &r;
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.engine().Frame(0.02f);
    }
    engine::Input& input() { return world.engine().input(); }
    void Hold() { input().QueuePointer(engine::PointerEvent::Down, {540, 900}); }
    void Release() { input().QueuePointer(engine::PointerEvent::Up, {540, 900}); }
    // Places the pivot at each height in turn (at x = 1), one frame each.
    void Drive(std::initializer_list<float> heights) {
        for (float y : heights) {
            piece->transform().set_position({1, y, 0});
            Frame();
        }
    }
    // How many vertices wear `c`.
    int Wearing(const Color& c) const {
        int n = 0;
        for (const Color& v : piece->colors) n += engine::ColorsEqual(v, c) ? 1 : 0;
        return n;
    }
    int Presets(int code) {
        int n = 0;
        for (const auto& call : world.engine().haptics().Recorder()->Calls())
            n += call.kind == "preset" && call.preset == code ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(TnD_Object, LiftingOutOfTheDyeColoursEveryVertexAtOrBelowTheSurfaceAndSinkingNothing) {
    TieDyeWorld w;
    w.Frame();
    ASSERT_EQ(w.piece->colors.size(), 18u);
    EXPECT_EQ(w.Wearing(kCloth), 18) << "every vertex starts in the base colour";
    w.Hold();
    w.Drive({1.0f, 0.2f, -0.4f, -1.0f, -1.0f, -1.0f});  // sinking, then holding still
    EXPECT_EQ(w.Wearing(kRed), 0);
    EXPECT_TRUE(w.piece->dippedIn);
    EXPECT_EQ(w.Presets(static_cast<int>(engine::HapticPreset::LightImpact)), 0);

    w.Drive({-0.8f, -0.8f});  // lifted by 0.2: local y <= 0.8 is at or below the surface
    EXPECT_EQ(w.Wearing(kRed), 2 * 4) << "local heights 0, 0.25, 0.5 and 0.75 in both columns";
    EXPECT_TRUE(w.piece->colored);
    EXPECT_FLOAT_EQ(w.piece->lastMaxY, -0.8f);
    EXPECT_EQ(w.Presets(static_cast<int>(engine::HapticPreset::LightImpact)), 1);
    ASSERT_EQ(w.piece->GetComponent<engine::MeshFilter>()->sharedMesh->colors.size(), 18u);
    EXPECT_TRUE(engine::ColorsEqual(w.piece->GetComponent<engine::MeshFilter>()->sharedMesh->colors[0], kRed));
    // The dip of 0.8 went to the recipe's nearest slot, 0 (depth 1).
    EXPECT_FLOAT_EQ(w.piece->usedColors[0].dyeAmount, 0.8f);
    EXPECT_TRUE(engine::ColorsEqual(w.piece->usedColors[0].dyeColor, kRed));

    // Held still, it colours nothing more; lowered again neither.
    w.Drive({-0.8f, -0.8f, -1.2f, -1.2f});
    EXPECT_EQ(w.Presets(static_cast<int>(engine::HapticPreset::LightImpact)), 1);

    // Out of the dye: a medium impact, and the locks open.
    w.Drive({0.5f, 0.5f});
    EXPECT_FALSE(w.piece->dippedIn);
    EXPECT_FALSE(w.piece->colored);
    EXPECT_EQ(w.Presets(static_cast<int>(engine::HapticPreset::MediumImpact)), 1);
}

TEST(TnD_Object, WithRegionsOnlyTheVerticesInsideOneTakeTheDye) {
    TieDyeWorld w;
    w.Frame();
    w.piece->cols = {*w.region->GetComponent<engine::BoxCollider>()};  // around x = 1.5 only
    w.Hold();
    w.Drive({1.0f, -1.0f, -1.0f, -0.5f, -0.5f});
    int redRight = 0, redLeft = 0;
    for (size_t k = 0; k < w.piece->colors.size(); ++k)
        if (engine::ColorsEqual(w.piece->colors[k], kRed)) (w.piece->vertices[k].x > 0 ? redRight : redLeft)++;
    EXPECT_EQ(redRight, 3) << "the right column up to local 0.5";
    EXPECT_EQ(redLeft, 0) << "the left column lies outside every region";
}

TEST(TnD_Object, TheFingerMustBeDownForMovementToCountAndItsReleaseOpensTheLock) {
    TieDyeWorld w;
    w.Frame();
    w.Drive({-1.0f, -1.0f, -0.5f, -0.5f});  // lifted with no finger on the screen
    EXPECT_EQ(w.Wearing(kRed), 0);
    w.Hold();
    w.Drive({-1.0f, -1.0f, -0.5f, -0.5f});
    EXPECT_TRUE(w.piece->colored);
    w.Release();
    w.Frame();
    EXPECT_FALSE(w.piece->colored);
}

TEST(TnD_Object, TheXKeyDyesItRedAtOnce) {
    TieDyeWorld w;
    w.Frame();
    w.piece->transform().set_position({-6, -0.3f, 0});  // out of the dye, the lower vertices below 0
    w.input().QueueKey(engine::Key::X);
    w.Frame();
    EXPECT_EQ(w.Wearing(Color::Red()), 2 * 2);
}

TEST(TnD_Object, ItKeepsToTheShopAndToANarrowingChannelInTheDye) {
    TieDyeWorld w;
    w.Frame();
    struct Case {
        Vec3 at;
        Vec3 want;
    } outside[] = {{{-12, 3, 0}, {-8.5f, 3, 0}}, {{9, 14, 0}, {8.5f, 10, 0}}, {{-6, -7, 0}, {-6, -5, 0}}};
    for (const Case& c : outside) {
        w.piece->transform().set_position(c.at);
        w.Frame();
        EXPECT_EQ(w.piece->transform().position(), c.want);
    }
    // In the dye at depth 2.5: half-width lerp(1, 0.08, 0.5) = 0.54 about the bucket's centre x = 1.
    w.Drive({-2.5f, -2.5f});
    ASSERT_TRUE(w.piece->dippedIn);
    EXPECT_FLOAT_EQ(w.piece->xClampVal, 1.0f);
    EXPECT_NEAR(w.piece->yDipVal, 0.54f, 1e-5f);
    EXPECT_NEAR(w.piece->transform().localScale().x, 1.0f, 1e-6f) << "lerp(z scale 1, 1, ...) keeps 1";
    w.piece->transform().set_position({2.5f, -2.5f, 0});
    w.piece->transform().set_localScale({1, 1, 0.4f});
    w.Frame();
    EXPECT_NEAR(w.piece->transform().position().x, 1.54f, 1e-5f);
    EXPECT_NEAR(w.piece->transform().localScale().x, 0.7f, 1e-5f) << "halfway from the z scale 0.4 to 1";
}

TEST(TnD_Object, MoveObjectEasesItAsideInOneSecondAndStopsItsDrag) {
    TieDyeWorld w;
    w.Frame();
    auto& drag = w.piece->gameObject().AddComponent<DragMouseToMove>();
    w.piece->transform().set_position({5, 4, 0.5f});
    w.piece->StartSequence(w.piece->MoveObject());
    w.Frame(25);  // the start took the first step: t = 26 x 0.02
    const float s = std::sin(0.52f * 90.0f * engine::kDeg2Rad);
    EXPECT_NEAR(w.piece->transform().position().x, 5 + (-3 - 5) * s, 1e-3f);
    EXPECT_NEAR(w.piece->transform().position().y, 4 + (2.5f - 4) * s, 1e-3f);
    EXPECT_TRUE(drag.enabled());
    w.Frame(30);
    // The ease ends on the frame t passes 1, a hair short of the end as the sine turns back.
    EXPECT_NEAR(glm::distance(w.piece->transform().position(), Vec3(-3, 2.5f, 0.5f)), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(w.piece->transform().position().z, 0.5f);
    EXPECT_FALSE(drag.enabled());
}

TEST(TnD_Object, APieceWithoutAMeshColliderGetsOneAndSaysSo) {
    engine::LogCapture log;
    TieDyeWorld w(false);
    w.Frame();
    EXPECT_NE(w.piece->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(log.Count("Mesh Collider Added"), 1u);
    EXPECT_TRUE(w.piece->GetComponent<engine::MeshCollider>()->sharedMesh());
}

TEST(TnD_Recipe, ADipGoesToTheSlotOfTheNearestDepthAndTheEarliestOnTies) {
    struct Case {
        TieDyeRecipe recipe;
        float dip;
        size_t slot;
    } cases[] = {
        {{{1, kRed}, {2, kRed}, {3, kRed}}, 2.3f, 1},
        {{{2, kRed}, {3, kRed}}, 2.5f, 0},
        {{{2, kRed}, {3, kRed}}, 9.0f, 1},
        {{}, 1.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestRecipeSlot(c.recipe, c.dip), c.slot) << c.dip;
}

TEST(TnD_Recipe, TheScoreGivesTwentyAnEntryWithinThreeQuartersAndLessFartherOff) {
    const TieDyeRecipe recipe{{1, kRed}, {2, kBlue}, {3, kRed}, {4, kBlue}};
    struct Case {
        const char* name;
        TieDyeRecipe used;
        float score;
    } cases[] = {
        {"all right", {{1, kRed}, {2.75f, kBlue}, {2.4f, kRed}, {4, kBlue}}, 100.0f},
        {"one off by 1.25", {{1, kRed}, {3.25f, kBlue}, {3, kRed}, {4, kBlue}}, (60.0f + 18.75f) / 4 * 5},
        {"a wrong colour", {{1, kBlue}, {2, kBlue}, {3, kRed}, {4, kBlue}}, 75.0f},
        {"a missing dip", {{0, kRed}, {2, kBlue}, {3, kRed}, {4, kBlue}}, 75.0f},
        {"slots missing", {{1, kRed}}, 25.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ScoreTieDye(recipe, c.used, "test"), c.score) << c.name;
    engine::LogCapture log;
    EXPECT_EQ(ScoreTieDye({}, {}, "test"), 0.0f) << "an empty recipe scores nothing rather than dividing by zero";
    EXPECT_EQ(log.Count("empty"), 1u);
}

TEST(TnD_Recipe, ALaterDipReplacesItsSlotWhateverItsDepth) {
    TieDyeWorld w;
    w.Frame();
    w.piece->RegisterDye(2.9f, kRed);
    w.piece->RegisterDye(2.6f, kBlue);
    EXPECT_FLOAT_EQ(w.piece->usedColors[2].dyeAmount, 2.6f);
    EXPECT_TRUE(engine::ColorsEqual(w.piece->usedColors[2].dyeColor, kBlue));
    w.piece->usedColors[1] = {2.2f, kBlue};
    w.piece->usedColors[0] = {1.0f, kRed};
    w.piece->usedColors[2] = {3.0f, kRed};
    EXPECT_FLOAT_EQ(w.piece->ValidateMatch(), 100.0f);
}
