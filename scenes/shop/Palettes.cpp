/*
 * Builds the tool palettes in three steps: a hidden strip, the slots on it, then locks over some
 * slots. Each object is parented to the one from the step before, so hiding the strip hides its
 * slots and locks too.
 */
#include "scenes/shop/Palettes.h"

#include "platform/packages/paint/IsolateButton.h"
#include "platform/ui/Widgets.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Hud.h"

namespace shop {

engine::SceneObject& Palette(engine::Scene& scene, engine::SceneObject& hudPanel, const char* name) {
    auto& palette = scene.CreateObject(name, &hudPanel);
    hud::Place(palette, {0.5f, 0.0f}, {0, 400}, {1040, 150});
    palette.AddComponent<engine::Image>().color = engine::Color{0.1f, 0.08f, 0.2f, 0.55f};
    palette.SetActive(false);  // the stage starts show it
    return palette;
}

engine::SceneObject& PaletteSlot(engine::Scene& scene, engine::SceneObject& palette, const std::string& name, int i) {
    auto& slot = scene.CreateObject(name, &palette);
    // Steps of 126 from -441 centre eight slots: slot 0 sits at -441 and slot 7 at 441, with gaps
    // of 14 between the 112-wide buttons.
    hud::Place(slot, {0.5f, 0.5f}, {static_cast<float>(i) * 126.0f - 441.0f, 0}, {112, 112});
    slot.AddComponent<engine::Button>();
    slot.AddComponent<engine::IsolateButton>();
    return slot;
}

void LockSlot(engine::Scene& scene, engine::SceneObject& slot, UnlockableType type) {
    auto& lock = hud::Picture(scene, slot, "lock", hudart::Lock(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    // The lock has to catch the press itself, or it would go to the slot's button underneath.
    lock.GetComponent<engine::Image>()->raycastTarget = true;
    auto& unlock = lock.AddComponent<UnlockableButton>();
    unlock.type = type;
    lock.AddComponent<engine::Button>().AddListener<UnlockableButton>(unlock, [](UnlockableButton& u) { u.PlayRV(); });
}

}  // namespace shop
