// Interface widgets on the screen-space canvas: texts and buttons.
//
// Widgets are components on scene objects; a panel is shown or hidden by switching its object on
// or off. A button press calls its listeners in order. Listeners name their target through a
// handle, so a copied button calls the copy of its target, and a removed target is skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Scene;

class Text final : public Component {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 60.0f;
    Color outlineColor = Color::Black();
    float outlineDistance = 0.0f;
};

class Button final : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;

    template <class T>
    void AddListener(T& target, std::function<void(T&)> call) {
        listeners_.push_back({Handle<Object>(static_cast<Object*>(&target)),
                              [call = std::move(call)](Object& o) { call(static_cast<T&>(o)); }});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // A press: calls the listeners when the button is interactable and showing. Returns whether
    // it was taken.
    bool Press();

private:
    struct Listener {
        Handle<Object> target;
        std::function<void(Object&)> call;
    };
    std::vector<Listener> listeners_;
};

// Presses the button on the first active object named `objectName`. Returns false (and logs one
// line) when there is none, or it would not take the press.
bool PressButton(Scene& scene, const std::string& objectName);

}  // namespace engine
