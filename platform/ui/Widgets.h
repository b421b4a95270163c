// Interface widgets on the screen-space canvas: texts, images, buttons and sliders.
//
// Widgets are components on scene objects under a Canvas (Layout.h places them); a panel is shown
// or hidden by switching its object on or off. Texts and images are what the pointer hits (when
// `raycastTarget`); a hit goes to the nearest button or slider on the hit object or above it, so a
// button's picture and its label both press it. Buttons and sliders call their listeners in order;
// listeners name their target through a handle, so a copied widget calls the copy of its target,
// and a removed target is skipped.
//
// Including this header gives the whole interface module: layout, rich text and the UI pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiEvents.h"

namespace engine {

class Scene;
class Sprite;  // platform/render/Sprite.h; held only by pointer here

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text final : public Component {
    ENGINE_COMPONENT(Text)
public:
    std::string text;  // as written, rich-text tags included
    Color color = Color::White();
    float fontSize = 60.0f;  // reference pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool richText = true;  // false: tags are shown as written
    Color outlineColor = Color::Black();
    float outlineDistance = 0.0f;  // reference pixels; 0 draws no outline
    bool raycastTarget = true;
    bool enabled = true;  // a disabled text is neither drawn nor hit

    // The text as it shows (tags removed when `richText`).
    std::string ShownText() const { return richText ? StripRichText(text) : text; }
    // The styled runs to draw.
    std::vector<TextRun> Runs() const;
};

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Where a fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
// 1 right, 2 top, 3 left. Other values read as 0.
enum FillOrigin : int { kFillLeft = 0, kFillRight = 1, kFillBottom = 0, kFillTop = 1 };
enum RadialOrigin : int { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

class Image final : public Component {
    ENGINE_COMPONENT(Image)
public:
    // Shared picture data; null draws a plain rectangle of `color`.
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;
    bool enabled = true;  // a disabled image is neither drawn nor hit

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a value that is not a number is refused with a log line.
    void set_fillAmount(float amount);

    // The part of the rect that shows, as a triangle fan (first point shared by every triangle) in
    // rect fractions (0..1 on each axis). The whole rect for a simple image or a full fill; empty
    // for a fill of 0.
    std::vector<Vec2> FilledFan() const;

private:
    float fillAmount_ = 1.0f;
};

class Button final : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    // Tints the renderer multiplies into the picture on the button's object.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class T>
    void AddListener(T& target, std::function<void(T&)> call) {
        listeners_.push_back({Handle<Object>(static_cast<Object*>(&target)),
                              std::make_shared<const Call>([call = std::move(call)](Object& o) { call(static_cast<T&>(o)); })});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // A press: calls the listeners when the button is interactable and showing. Returns whether
    // it was taken.
    bool Press();

    // Held down by the pointer, which is still over it.
    bool isPressed() const { return isPressed_; }
    Color CurrentTint() const { return !interactable ? disabledColor : (isPressed_ ? pressedColor : normalColor); }

private:
    friend struct UiPointer;
    using Call = std::function<void(Object&)>;
    // The call is shared and never changed, so copies of the button (and a pass over the
    // listeners) copy no closures.
    struct Listener {
        Handle<Object> target;
        std::shared_ptr<const Call> call;
    };
    std::vector<Listener> listeners_;
    bool isPressed_ = false;
};

class Slider final : public Component {
    ENGINE_COMPONENT(Slider)
public:
    bool interactable = true;
    // Moved with the value: the fill's right anchor and the handle's x anchors follow it.
    Handle<UIRect> fillRect;
    Handle<UIRect> handleRect;

    template <class T>
    void AddListener(T& target, std::function<void(T&, float)> call) {
        listeners_.push_back({Handle<Object>(static_cast<Object*>(&target)),
                              std::make_shared<const Call>(
                                  [call = std::move(call)](Object& o, float v) { call(static_cast<T&>(o), v); })});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Where the value lies between the minimum and the maximum, 0..1.
    float normalizedValue() const;

    // Each setter clamps the value to the range (rounding it when whole numbers are asked for)
    // and tells the listeners when the value changed. Values that are not numbers are refused
    // with a log line.
    void set_value(float v);
    void set_minValue(float v);
    void set_maxValue(float v);
    void set_wholeNumbers(bool whole);
    void set_normalizedValue(float t);
    // Sets the value (clamped) without telling the listeners.
    void SetValueWithoutNotify(float v);

private:
    using Call = std::function<void(Object&, float)>;
    struct Listener {
        Handle<Object> target;
        std::shared_ptr<const Call> call;
    };
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();

    std::vector<Listener> listeners_;
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool wholeNumbers_ = false;
    int notifying_ = 0;  // depth of listener calls under way, to stop a listener loop
};

}  // namespace engine
