/*
 * Checks the manager's palettes, unlock ring and brush slider on a small scene built by hand.
 * BuildPalettes makes that scene; PaletteWorld writes any seeded preferences, loads it and runs
 * two frames, so the manager starts with the stored state in place. The tests then call the
 * manager or press a button, and compare the scene objects with the preferences. The ring tests
 * also add their own widgets and set the level progress before they start the sequence.
 */
#include <gtest/gtest.h>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/UnlockableButton.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/IsolateButton.h"
#include "platform/render/Sprite.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "support/World.h"

using engine::SceneObject;
using testing_support::World;

namespace {

// A manager with both palettes and the tools they select: colour slot 3 and sticker slot 5 start
// locked. A colour slot's lock is its only child; a sticker slot has an icon, and its lock second.
void BuildPalettes(engine::Scene& s) {
    auto& root = s.CreateObject("DI_Manager");
    auto& manager = root.AddComponent<DI_Manager>();
    s.CreateObject("GameController", &root).AddComponent<GameController>();
    auto& tools = s.CreateObject("Tools");
    tools.set_tag("Tools");
    auto& cans = s.CreateObject("cans", &tools);
    auto& stampers = s.CreateObject("stampers", &tools);
    auto& colors = s.CreateObject("colorPallete");
    auto& stickers = s.CreateObject("stickerPallete");
    for (int i = 0; i < 8; ++i) {
        // Slots are created in index order because Slot() finds them by child position, while
        // Tool() finds cans and stampers by the names given here.
        s.CreateObject("can" + std::to_string(i), &cans);
        s.CreateObject("stamper" + std::to_string(i), &stampers);
        auto& colorSlot = s.CreateObject("color" + std::to_string(i), &colors);
        colorSlot.AddComponent<engine::IsolateButton>();
        if (i == 3) s.CreateObject("lock", &colorSlot).AddComponent<UnlockableButton>();
        auto& stickerSlot = s.CreateObject("sticker" + std::to_string(i), &stickers);
        stickerSlot.AddComponent<engine::IsolateButton>();
        s.CreateObject("icon", &stickerSlot);
        if (i == 5) s.CreateObject("lock", &stickerSlot).AddComponent<UnlockableButton>().type = UnlockableType::Sticker;
    }
    manager.colorPallete = colors;
    manager.stickerPallete = stickers;
}

struct PaletteWorld {
    World world;
    explicit PaletteWorld(const std::function<void(engine::PreferenceStore&)>& seed = {})
        : world({[](engine::Scene& s) { BuildPalettes(s); }}, false) {
        // The seed has to run before the load, so that a stored unlock or fill is already there
        // when the scene's objects start. Without a seed the preferences stay as the new world has
        // them.
        if (seed) seed(world.engine().prefs());
        world.engine().scenes().LoadNow(0);
        world.Step(2);
    }
    DI_Manager& manager() { return *world.scene().FindObjectOfType<DI_Manager>(); }
    SceneObject& Slot(const char* palette, int i) { return *world.scene().Find(palette)->GetChild(i); }
    engine::IsolateButton& Isolate(const char* palette, int i) { return *Slot(palette, i).GetComponent<engine::IsolateButton>(); }
    // A tool, shown or hidden.
    SceneObject& Tool(const char* name) { return *world.scene().FindWithTag("Tools")->FindChild(name); }
};

}  // namespace

TEST(Palettes, SlotsSelectTheirToolsAndStoredUnlocksOpenTheirLocks) {
    PaletteWorld locked;
    EXPECT_FALSE(locked.Isolate("colorPallete", 3).enabled()) << "a locked slot cannot select its tool";
    EXPECT_TRUE(locked.Slot("colorPallete", 3).GetChild(0)->activeSelf());
    EXPECT_TRUE(locked.Isolate("colorPallete", 2).Isolate());
    EXPECT_TRUE(locked.Tool("can2").activeSelf());
    EXPECT_FALSE(locked.Tool("can1").activeSelf()) << "one tool of the group at a time";

    // The same slot with its unlock stored: the lock is hidden and the button works from the
    // start, with no press needed.
    PaletteWorld opened([](engine::PreferenceStore& p) { p.SetInt(prefkeys::ColorSlot(3), 1); });
    EXPECT_FALSE(opened.Slot("colorPallete", 3).GetChild(0)->activeSelf());
    EXPECT_TRUE(opened.Isolate("colorPallete", 3).Isolate());
    EXPECT_TRUE(opened.Tool("can3").activeSelf());
}

TEST(Palettes, PressingALockUnlocksItsSlotForGood) {
    PaletteWorld w;
    SceneObject& lock = *w.Slot("stickerPallete", 5).GetChild(1);
    EXPECT_FALSE(w.Isolate("stickerPallete", 5).enabled());
    // No frame is stepped between the press and the checks, so the stored unlock, the enabled
    // button and the hidden lock must all be in place when PlayRV returns.
    lock.GetComponent<UnlockableButton>()->PlayRV();
    EXPECT_EQ(w.world.engine().prefs().GetInt(prefkeys::StickerSlot(5), 0), 1);
    EXPECT_TRUE(w.Isolate("stickerPallete", 5).enabled());
    EXPECT_FALSE(lock.activeSelf());
    EXPECT_TRUE(w.Isolate("stickerPallete", 5).Isolate());
    EXPECT_TRUE(w.Tool("stamper5").activeSelf());
}

