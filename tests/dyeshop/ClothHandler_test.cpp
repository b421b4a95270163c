// The cloth handler: pinning by height for a cut piece and a finished product, the progressive
// stiffening in batches of fifteen, and giving back the coefficients of the last enabling.
#include <gtest/gtest.h>

#include <vector>

#include "dyeshop/ClothHandler.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "support/World.h"

using engine::ClothSkinningCoefficient;
using engine::Vec3;

namespace {

// A vertical strip of cloth: a zigzag of particles at the given heights (x alternating 0 and 1),
// every three in a row a triangle, on an object at the origin with a box collider `height` high.
struct ClothWorld {
    explicit ClothWorld(std::vector<float> heights, float colliderHeight = 4.0f)
        : heights_(std::move(heights)), colliderHeight_(colliderHeight) {}

    std::vector<float> heights_;
    float colliderHeight_;
    ClothHandler* handler = nullptr;
    engine::Cloth* cloth = nullptr;
    // Must stay the last member: its setup runs inside its constructor, reads the heights and
    // fills in the two pointers. Declared above them, it would read unset members, and the null
    // initialisers would then wipe the pointers.
    testing_support::World world{[this](engine::Scene& s) {
        auto& piece = s.CreateObject("Fabric");
        auto mesh = std::make_shared<engine::Mesh>();
        for (size_t i = 0; i < heights_.size(); ++i) mesh->vertices.push_back({static_cast<float>(i % 2), heights_[i], 0});
        // Adding 2 to the index, rather than taking 2 from the unsigned size, keeps a strip of 0
        // or 1 particles from wrapping round; such a strip gets no triangles.
        for (uint32_t i = 0; i + 2 < heights_.size(); ++i) mesh->triangles.insert(mesh->triangles.end(), {i, i + 1, i + 2});
        mesh->RecalculateBounds();
        auto& c = piece.AddComponent<engine::Cloth>(mesh);
        c.useGravity = false;
        auto& box = piece.AddComponent<engine::BoxCollider>();
        box.set_size({1, colliderHeight_, 1});
        cloth = &c;
        handler = &piece.AddComponent<ClothHandler>();
    }};

    std::vector<bool> Pinned() {
        std::vector<bool> pinned;
        // A particle that may move no distance from its place counts as pinned, whichever method
        // set the limit.
        for (const ClothSkinningCoefficient& c : cloth->coefficients()) pinned.push_back(c.maxDistance == 0.0f);
        return pinned;
    }
    size_t PinnedCount() {
        size_t n = 0;
        for (bool p : Pinned()) n += p ? 1 : 0;
        return n;
    }
};

std::vector<float> Column(size_t n) {
    std::vector<float> h;
    for (size_t i = 0; i < n; ++i) h.push_back(0.1f * static_cast<float>(i));
    return h;
}

// The first `pinned` of `n` particles pinned, the rest free.
std::vector<bool> FirstPinned(size_t n, size_t pinned) {
    std::vector<bool> v(n, false);
    for (size_t i = 0; i < pinned && i < n; ++i) v[i] = true;
    return v;
}

// Hosts the sequences under test, as the bonus garment hosts StiffenFabric.
class Host final : public engine::Behaviour {
    ENGINE_COMPONENT(Host)
};

}  // namespace

TEST(ClothHandler, ApplyCutPinsTheBandStrictlyWithinOneOfZeroAndLoosensTheCloth) {
    // The particles at exactly -1.0 and 1.0 stay free, so three of the seven are pinned.
    ClothWorld w({-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f});
    w.world.Step();
    w.handler->ApplyCut();
    EXPECT_EQ(w.Pinned(), (std::vector<bool>{false, false, true, true, true, false, false}));
    EXPECT_EQ(w.cloth->bendingStiffness, 0.0f);
    EXPECT_EQ(w.cloth->worldAccelerationScale, 1.0f);
    EXPECT_EQ(w.cloth->worldVelocityScale, 1.0f);
}

