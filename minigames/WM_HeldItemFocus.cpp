/*
 * The first dragged item in list order gets the focus point, which is moved there before it is
 * switched on.
 */
#include "minigames/WM_HeldItemFocus.h"

void WM_HeldItemFocus::Update() {
    if (!focus) return;
    for (const auto& item : items)
        if (item && item->isDragged) {
            focus->transform().set_position(item->transform().position());
            if (!focus->activeSelf()) focus->SetActive(true);
            return;
        }
    if (focus->activeSelf()) focus->SetActive(false);
}
