/*
 * Checks a button that shows one object and hides the others beside it. Pressing the Button on the
 * slot reaches the IsolateButton on the same object, which activates its target and deactivates
 * the target's siblings. Each test gets a fresh world, and Active() reads the cans back in child
 * order.
 */
#include "platform/packages/paint/IsolateButton.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

namespace engine {
namespace {

// Three spray cans under one holder and a palette slot that selects can 1.
class IsolateButtonTest : public testing::Test {
protected:
    IsolateButtonTest()
        : world([](Scene& s) {
              SceneObject& cans = s.CreateObject("cans");
              for (int i = 0; i < 3; ++i) s.CreateObject("can" + std::to_string(i), &cans);
              SceneObject& slot = s.CreateObject("slot");
              slot.AddComponent<Button>();
              // The cans have to exist by now, since the target is looked up among the holder's
              // children.
              slot.AddComponent<IsolateButton>().target = cans.GetChild(1);
          }) {}
    std::vector<bool> Active() {
        std::vector<bool> a;
        for (int i = 0; i < 3; ++i) a.push_back(world.scene().Find("cans")->GetChild(i)->activeSelf());
        return a;
    }
    SceneObject& slot() { return *world.scene().Find("slot"); }

    testing_support::World world;
};

TEST_F(IsolateButtonTest, APressShowsTheTargetAndHidesItsSiblings) {
    // Hidden first, so the press has to switch the target on, not just leave it on.
    world.scene().Find("can1")->SetActive(false);
    EXPECT_TRUE(slot().GetComponent<Button>()->Press());
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(world.scene().Find("slot")->activeSelf());  // not a sibling of the target
}

TEST_F(IsolateButtonTest, ADisabledButtonOrAMissingTargetDoesNothing) {
    auto& isolate = *slot().GetComponent<IsolateButton>();
    isolate.set_enabled(false);
    slot().GetComponent<Button>()->Press();
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
    isolate.set_enabled(true);
    isolate.target = nullptr;
    // Called directly, so the result can be checked: false without a target, and no can changes.
    EXPECT_FALSE(isolate.Isolate());
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
}

TEST_F(IsolateButtonTest, ACopiedSlotSelectsWithItsOwnButtonOnce) {
    SceneObject& copy = world.scene().Instantiate(slot());
    auto& isolate = *copy.GetComponent<IsolateButton>();
    // Two listeners would mean the copy had taken over the original's and added its own.
    EXPECT_EQ(copy.GetComponent<Button>()->ListenerCount(), 1u);
    // Differs from the original's can 1, so the result shows which slot's target the press used.
    isolate.target = world.scene().Find("cans")->GetChild(2);
    copy.GetComponent<Button>()->Press();
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
}

TEST_F(IsolateButtonTest, ARootTargetIsIsolatedAmongTheRoots) {
    SceneObject& button = slot();
    auto& isolate = *button.GetComponent<IsolateButton>();
    isolate.target = world.scene().Find("cans");
    EXPECT_TRUE(isolate.Isolate());
    EXPECT_NE(world.scene().Find("cans"), nullptr);
    // The slot is itself a root beside the holder, so isolating the holder hides the very object
    // that carries the button.
    EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace engine
