/*
 * Stores the unlock under the parent slot's sibling index, so reordering the palette would hand
 * saved unlocks to other slots; without a parent, nothing happens.
 */
#include "dyeshop/UnlockableButton.h"

#include "platform/packages/paint/IsolateButton.h"
#include "shell/PrefKeys.h"

void UnlockableButton::PlayRV() {
    engine::SceneObject* slot = gameObject().parent();
    if (slot == nullptr) return;
    const int index = slot->transform().GetSiblingIndex();
    prefs().SetInt(type == UnlockableType::Sticker ? prefkeys::StickerSlot(index) : prefkeys::ColorSlot(index), 1);
    if (auto* isolate = slot->GetComponent<engine::IsolateButton>()) isolate->set_enabled(true);
    gameObject().SetActive(false);
}
