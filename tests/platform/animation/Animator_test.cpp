/*
 * Runs animators inside a small world and checks what they do to the scene frame by frame: which
 * state is current, how far it has played, and what its curves and events have touched.
 * Controllers are mostly parsed from inline JSON, given to an Animator while the scene is built,
 * and then driven by Play, parameters and frames of a fixed length. Two timing rules explain most
 * of the expected numbers. A state entered during a frame, be it the default one or the target of
 * a transition, shows its start and advances from the next frame on; a state played between frames
 * shows its start at once and advances in the very next frame. Frame lengths are binary fractions,
 * so sums of them are exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using testing_support::World;

namespace {

// Located from this source's own path, so the working directory does not matter.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

// Adds nothing to Renderer. It exists so that a test can attach a renderer and look at the
// material list that curves write to.
class TestRenderer final : public engine::Renderer {
    ENGINE_COMPONENT(TestRenderer)
};

// Moves along x to 1 in the first half second, then up y to 2.
const char* kMove = R"({"name": "Move", "length": 1, "curves": [{"property": "localPosition", "keys": [
    {"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}, {"time": 1, "value": [1, 2, 0]}]}]})";

// A controller from inline files, linked as the library links loaded ones.
std::shared_ptr<const AnimatorController> Controller(const std::string& controller,
                                                     std::initializer_list<const char*> clips = {kMove}) {
    // The library lives only as long as this call, while the controller goes on to be used in a
    // world, so what is linked here has to last without it.
    engine::AnimationLibrary library;
    for (const char* text : clips) {
        engine::ClipResult clip = engine::ParseAnimationClip(text, "inline.anim.json");
        EXPECT_TRUE(clip) << clip.error;
        // A clip that failed to parse is already recorded as a failure and must not be handed to
        // the library as null.
        if (clip) {
            EXPECT_EQ(library.AddClip(clip.clip, "inline"), "");
        }
    }
    // Controllers go in after the clips, because adding one resolves its clip names against those
    // the library already holds.
    engine::ControllerResult result = engine::ParseAnimatorController(controller, "inline.controller.json");
    EXPECT_TRUE(result) << result.error;
    if (!result) return nullptr;
    EXPECT_EQ(library.AddController(result.controller), "");
    return result.controller;
}

// No default state is named, so the first one, Idle, is where an animator starts. There are no
// transitions either: only Play changes the state.
const std::string kIdleAndMove = R"({"states": [{"name": "Idle"}, {"name": "Move", "clip": "Move"}]})";

// One frame of exactly `seconds` (a binary fraction, so key times are hit exactly).
void Frame(World& world, float seconds = 0.25f) { world.engine().Frame(seconds); }

// The object has to exist: the result of Find is used unchecked.
Vec3 PositionOf(World& world, const char* name) { return world.scene().Find(name)->transform().localPosition(); }

// Takes one copy of the value, so an argument with a cost or a side effect is evaluated once. The
// do/while makes the three checks a single statement that can stand under an if or a loop.
#define EXPECT_VEC3(actual, ex, ey, ez)        \
    do {                                       \
        const Vec3 v_ = (actual);              \
        EXPECT_FLOAT_EQ(v_.x, (ex)) << #actual; \
        EXPECT_FLOAT_EQ(v_.y, (ey)) << #actual; \
        EXPECT_FLOAT_EQ(v_.z, (ez)) << #actual; \
    } while (0)

// Plays a state on its target during its own Update of a chosen frame.
class PlayInUpdate final : public engine::Behaviour {
    ENGINE_COMPONENT(PlayInUpdate)
public:
    // Set while the scene is built, before the first Update can use it.
    engine::Handle<Animator> target;
    uint64_t frame = 0;
    // frameCount equals the chosen number in one frame only, so the state is played once and then
    // left to run.
    void Update() override {
        if (time().frameCount == frame) target->Play("Move");
    }
};

}  // namespace

// ---- Playing states -----------------------------------------------------------------------------

TEST(Animator, PlayedStateMovesAlongItsKeysAndHoldsTheLastValue) {
    World world([](Scene& s) { s.CreateObject("mover").AddComponent<Animator>(Controller(kIdleAndMove)); });
    SceneObject& mover = *world.scene().Find("mover");
    Animator& animator = *mover.GetComponent<Animator>();
    // A position no clip would write, so any write by the idle state would be seen.
    mover.transform().set_localPosition({5, 5, 5});
    Frame(world);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_VEC3(mover.transform().localPosition(), 5, 5, 5);  // a state without a clip writes nothing

    animator.Play("Move");
    // Play writes the start pose before it returns; no frame has run since the call.
    EXPECT_VEC3(mover.transform().localPosition(), 0, 0, 0);  // the start pose at once
    struct Step {
        float x, y;
    };
    // 0.25 s a frame: halfway along x, at the corner key, halfway up, the end, and held after it.
    for (const Step& s : {Step{0.5f, 0}, Step{1, 0}, Step{1, 1}, Step{1, 2}, Step{1, 2}, Step{1, 2}}) {
        Frame(world);
        EXPECT_VEC3(mover.transform().localPosition(), s.x, s.y, 0);
    }
    EXPECT_TRUE(animator.IsPlaying("Move"));
    // Six frames of 0.25 s make 1.5 s of a clip one second long. The pose stops at the last key
    // but the time is not clamped, so code can tell how long ago the clip ended.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.5f);  // goes on counting after the end

    animator.Play("Move");  // the current state, from its start again
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    EXPECT_VEC3(mover.transform().localPosition(), 0, 0, 0);
    // The third argument is a fraction of the clip: 0.75 lies halfway between the keys at 0.5 and
    // 1, so y is halfway from 0 to 2.
    animator.Play("Move", 0, 0.75f);
    EXPECT_VEC3(mover.transform().localPosition(), 1, 1, 0);

    // Played every frame with kContinue, the current state runs on; another state starts afresh.
    Frame(world);
    animator.Play("Move", 0, Animator::kContinue);
    // The frame above took the time from 0.75 to 1.0, and kContinue left it there instead of going
    // back to 0.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    animator.Play("Idle");
    animator.Play("Move", 0, Animator::kContinue);
    // Idle was current when Move was played, so there was nothing to continue and Move begins at
    // 0.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
}

TEST(Animator, LoopingStateWrapsAndSpeedsMultiplyWithTheTimeScale) {
    // The clip itself does not loop; the state's own "loop" decides.
    const std::string controller =
        R"({"states": [{"name": "Move", "clip": "Move", "loop": true, "speed": 0.5}]})";
    World world([&](Scene& s) { s.CreateObject("mover").AddComponent<Animator>(Controller(controller)); });
    Animator& animator = *world.scene().Find("mover")->GetComponent<Animator>();
    animator.speed = 4.0f;
    world.engine().time().timeScale = 0.5f;
    Frame(world);  // the default state is entered on the first frame and starts at its beginning
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    // Each frame: 0.25 s x time scale 0.5 x animator 4 x state 0.5 = 0.25 s of the clip.
    for (int i = 0; i < 5; ++i) Frame(world);
    // Five frames of 0.25 s. The whole part counts the finished passes and the fraction is the
    // place in the current one, so looping wraps the pose but not this number.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.25f);
    EXPECT_VEC3(PositionOf(world, "mover"), 0.5f, 0, 0);  // the second pass, a quarter in
}

TEST(Animator, AStatePlayedDuringAFrameStartsThereWhateverTheUpdateOrder) {
    World world([](Scene& s) {
        // Both animators use one controller: it holds the definition, and each animator keeps its
        // own place in it.
        auto controller = Controller(kIdleAndMove);
        auto& early = s.CreateObject("early").AddComponent<PlayInUpdate>();
        auto& first = s.CreateObject("first").AddComponent<Animator>(controller);
        auto& second = s.CreateObject("second").AddComponent<Animator>(controller);
        auto& late = s.CreateObject("late").AddComponent<PlayInUpdate>();
        early.target = first;   // plays before its animator updates
        late.target = second;   // plays after its animator updated
        // Frames count from 1 here, so the third of the three frames below is the one in which
        // both states are played.
        early.frame = late.frame = 3;
    });
    for (int i = 0; i < 3; ++i) Frame(world);
    EXPECT_TRUE(world.scene().Find("first")->GetComponent<Animator>()->IsPlaying("Move"));
    EXPECT_TRUE(world.scene().Find("second")->GetComponent<Animator>()->IsPlaying("Move"));
    // "first" updates after its Play in that same frame and must still not advance. If it did, it
    // would be at 0.5 while "second" was at 0, and the result would hang on the order in which the
    // objects were created.
    EXPECT_VEC3(PositionOf(world, "first"), 0, 0, 0);
    EXPECT_VEC3(PositionOf(world, "second"), 0, 0, 0);
    Frame(world);
    // From here on both move alike: 0.25 s is half of the way to the key at 0.5.
    EXPECT_VEC3(PositionOf(world, "first"), 0.5f, 0, 0);
    EXPECT_VEC3(PositionOf(world, "second"), 0.5f, 0, 0);
}

// ---- Transitions --------------------------------------------------------------------------------

TEST(Animator, ATriggerTakesItsTransitionAndIsConsumed) {
    const std::string controller = R"({
      "parameters": [{"name": "canIron", "type": "trigger"}, {"name": "spare", "type": "trigger"}],
      "states": [{"name": "Idle"}, {"name": "Move", "clip": "Move"}],
      "transitions": [{"from": "Idle", "to": "Move", "conditions": [{"parameter": "canIron"}]}]
    })";
    World world([&](Scene& s) { s.CreateObject("env").AddComponent<Animator>(Controller(controller)); });
    Animator& animator = *world.scene().Find("env")->GetComponent<Animator>();

    // Set and reset before any frame, the trigger never reaches a transition. Parameters are only
    // weighed when the animator updates, so nothing happens at the time of the call.
    animator.SetTrigger("canIron");
    animator.ResetTrigger("canIron");
    animator.SetTrigger("spare");
    Frame(world);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_TRUE(animator.GetBool("spare"));  // no transition reads it: it stays set

    animator.SetTrigger("canIron");
    Frame(world);
    EXPECT_EQ(animator.currentStateName(), "Move");
    // Taking the transition clears the triggers it tests and no others, so "spare" below is still
    // set. GetBool reads triggers as well as bools.
    EXPECT_FALSE(animator.GetBool("canIron"));
    EXPECT_TRUE(animator.GetBool("spare"));
    EXPECT_VEC3(PositionOf(world, "env"), 0, 0, 0);  // entered this frame: its start
    Frame(world);
    EXPECT_VEC3(PositionOf(world, "env"), 0.5f, 0, 0);
}

TEST(Animator, BoolConditionsEnterAndLeaveWithoutRestartingTheHeldState) {
    struct Case {
        bool toSelf;
        // Without toSelf the first frame enters Dipped at 0 and the next two add 0.25 each, giving
        // 0.5. With it, each frame enters the state again, so the value stays 0.
        float normalizedAfterThreeFrames;
    };
    // From "Any", a held bool keeps its state running; with toSelf it restarts it every frame.
    for (const Case& c : {Case{false, 0.5f}, Case{true, 0.0f}}) {
        // Two ways lead through Dipped: in from "Any" while the flag is set, and out to Idle once
        // it is clear. The conditions exclude each other, so the state cannot flicker between the
        // two.
        const std::string controller = std::string(R"({
          "parameters": [{"name": "isDipped", "type": "bool"}],
          "states": [{"name": "Idle"}, {"name": "Dipped", "clip": "Move"}],
          "transitions": [
            {"from": "Any", "to": "Dipped", "conditions": [{"parameter": "isDipped", "equals": true}], "toSelf": )") +
                                       (c.toSelf ? "true" : "false") + R"(},
            {"from": "Dipped", "to": "Idle", "conditions": [{"parameter": "isDipped", "equals": false}]}]
        })";
        World world([&](Scene& s) { s.CreateObject("garment").AddComponent<Animator>(Controller(controller)); });
        Animator& animator = *world.scene().Find("garment")->GetComponent<Animator>();
        // Set before the first frame, which then enters Idle and takes the transition at once.
        // That is why only two of the three frames count toward the time.
        animator.SetBool("isDipped", true);
        for (int i = 0; i < 3; ++i) Frame(world);
        EXPECT_EQ(animator.currentStateName(), "Dipped");
        EXPECT_FLOAT_EQ(animator.normalizedTime(), c.normalizedAfterThreeFrames) << "toSelf " << c.toSelf;
        EXPECT_TRUE(animator.GetBool("isDipped"));  // a bool is not consumed
        // No trigger is needed to leave: clearing the flag makes the second transition true at the
        // next frame.
        animator.SetBool("isDipped", false);
        Frame(world);
        EXPECT_EQ(animator.currentStateName(), "Idle");
    }
}

TEST(Animator, ExitTimeTransitionsWaitForTheirFractionOfTheState) {
    // The clip shrinks x from 1 to 0 in half a second, so the scale shows at which moment the
    // state was left.
    const char* close = R"({"name": "Close", "length": 0.5, "curves": [{"property": "localScale.x",
        "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}]})";
    // The two transitions share their ends. The first waits for half of the clip and needs
    // "hurry"; the second gives no exit time, only "hasExitTime", and so waits for the whole clip.
    const std::string controller = R"({
      "parameters": [{"name": "hurry", "type": "bool"}],
      "states": [{"name": "Close", "clip": "Close"}, {"name": "Hidden"}],
      "transitions": [
        {"from": "Close", "to": "Hidden", "exitTime": 0.5, "conditions": [{"parameter": "hurry", "equals": true}]},
        {"from": "Close", "to": "Hidden", "hasExitTime": true}]
    })";
    struct Case {
        bool hurry;
        // A frame of 0.125 s is a quarter of the clip, so the full length takes 4 frames and half
        // of it takes 2.
        int framesInClose;  // frames of 0.125 s after the start before it leaves
    };
    for (const Case& c : {Case{false, 4}, Case{true, 2}}) {
        World world([&](Scene& s) { s.CreateObject("guide").AddComponent<Animator>(Controller(controller, {close})); });
        Animator& animator = *world.scene().Find("guide")->GetComponent<Animator>();
        animator.SetBool("hurry", c.hurry);
        // The length of this frame does not matter: entering the default state leaves it at 0.
        Frame(world);  // enters Close
        // Stops one frame short, so the frame after the loop is the one that has to leave.
        for (int i = 1; i < c.framesInClose; ++i) {
            Frame(world, 0.125f);
            EXPECT_EQ(animator.currentStateName(), "Close") << "hurry " << c.hurry << " frame " << i;
        }
        Frame(world, 0.125f);
        EXPECT_EQ(animator.currentStateName(), "Hidden") << "hurry " << c.hurry;
        // Close's pose at the exit is written; Hidden writes nothing, so the scale stays there.
        EXPECT_FLOAT_EQ(world.scene().Find("guide")->transform().localScale().x, c.hurry ? 0.5f : 0.0f);
    }
}

// ---- What curves write --------------------------------------------------------------------------

TEST(Animator, ActiveCurvesShowAndHideChildrenByPath) {
    // Each star is off at 0 and comes on at its own time, the first after one 0.25 s frame and the
    // second after two.
    const char* stars = R"({"name": "TwoStar", "length": 1, "curves": [
        {"path": "Stars/Star1", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.25, "value": true}]},
        {"path": "Stars/Star2", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}]})";
    const std::string controller = R"({"states": [{"name": "Idle"}, {"name": "TwoStar", "clip": "TwoStar"}]})";
    World world([&](Scene& s) {
        SceneObject& panel = s.CreateObject("panel");
        // The animator is added before the stars exist, so its curve paths have to be resolved
        // later than this, when they are first needed.
        panel.AddComponent<Animator>(Controller(controller, {stars}));
        SceneObject& group = s.CreateObject("Stars", &panel);
        s.CreateObject("Star1", &group);
        s.CreateObject("Star2", &group);
    });
    SceneObject& panel = *world.scene().Find("panel");
    // FindChild reaches below direct children: Star1 sits under Stars. The curves name it by its
    // full path from the animator's object.
    SceneObject& star1 = *panel.FindChild("Star1");
    SceneObject& star2 = *panel.FindChild("Star2");
    Animator& animator = *panel.GetComponent<Animator>();
    // Played before any frame, this takes the place of the default state: the first frame does not
    // enter Idle but moves TwoStar on by 0.25 s.
    animator.Play("TwoStar");
    EXPECT_FALSE(star1.activeSelf());
    EXPECT_FALSE(star2.activeSelf());
    Frame(world);
    EXPECT_TRUE(star1.activeSelf());
    EXPECT_FALSE(star2.activeSelf());
    Frame(world);
    EXPECT_TRUE(star2.activeSelf());
    // Written back to the start pose, star1 has to go from on to off again, which fails if
    // inactive or changed targets are skipped.
    animator.Play("TwoStar");  // an inactive target is still found and written
    EXPECT_FALSE(star1.activeSelf());
    Frame(world);
    EXPECT_TRUE(star1.activeSelf());
}

TEST(Animator, MaterialCurvesWriteTheRenderersOwnInstanceNeverTheSharedMaterial) {
    // Four kinds of write in one clip: a float parameter, an int on the second material, the alpha
    // of the base color, and the color of a child's text.
    const char* glow = R"({"name": "Glow", "length": 1, "curves": [
        {"property": "material._FillAmount", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"property": "material._IsIron", "type": "int", "material": 1, "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
        {"property": "material.color.a", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "Label", "property": "text.color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 1]}]}]})";
    const std::string controller = R"({"states": [{"name": "Glow", "clip": "Glow"}]})";
    auto shared = std::make_shared<engine::Material>();
    auto sharedSecond = std::make_shared<engine::Material>();
    World world([&](Scene& s) {
        for (const char* name : {"animated", "other"}) {
            SceneObject& o = s.CreateObject(name);
            // Both objects point at the same two materials, so a write to a shared one would show
            // on "other" as well.
            o.AddComponent<TestRenderer>().sharedMaterials = {shared, sharedSecond};
        }
        s.Find("animated")->AddComponent<Animator>(Controller(controller, {glow}));
        s.CreateObject("Label", s.Find("animated")).AddComponent<engine::Text>();
    });
    // Entering takes one frame and the next two add 0.25 s each, so the values below are those at
    // 0.5 s.
    Frame(world);  // enters Glow
    Frame(world);
    Frame(world);  // halfway
    auto& renderer = *world.scene().Find("animated")->GetComponent<TestRenderer>();
    // An ASSERT, because if the slot still held the shared material the checks after it would be
    // reading the wrong object.
    ASSERT_NE(renderer.sharedMaterials[0], shared);  // now an instance of its own
    EXPECT_FLOAT_EQ(renderer.sharedMaterials[0]->GetFloat("_FillAmount"), 0.5f);
    EXPECT_FLOAT_EQ(renderer.sharedMaterials[0]->color.a, 0.5f);
    EXPECT_FLOAT_EQ(renderer.sharedMaterials[0]->color.r, 1.0f);  // the other channels are left alone
    // "material": 1 picks the second slot, and the constant curve has just reached its key at 0.5.
    EXPECT_EQ(renderer.sharedMaterials[1]->GetInt("_IsIron"), 1);
    // Not just unchanged: the shared material never gained the parameter.
    EXPECT_FALSE(shared->HasFloat("_FillAmount"));
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
    EXPECT_EQ(sharedSecond->GetInt("_IsIron"), 0);
    EXPECT_EQ(world.scene().Find("other")->GetComponent<TestRenderer>()->sharedMaterials[0], shared);
    const engine::Color label = world.scene().Find("Label")->GetComponent<engine::Text>()->color;
    // Halfway from red to blue, each channel is blended by itself.
    EXPECT_FLOAT_EQ(label.r, 0.5f);
    EXPECT_FLOAT_EQ(label.b, 0.5f);
}

TEST(Animator, OneComponentCurvesLeaveTheOtherComponentsToGameCode) {
    const char* bob = R"({"name": "Bob", "length": 1, "loop": true, "curves": [{"property": "localPosition.y",
        "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]}]})";
    World world([&](Scene& s) {
        s.CreateObject("price").AddComponent<Animator>(Controller(R"({"states": [{"name": "Bob", "clip": "Bob"}]})", {bob}));
    });
    SceneObject& price = *world.scene().Find("price");
    Frame(world);
    // All three components are changed from outside, as game code would do between frames.
    price.transform().set_localPosition({7, 3, -2});
    Frame(world);
    // y is written over with the curve's value at 0.25 s, halfway up to 1, while x and z keep what
    // was set.
    EXPECT_VEC3(price.transform().localPosition(), 7, 0.5f, -2);
}

// ---- Faults, switching off, events, copies ------------------------------------------------------

TEST(Animator, UnknownNamesLogOnceAndChangeNothing) {
    // The first curve points at a child that does not exist and the second at the animator's own
    // object, so one clip shows both the report and the curve that goes on working.
    const char* strayPath = R"({"name": "Stray", "length": 1, "curves": [
        {"path": "Missing/Child", "property": "localScale.x", "keys": [{"time": 0, "value": 3}]},
        {"property": "localScale.y", "keys": [{"time": 0, "value": 2}]}]})";
    const std::string controller = R"({
      "parameters": [{"name": "canIron", "type": "trigger"}, {"name": "isDipped", "type": "bool", "default": true},
                     {"name": "blend", "type": "float", "default": 0.5}],
      "states": [{"name": "Idle"}, {"name": "Move", "clip": "Move"}, {"name": "Stray", "clip": "Stray"}]
    })";
    World world([&](Scene& s) { s.CreateObject("camera").AddComponent<Animator>(Controller(controller, {kMove, strayPath})); });
    SceneObject& camera = *world.scene().Find("camera");
    Animator& animator = *camera.GetComponent<Animator>();
    // Something has to be running, so that the faults below have a state and a time they could
    // spoil.
    animator.Play("Move");
    Frame(world);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    };
    // Setters and getters alike report an unknown name, and a known name of the wrong type counts
    // as a fault too. The getters still return a value, 0 here. In the layer case "Idle" does
    // exist, so it is the layer alone that stops it from being played.
    const Case cases[] = {
        {"unknown state", [&] { animator.Play("TnD_Camera_Nowhere"); }, "no state named \"TnD_Camera_Nowhere\""},
        {"second layer", [&] { animator.Play("Idle", 2); }, "has one layer; layer 2"},
        {"unknown trigger", [&] { animator.SetTrigger("canFly"); }, "no parameter named \"canFly\""},
        {"unknown bool", [&] { animator.SetBool("isGrounded", true); }, "no parameter named \"isGrounded\""},
        {"bool as trigger", [&] { animator.SetTrigger("isDipped"); }, "\"isDipped\" is a bool, not a trigger"},
        {"trigger as float", [&] { animator.SetFloat("canIron", 1); }, "\"canIron\" is a trigger, not a float"},
        {"unknown int", [&] { EXPECT_EQ(animator.GetInteger("count"), 0); }, "no parameter named \"count\""},
        {"unknown clip", [&] { EXPECT_EQ(animator.GetClipLength("GS_Character_Jump"), 0.0f); },
         "no clip named \"GS_Character_Jump\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the counts cover its two calls only.
        engine::LogCapture log;
        // Called twice but logged once: code that repeats a bad name each frame does not flood the
        // log.
        c.call();
        c.call();
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what;
        EXPECT_EQ(log.Count("animator on 'camera'"), 1u) << c.what;
    }
    EXPECT_EQ(animator.currentStateName(), "Move");
    // Still the 0.25 from the single frame above: none of the refused calls moved or restarted the
    // state.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.25f);
    EXPECT_TRUE(animator.GetBool("isDipped"));
    EXPECT_FLOAT_EQ(animator.GetFloat("blend"), 0.5f);
    EXPECT_VEC3(camera.transform().localPosition(), 0.5f, 0, 0);

    // A curve whose target is missing is reported once; the clip's other curves still play.
    engine::LogCapture log;
    // The second Play resolves the same missing path again and must not report it again.
    animator.Play("Stray");
    animator.Play("Stray");
    Frame(world);
    EXPECT_EQ(log.Count("\"Missing/Child\", which is not among its descendants"), 1u);
    EXPECT_FLOAT_EQ(camera.transform().localScale().y, 2.0f);
    // Not 3: the stray curve was dropped and did not land on the animator's own object.
    EXPECT_FLOAT_EQ(camera.transform().localScale().x, 1.0f);
}

TEST(Animator, ADisabledAnimatorNeitherAdvancesNorWrites) {
    World world([](Scene& s) { s.CreateObject("panel").AddComponent<Animator>(Controller(kIdleAndMove)); });
    SceneObject& panel = *world.scene().Find("panel");
    Animator& animator = *panel.GetComponent<Animator>();
    animator.Play("Move");
    Frame(world);
    // The frames that follow pass without being counted: the time stays at 0.25 and is not caught
    // up later.
    animator.set_enabled(false);
    panel.transform().set_localPosition({9, 9, 9});  // the panel keeps whatever look it is given
    Frame(world);
    Frame(world);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.25f);
    EXPECT_VEC3(panel.transform().localPosition(), 9, 9, 9);
    // The state and its time change even now; only the write to the scene is held back.
    animator.Play("Move", 0, 0.5f);  // taken, but not written while off
    EXPECT_VEC3(panel.transform().localPosition(), 9, 9, 9);
    animator.set_enabled(true);
    Frame(world);
    // The 0.5 that was set while off plus one frame of 0.25 s, which puts y halfway up to 2.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.75f);
    EXPECT_VEC3(panel.transform().localPosition(), 1, 1, 0);
}

TEST(Animator, EventsCallTheirHandlersOnEveryPass) {
    // A loop of half a second is two frames long, so four advancing frames make two passes.
    const char* tick = R"({"name": "Tick", "length": 0.5, "loop": true, "curves": [], "events": [
        {"time": 0, "function": "Begin"}, {"time": 0.25, "function": "Half", "float": 2, "int": 3, "string": "x"},
        {"time": 0.4, "function": "Unheard"}]})";
    World world([&](Scene& s) {
        s.CreateObject("timer").AddComponent<Animator>(Controller(R"({"states": [{"name": "Tick", "clip": "Tick"}]})", {tick}));
    });
    Animator& animator = *world.scene().Find("timer")->GetComponent<Animator>();
    std::vector<std::string> calls;
    // One handler serves two events and tells them apart by name. For "Half" it adds the
    // parameters, giving "Half:3x", so the list also shows that they arrive.
    const auto note = [&](Animator& a, const AnimationEvent& e) {
        EXPECT_EQ(&a, &animator);
        calls.push_back(e.function + (e.function == "Half" ? std::string(":").append(std::to_string(e.intParameter)).append(e.stringParameter) : std::string()));
    };
    animator.SetEventHandler("Begin", note);
    animator.SetEventHandler("Half", note);
    engine::LogCapture log;
    Frame(world);  // enters Tick
    for (int i = 0; i < 4; ++i) Frame(world);
    // The four steps end at 0.25, 0.5, 0.75 and 1.0 s. "Half" is met at the first and third.
    // "Begin" is due at the start and again at each wrap, at 0.5 and 1.0, which makes three calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"Begin", "Half:3x", "Begin", "Half:3x", "Begin"}));
    // Passed in both loops, but the missing handler is reported only once.
    EXPECT_EQ(log.Count("has no handler for the event \"Unheard\""), 1u);
}

TEST(Animator, AHandlerThatLeavesTheStateDropsItsLaterEvents) {
    // Both events fall inside one 0.25 s frame, so both are already due when the first handler
    // runs.
    const char* jump = R"({"name": "Jump", "length": 1, "curves": [], "events": [
        {"time": 0.1, "function": "Land"}, {"time": 0.2, "function": "TooLate"}]})";
    const std::string controller = R"({"states": [{"name": "Idle"}, {"name": "Jump", "clip": "Jump"}]})";
    struct Case {
        const char* what;
        std::function<void(Animator&)> land;
        const char* stateAfter;
    };
    // After either action the rest of the frame's events must not fire. Switching off does not
    // change the state, so the second case still ends in Jump.
    const Case cases[] = {
        {"plays another state", [](Animator& a) { a.Play("Idle"); }, "Idle"},
        {"switches the animator off", [](Animator& a) { a.set_enabled(false); }, "Jump"},
    };
    for (const Case& c : cases) {
        World world([&](Scene& s) { s.CreateObject("player").AddComponent<Animator>(Controller(controller, {jump})); });
        Animator& animator = *world.scene().Find("player")->GetComponent<Animator>();
        std::vector<std::string> calls;
        animator.SetEventHandler("Land", [&](Animator& a, const AnimationEvent&) {
            calls.push_back("Land");
            // Calls back into the animator while it is still working through its events, so it has
            // to look at its own state again after a handler returns.
            c.land(a);
        });
        animator.SetEventHandler("TooLate", [&](Animator&, const AnimationEvent&) { calls.push_back("TooLate"); });
        animator.Play("Jump");
        Frame(world);
        EXPECT_EQ(calls, std::vector<std::string>{"Land"}) << c.what;
        EXPECT_EQ(animator.currentStateName(), c.stateAfter) << c.what;
    }
}

TEST(Animator, ACopyStartsFromTheDefaultStateAndItsHandlersActOnTheCopy) {
    // The event sits at the very end of a clip that does not loop, and has to fire when the time
    // arrives there exactly.
    const char* appear = R"({"name": "Appear", "length": 0.5, "curves": [{"property": "localScale",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 1, 1]}]}],
        "events": [{"time": 0.5, "function": "DestroySelf"}]})";
    const std::string controller = R"({"parameters": [{"name": "perfect", "type": "bool"}],
        "states": [{"name": "Idle"}, {"name": "Appear", "clip": "Appear"}]})";
    std::shared_ptr<SceneObject> popup = engine::MakeTemplate("popup");
    Animator& original = popup->AddComponent<Animator>(Controller(controller, {appear}));
    // Acts on the animator it is given and captures nothing. Were it to capture `original`, a
    // copied handler would still destroy the template's object.
    original.SetEventHandler("DestroySelf", [](Animator& a, const AnimationEvent&) { a.scene()->Destroy(a.gameObject()); });
    // This flag and the state played next are what the copy must not take over.
    original.SetBool("perfect", true);
    original.Play("Appear");

    World world([](Scene&) {});
    SceneObject& copy = world.scene().Instantiate(*popup);
    Animator& animator = *copy.GetComponent<Animator>();
    // True before any frame has run, so a copy can be asked for its state right away.
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_FALSE(animator.GetBool("perfect"));
    animator.Play("Appear");
    // The event destroys the object, after which `copy` and `animator` refer to something that is
    // gone. The handle can still be asked.
    engine::Handle<SceneObject> alive(copy);
    // Two frames of 0.25 s reach the clip's end at 0.5 s.
    Frame(world);
    Frame(world);
    EXPECT_FALSE(alive);  // removed by its own end-of-clip event
    // Neither the copy's end nor its own event touched the original.
    EXPECT_TRUE(original.IsPlaying("Appear"));
}

TEST(Animator, ReportsItsClipsAndTheirLengthsByName) {
    // Without keys or events the length cannot be derived and comes from "length" alone.
    const char* close = R"({"name": "TnD_Guide_Close", "length": 0.5, "curves": []})";
    // Two states play the same clip, and one state has none, so the number of clips differs from
    // the number of states.
    const std::string controller = R"({"states": [{"name": "Idle"}, {"name": "Move", "clip": "Move"},
        {"name": "Close", "clip": "TnD_Guide_Close"}, {"name": "CloseAgain", "clip": "TnD_Guide_Close"}]})";
    World world([&](Scene& s) { s.CreateObject("guide").AddComponent<Animator>(Controller(controller, {kMove, close})); });
    const Animator& animator = *world.scene().Find("guide")->GetComponent<Animator>();
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(animator.GetClipLength("Move"), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetClipLength("TnD_Guide_Close"), 0.5f);
    ASSERT_EQ(animator.animationClips().size(), 2u);  // each clip once
    EXPECT_EQ(animator.animationClips()[1]->name, "TnD_Guide_Close");
    // FindClip answers an unknown name with a quiet null, unlike GetClipLength, which logs it. It
    // suits code that only wants to know whether a clip is there.
    EXPECT_EQ(animator.FindClip("GS_Character_Jump"), nullptr);
    EXPECT_TRUE(log.Lines().empty());  // looking a clip up is not a fault
}

TEST(Animator, LoadedAssetsRunTheGuideButtonAndThePanel) {
    engine::AnimationLibrary library;
    ASSERT_EQ(library.LoadFolder(kData), "");
    World world([&](Scene& s) {
        // The controllers come from the data files, so the object names below have to match the
        // paths their curves use.
        s.CreateObject("guideBtn").AddComponent<Animator>(library.FindController("Guide"));
        SceneObject& panel = s.CreateObject("levelCompletePanel");
        panel.AddComponent<Animator>(library.FindController("LevelCompletePanel"));
        SceneObject& stars = s.CreateObject("Stars", &panel);
        s.CreateObject("Star1", &stars);
        s.CreateObject("Star2", &stars);
        // Given a material, since the ring's fill amount is written to slot 0.
        s.CreateObject("Ring", &panel).AddComponent<TestRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
        s.CreateObject("Title", &panel).AddComponent<engine::Text>();
    });
    SceneObject& guide = *world.scene().Find("guideBtn");
    Animator& guideAnimator = *guide.GetComponent<Animator>();
    int closed = 0;
    // Counts a call only when the event brings the text "guide", so a lost parameter shows as 0.
    guideAnimator.SetEventHandler("OnClosed", [&](Animator&, const AnimationEvent& e) { closed += e.stringParameter == "guide"; });
    Frame(world);
    Frame(world);
    Frame(world);  // the pulse's peak, half a second in
    EXPECT_FLOAT_EQ(guide.transform().localScale().x, 1.2f);
    guideAnimator.SetTrigger("close");
    Frame(world);
    EXPECT_TRUE(guideAnimator.IsPlaying("TnD_Guide_Close"));
    // This clip is half a second long, so two frames finish it. The last one has to fire the
    // closing event and also move on to Closed, without one cancelling the other.
    Frame(world);
    Frame(world);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(guideAnimator.IsPlaying("Closed"));
    EXPECT_VEC3(guide.transform().localScale(), 0, 0, 0);

    SceneObject& panel = *world.scene().Find("levelCompletePanel");
    panel.GetComponent<Animator>()->Play("LevelComplete_TwoStar");
    // Half a second into the state both stars are on, and the ring and title hold the values
    // checked below.
    Frame(world);
    Frame(world);
    EXPECT_TRUE(panel.FindChild("Star1")->activeSelf());
    EXPECT_TRUE(panel.FindChild("Star2")->activeSelf());
    EXPECT_FLOAT_EQ(panel.FindChild("Ring")->GetComponent<TestRenderer>()->sharedMaterials[0]->GetFloat("_FillAmount"), 0.33f);
    EXPECT_FLOAT_EQ(panel.FindChild("Title")->GetComponent<engine::Text>()->color.a, 1.0f);
}