TEST(UnlockRing, StepsByProgressAndLandsOnTheUnlockInsteadOfPassingIt) {
    // The step table: 50 up to 2 levels progressed, 25 up to 7, 20 up to 13, then 25 with the
    // bonus icon; the three modes' icons in turn before that.
    constexpr int kBonus = -1;
    // expectedFill is what is stored afterwards, and icon is an index into modeIcons or kBonus.
    // With 6 levels progressed the step is 25, so 75 + 25 reaches 100: the unlock is shown and 0
    // is stored.
    struct Case {
        int progressed, storedFill;
        int expectedFill;
        const char* shown;
        int icon;
    } cases[] = {
        {1, 0, 50, "50%", 0},   {2, 50, 0, "NEW MODE\nUNLOCKED!", 0},
        {3, 0, 25, "25%", 1},   {6, 75, 0, "NEW MODE\nUNLOCKED!", 1},
        {7, 0, 25, "25%", 1},   {8, 0, 20, "20%", 2},
        {11, 85, 5, "NEW MODE\nUNLOCKED!", 2},  // 85 + 20 would pass 100: the ring ends full, the rest starts the next
        {13, 0, 20, "20%", 2},  {14, 0, 25, "25%", kBonus},
        {30, 25, 50, "50%", kBonus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progressed);
        PaletteWorld w([&](engine::PreferenceStore& p) { p.SetInt(prefkeys::kUnlockableFill, c.storedFill); });
        DI_Manager& m = w.manager();
        w.world.scene().FindObjectOfType<GameController>()->progressedLevels = c.progressed;
        auto& text = w.world.scene().CreateObject("unlockablePercentage").AddComponent<engine::Text>();
        auto& ring = w.world.scene().CreateObject("unlockableRing").AddComponent<engine::Image>();
        auto& icon = w.world.scene().CreateObject("unlockableImg").AddComponent<engine::Image>();
        m.unlockablePercentage = text;
        m.unlockableRing = ring;
        m.unlockableImg = icon;
        // Each icon is a sprite of its own, so the pointer comparison at the end can tell which
        // one was chosen.
        for (int k = 0; k < 3; ++k) m.modeIcons.push_back(engine::Sprite::Create(nullptr, {0, 0, 8, 8}));
        m.bonusIconImg = engine::Sprite::Create(nullptr, {0, 0, 8, 8});
        m.StartSequence(m.ActivateUnlockable());
        w.world.Step(65);
        EXPECT_EQ(w.world.engine().prefs().GetInt(prefkeys::kUnlockableFill, -1), c.expectedFill);
        EXPECT_EQ(text.text, c.shown);
        // An expected fill of 0 means the sum came to exactly 100. The stored fill starts again at
        // 0, but the ring on screen stays full.
        if (c.expectedFill == 0) {
            EXPECT_EQ(ring.fillAmount(), 1.0f);
        }
        EXPECT_EQ(icon.sprite, c.icon == kBonus ? m.bonusIconImg : m.modeIcons[static_cast<size_t>(c.icon)]);
    }
}

TEST(UnlockRing, AStoredFillOutsideTheRingStartsItEmptyWithALogLine) {
    // Values on both sides of the range count as 0, so one step of 25 stores 25 and shows 25%.
    // Ring and image are left unassigned here, and the sequence must still finish.
    for (int stored : {-5, 101, 1000}) {
        SCOPED_TRACE(stored);
        PaletteWorld w([&](engine::PreferenceStore& p) { p.SetInt(prefkeys::kUnlockableFill, stored); });
        DI_Manager& m = w.manager();
        w.world.scene().FindObjectOfType<GameController>()->progressedLevels = 3;  // a step of 25
        auto& text = w.world.scene().CreateObject("unlockablePercentage").AddComponent<engine::Text>();
        m.unlockablePercentage = text;
        engine::LogCapture log;
        m.StartSequence(m.ActivateUnlockable());
        w.world.Step(65);
        EXPECT_EQ(log.Count("UnlockableFill " + std::to_string(stored) + " is outside 0..100"), 1u);
        EXPECT_EQ(text.text, "25%");
        EXPECT_EQ(w.world.engine().prefs().GetInt(prefkeys::kUnlockableFill, -1), 25);
    }
}

TEST(BrushSize, TheSliderMinimumRisesDuringStencilSprayingOnly) {
    PaletteWorld w;
    DI_Manager& m = w.manager();
    auto& slider = w.world.scene().CreateObject("brushSize").AddComponent<engine::Slider>();
    slider.set_minValue(0.2f);
    m.brushSize = slider;
    m.ChangeBrushSize(0.5f);
    EXPECT_EQ(slider.minValue(), 0.2f);
    // The same call with the same size now moves the minimum from 0.2 to 1, so the stage alone
    // makes the difference.
    m.curStage = Stage::SprayStencil;
    m.ChangeBrushSize(0.5f);
    EXPECT_EQ(slider.minValue(), 1.0f);
}
