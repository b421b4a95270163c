// The small effect behaviours of a course: particles played on a trigger or after a delay, sprites
// that face the camera, objects that remove themselves.
#include <gtest/gtest.h>

#include "behaviours/DestroyScript.h"
#include "behaviours/PlayParticle.h"
#include "behaviours/PlayParticleOnTrigger.h"
#include "behaviours/SpriteBillboard.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"

using engine::Vec3;
using testing_support::World;

namespace {

// The effect stays silent until something plays it, and ends by itself after half a second. A test
// that sees it playing therefore knows that the behaviour started it.
engine::ParticleSystem& Burst(engine::SceneObject& holder) {
    auto& ps = holder.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.main.looping = false;
    ps.main.duration = 0.5f;
    return ps;
}

}  // namespace

TEST(PlayParticleOnTrigger, PlaysWhenAColliderOfTheTagEntersAndOnlyThen) {
    struct Case {
        const char* tag;
        bool plays;
    } cases[] = {{"Player", true}, {"Obstacle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The runner starts at the origin and covers 6 units in the 60 frames, so it passes right
        // through the gate at z 3. Both cases move alike and differ only in the tag.
        World w([&c](engine::Scene& s) {
            auto& gate = s.CreateObject("gate");
            gate.transform().set_position({0, 0, 3});
            gate.AddComponent<engine::BoxCollider>().set_isTrigger(true);
            gate.AddComponent<PlayParticleOnTrigger>().ps = Burst(s.CreateObject("splash", &gate));
            auto& runner = s.CreateObject("runner");
            runner.set_tag(c.tag);
            runner.AddComponent<engine::SphereCollider>();
            auto& body = runner.AddComponent<engine::Rigidbody>();
            body.set_useGravity(false);
            body.set_velocity({0, 0, 6});
        });
        auto* ps = w.scene().FindObjectOfType<engine::ParticleSystem>();
        // Remembers a start seen in any frame, because the short effect can be over before the
        // loop ends.
        bool played = false;
        for (int f = 0; f < 60; ++f) {
            w.Step();
            played = played || ps->isPlaying();
        }
        EXPECT_EQ(played, c.plays);
    }
}

TEST(PlayParticle, PlaysAfterItsDelayOfGameTime) {
    World w([](engine::Scene& s) {
        auto& fx = s.CreateObject("fx");
        fx.AddComponent<PlayParticle>().ps = Burst(fx);
    });
    auto& play = *w.scene().FindObjectOfType<PlayParticle>();
    auto& ps = *w.scene().FindObjectOfType<engine::ParticleSystem>();
    // 29 frames are about 0.483 s and 31 are about 0.517 s, so the two checks enclose the delay
    // without depending on the exact frame.
    play.Play(0.5f);
    w.Step(29);
    EXPECT_FALSE(ps.isPlaying()) << "29 frames are short of half a second";
    w.Step(2);
    EXPECT_TRUE(ps.isPlaying());
}

TEST(DestroyScript, RemovesItsObjectAfterTheTimer) {
    World w([](engine::Scene& s) { s.CreateObject("stars").AddComponent<DestroyScript>(); });
    // The checks at 59 and 61 frames lie on either side of one second. They look the object up by
    // name each time, since a kept pointer would not outlive it.
    w.scene().FindObjectOfType<DestroyScript>()->Destroy(1.0f);
    w.Step(59);
    EXPECT_NE(w.scene().Find("stars"), nullptr);
    w.Step(2);
    EXPECT_EQ(w.scene().Find("stars"), nullptr);
}

TEST(SpriteBillboard, TurnsToTheMainCameraUpright) {
    World w([](engine::Scene& s) {
        testing_support::AddMainCamera(s, {0, 5, -10});
        auto& sprite = s.CreateObject("sprite");
        sprite.transform().set_position({10, 0, 0});
        // The sprite starts both pitched and rolled, so the test fails if the old rotation is kept
        // or only turned about the vertical axis.
        sprite.transform().set_eulerAngles({20, 0, 30});
        sprite.AddComponent<SpriteBillboard>();
    });
    w.Step();
    const engine::Transform& t = w.scene().Find("sprite")->transform();
    // The difference is (-10, 5, -10) with length 15, so the direction is (-2/3, 1/3, -2/3). A dot
    // product of 1 with the forward axis means that both point the same way.
    const Vec3 toCamera = glm::normalize(Vec3(0, 5, -10) - Vec3(10, 0, 0));
    EXPECT_NEAR(glm::dot(t.forward(), toCamera), 1.0f, 1e-4f);
    EXPECT_NEAR(t.right().y, 0.0f, 1e-4f) << "no roll: the sprite stands upright";
}
