#include <gtest/gtest.h>

#include "behaviours/OnImageClick.h"
#include "platform/ui/Widgets.h"
#include "support/World.h"

using engine::PointerEvent;
using engine::Vec2;
using testing_support::World;

namespace {

// Counts the calls an event list makes to it.
class Guide final : public engine::Behaviour {
    ENGINE_COMPONENT(Guide)
public:
    int shown = 0;
};

// A design card in the middle of the screen with a caption over part of it, and a button.
struct CardFixture : ::testing::Test {
    World world{[](engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& card = s.CreateObject("designCard", &canvas);
        card.AddComponent<engine::UIRect>().sizeDelta = {400, 400};
        card.AddComponent<engine::Image>();
        auto& caption = s.CreateObject("caption", &card);
        caption.AddComponent<engine::UIRect>().sizeDelta = {400, 100};
        caption.AddComponent<engine::Text>().text = "DESIGN";
        auto& guide = s.CreateObject("guide").AddComponent<Guide>();
        card.AddComponent<OnImageClick>().onClick.AddListener<Guide>(guide, [](Guide& g) { ++g.shown; });
    }};
    Guide& guide = *world.scene().FindObjectOfType<Guide>();
    engine::Input& input = world.engine().input();
    Vec2 centre{540, 960};  // the default screen is the reference canvas
};

}  // namespace

TEST_F(CardFixture, TheFingerGoingDownOnTheCardCallsItsListenersAtOnce) {
    world.Step();
    input.QueuePointer(PointerEvent::Down, centre + Vec2(0, 150));
    world.Step();
    EXPECT_EQ(guide.shown, 1) << "on the press, before any release";
    input.QueuePointer(PointerEvent::Up, centre + Vec2(0, 150));
    world.Step(3);
    EXPECT_EQ(guide.shown, 1) << "the release calls nothing";
    input.QueuePointer(PointerEvent::Down, centre);  // on the caption, which passes it to the card
    input.QueuePointer(PointerEvent::Up, centre);
    world.Step(2);
    EXPECT_EQ(guide.shown, 2);
}

TEST_F(CardFixture, APressBesideTheCardOrOnAHiddenCardCallsNothing) {
    world.Step();
    input.QueuePointer(PointerEvent::Down, centre + Vec2(0, 210));  // ten pixels above its edge
    input.QueuePointer(PointerEvent::Up, centre + Vec2(0, 210));
    world.Step(2);
    EXPECT_EQ(guide.shown, 0);
    world.scene().Find("designCard")->SetActive(false);
    input.QueuePointer(PointerEvent::Down, centre);
    world.Step(2);
    EXPECT_EQ(guide.shown, 0);
}
