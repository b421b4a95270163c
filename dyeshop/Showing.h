// Showing and hiding the manager's scene references, which a scene may leave unset.
#pragma once

#include "platform/Engine.h"

namespace dyeshop {

inline void Show(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// A widget (button, text) is shown and hidden with its object.
template <class Widget>
void ShowWidget(const engine::Handle<Widget>& widget, bool shown) {
    if (widget) widget->gameObject().SetActive(shown);
}

}  // namespace dyeshop
