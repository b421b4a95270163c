// The scene kit's interface part: anchored rects, panels, labels, pictures, tap buttons and
// animated widgets, in the canvas's reference pixels (1080 x 1920, origin bottom-left).
#pragma once

#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameAssets.h"
#include "scenes/kit/Animation.h"

namespace hud {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// An anchored rect: `position` from the anchor point of the parent, `size` in reference pixels.
inline engine::UIRect& Place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rect = object.AddComponent<engine::UIRect>();
    rect.AnchorAt(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// A full-screen panel under `parent`, shown or hidden.
inline SceneObject& Panel(engine::Scene& scene, SceneObject& parent, const char* name, bool shown) {
    auto& panel = scene.CreateObject(name, &parent);
    panel.AddComponent<engine::UIRect>().Stretch();
    panel.SetActive(shown);
    return panel;
}

// A centred, outlined text line that never catches taps.
inline engine::Text& Label(engine::Scene& scene, SceneObject& parent, const char* name, const char* text, float size,
                    Vec2 anchor, Vec2 position) {
    auto& object = scene.CreateObject(name, &parent);
    Place(object, anchor, position, {900, size * 1.4f});
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.outlineColor = Color{0.15f, 0.1f, 0.3f, 1};
    label.outlineDistance = 3.0f;
    label.alignment = engine::TextAlignment::MiddleCenter;
    label.raycastTarget = false;  // labels never catch taps meant for what lies under them
    return label;
}

// A picture that never catches taps (a null sprite: a plain rectangle in the image's colour).
inline SceneObject& Picture(engine::Scene& scene, SceneObject& parent, const char* name,
                            std::shared_ptr<engine::Sprite> sprite, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& object = scene.CreateObject(name, &parent);
    Place(object, anchor, position, size);
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = false;
    return object;
}

// A bar or ring that fills by `fillAmount`, stretched over `parent` (the meter behind it), in
// `color`, starting at `amount`; it never catches taps.
inline engine::Image& FilledImage(engine::Scene& scene, SceneObject& parent, const char* name, Color color,
                                  engine::FillMethod method, float amount = 0.0f) {
    auto& object = scene.CreateObject(name, &parent);
    object.AddComponent<engine::UIRect>().Stretch();
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.type = engine::ImageType::Filled;
    image.fillMethod = method;
    image.set_fillAmount(amount);
    image.raycastTarget = false;
    return image;
}

// A button in `color` whose press calls `target.*press()`.
template <class T>
SceneObject& TapButton(engine::Scene& scene, SceneObject& parent, const char* name, T& target, void (T::*press)(),
                       Vec2 anchor, Vec2 position, Vec2 size, Color color) {
    auto& object = scene.CreateObject(name, &parent);
    Place(object, anchor, position, size);
    object.AddComponent<engine::Image>().color = color;
    object.AddComponent<engine::Button>().AddListener<T>(target, [press](T& t) { (t.*press)(); });
    return object;
}

// An animator playing `controller` from the game's animations (a missing one is reported).
inline engine::Animator& Animate(SceneObject& object, const GameAssets& assets, const char* controller) {
    kit::Animations animations(assets);
    return kit::Animate(object, animations, controller);
}

}  // namespace hud