TEST(ClothHandler, ApplyFabricOnAFourUnitColliderPinsFromHeightOneUpAndFlutters) {
    // Here the bound itself is included: 1.0 is pinned while 0.99 is free. The turn about the
    // vertical axis below leaves the heights as they are.
    ClothWorld w({0.0f, 0.5f, 0.99f, 1.0f, 1.5f, 2.0f}, 4.0f);
    w.world.Step();
    w.handler->transform().set_localEulerAngles({0.0f, 90.0f, 0.0f});  // a piece the cutting turned
    w.handler->ApplyFabric();
    EXPECT_EQ(w.Pinned(), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(w.cloth->bendingStiffness, 1.0f);
    EXPECT_EQ(w.cloth->worldAccelerationScale, 0.5f);
    EXPECT_EQ(w.cloth->worldVelocityScale, 0.5f);
    EXPECT_EQ(w.cloth->randomAcceleration, Vec3(0, 0, 10));
}

TEST(ClothHandler, StiffenFabricPinsInBatchesOfFifteenOneBatchAFrame) {
    // Waits fall after particles 0, 15 and 30. With 31 particles the last one is itself a wait
    // point, which gives the extra frame with nothing left to pin.
    ClothWorld w(Column(31));
    w.world.Step();
    auto& host = w.world.scene().CreateObject("host").AddComponent<Host>();
    const engine::SequenceId id = host.StartSequence(w.handler->StiffenFabric());
    EXPECT_EQ(w.Pinned(), FirstPinned(31, 1)) << "particle 0, before the first wait";
    w.world.Step();
    EXPECT_EQ(w.Pinned(), FirstPinned(31, 16)) << "then 1 to 15";
    w.world.Step();
    EXPECT_EQ(w.Pinned(), FirstPinned(31, 31)) << "then 16 to 30";
    EXPECT_TRUE(w.world.engine().scheduler().IsRunning(id)) << "30 is a multiple of 15: one more wait";
    // Someone else frees particle 7 meanwhile: the last frame of the stiffening hands nothing over.
    auto freed = w.cloth->coefficients();
    // Any value but 0 serves here: if the stiffening wrote its pinned limits once more, this one
    // would go back to 0.
    freed[7].maxDistance = 0.5f;
    w.cloth->SetCoefficients(freed);
    w.world.Step();
    EXPECT_FALSE(w.world.engine().scheduler().IsRunning(id));
    EXPECT_EQ(w.cloth->coefficients()[7].maxDistance, 0.5f) << "the fourth frame changes nothing";

    w.handler->ResetCoefficients();
    EXPECT_EQ(w.PinnedCount(), 0u) << "free again, as when the handler was enabled";
}

TEST(ClothHandler, StiffenFabricOnAClothWithoutParticlesEndsAtOnce) {
    ClothWorld w({});
    w.world.Step();
    auto& host = w.world.scene().CreateObject("host").AddComponent<Host>();
    // No step is taken between start and check: a sequence runs up to its first wait inside
    // StartSequence, and without particles it ends there.
    EXPECT_FALSE(w.world.engine().scheduler().IsRunning(host.StartSequence(w.handler->StiffenFabric())));
}

TEST(ClothHandler, AStiffeningWhoseHandlerIsRemovedEndsAtItsNextFrame) {
    ClothWorld w(Column(40));
    w.world.Step();
    auto& host = w.world.scene().CreateObject("host").AddComponent<Host>();
    const engine::SequenceId id = host.StartSequence(w.handler->StiffenFabric());
    // The sequence belongs to the host, so it outlives the handler and has to notice the removal
    // itself. Particle 0 was pinned at the start; going on would have pinned 1 to 15 as well and
    // made the count 16.
    w.world.scene().DestroyImmediate(*w.handler);
    w.world.Step();
    EXPECT_FALSE(w.world.engine().scheduler().IsRunning(id));
    EXPECT_EQ(w.PinnedCount(), 1u);
}

TEST(ClothHandler, StiffenBottomAndTopPinTheirPartsAndTopShakesTheRest) {
    {
        engine::LogCapture log;
        // Heights 0.0, 0.5 and 0.99 lie below 1 and are pinned, with one log message apiece; 1.0
        // itself stays free. The mixed order shows that height decides, not index.
        ClothWorld w({0.0f, 2.0f, 0.5f, 3.0f, 0.99f, 1.0f});
        w.world.Step();
        auto& host = w.world.scene().CreateObject("host").AddComponent<Host>();
        host.StartSequence(w.handler->StiffenBottomFabric());
        w.world.Step(2);
        EXPECT_EQ(w.Pinned(), (std::vector<bool>{true, false, true, false, true, false}));
        EXPECT_EQ(log.Count("pinning particle"), 3u);
    }
    {
        // 3.9 falls just short of the rim and ends with a limit of 1, while 3.95 lies beyond it
        // and gets 0.
        ClothWorld w({0.0f, 1.0f, 3.9f, 3.95f, 2.0f}, 4.0f);  // the rim: above 3.92
        w.world.Step();
        auto& host = w.world.scene().CreateObject("host").AddComponent<Host>();
        host.StartSequence(w.handler->StiffenTopFabric());
        w.world.Step(2);
        std::vector<float> limits;
        for (const auto& c : w.cloth->coefficients()) limits.push_back(c.maxDistance);
        EXPECT_EQ(limits, (std::vector<float>{1, 1, 1, 0, 1}));
        EXPECT_EQ(w.cloth->stretchingStiffness, 1.0f);
        EXPECT_EQ(w.cloth->bendingStiffness, 0.0f);
        EXPECT_EQ(w.cloth->worldVelocityScale, 0.5f);
        EXPECT_EQ(w.cloth->worldAccelerationScale, 1.0f);
        EXPECT_EQ(w.cloth->randomAcceleration, Vec3(20.0f));
    }
}

TEST(ClothHandler, ReEnablingTakesTheCoefficientsOfThatMoment) {
    ClothWorld w(Column(4));
    w.world.Step();
    w.handler->ApplyCut();  // heights 0 to 0.3: all pinned
    // Going off and on again takes a new snapshot while the four are pinned. The earlier one, from
    // the first enabling, held them free, and restoring that would give a count of 0.
    w.handler->set_enabled(false);
    w.handler->set_enabled(true);
    auto c = w.cloth->coefficients();
    for (auto& k : c) k.maxDistance = 0.5f;
    w.cloth->SetCoefficients(c);
    w.handler->ResetCoefficients();
    EXPECT_EQ(w.PinnedCount(), 4u);
}

TEST(ClothHandler, WithoutAClothEveryOperationSaysSoAndChangesNothing) {
    // Opened before the world is built, so that it also catches the message given as the component
    // comes to life: that one and one from each of the four operations make five.
    engine::LogCapture log;
    testing_support::World world([](engine::Scene& s) { s.CreateObject("bare").AddComponent<ClothHandler>(); });
    world.Step();
    auto* handler = world.scene().FindObjectOfType<ClothHandler>();
    handler->ApplyCut();
    handler->ApplyFabric();
    handler->ResetCoefficients();
    auto& host = world.scene().CreateObject("host").AddComponent<Host>();
    EXPECT_FALSE(world.engine().scheduler().IsRunning(host.StartSequence(handler->StiffenFabric())));
    EXPECT_EQ(log.Count("no cloth"), 5u);
}
