/*
 * Shows one object and hides its siblings, either by a direct call or by a press of the Button
 * that Awake finds on the same object.
 */
#include "platform/packages/paint/IsolateButton.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace engine {

bool IsolateButton::Isolate() {
    SceneObject* chosen = target.Get();
    if (!enabled() || chosen == nullptr) return false;
    chosen->SetActive(true);
    auto hide = [chosen](SceneObject& other) {
        // Objects already inactive are skipped, so they get no needless SetActive call.
        if (&other != chosen && other.activeSelf()) other.SetActive(false);
    };
    if (SceneObject* parent = chosen->parent()) {
        for (int i = 0; i < parent->childCount(); ++i) hide(*parent->GetChild(i));
    } else if (Scene* s = chosen->scene()) {
        // Copy first: hiding never reorders roots, but the list is the scene's own.
        const auto roots = s->roots();
        for (const auto& root : roots) hide(*root);
    }
    return true;
}

void IsolateButton::Awake() {
    // Keeps a repeated Awake from adding a second listener; without a Button the flag stays false.
    if (wired_) return;
    if (auto* button = GetComponent<Button>()) {
        button->AddListener<IsolateButton>(*this, [](IsolateButton& self) { self.Isolate(); });
        wired_ = true;
    }
}

}  // namespace engine
