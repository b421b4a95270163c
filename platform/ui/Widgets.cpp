#include "platform/ui/Widgets.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

bool Button::Press() {
    if (!interactable || !gameObject().activeInHierarchy()) return false;
    // Listeners may add listeners or remove this button: walk a copy.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (Object* target = l.target.GetObject()) l.call(*target);
    return true;
}

bool PressButton(Scene& scene, const std::string& objectName) {
    Button* button = nullptr;
    scene.ForEachObject([&](SceneObject& o) {
        if (button == nullptr && o.activeInHierarchy() && !o.IsDestroyed() && o.name() == objectName)
            button = o.GetComponent<Button>();
    });
    if (button == nullptr) {
        LogWarning("ui", "no showing button named '" + objectName + "'");
        return false;
    }
    if (!button->Press()) {
        LogInfo("ui", "button '" + objectName + "' is not interactable; press ignored");
        return false;
    }
    return true;
}

}  // namespace engine
