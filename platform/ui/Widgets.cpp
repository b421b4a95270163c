#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

constexpr const char* kModule = "ui";

// The point where a ray from the rect's centre at `degrees` (counter-clockwise from +x) leaves the
// unit rect.
Vec2 EdgePoint(float degrees) {
    const Vec2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
    const float reach = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f) + d * (0.5f / reach);
}

std::vector<Vec2> RadialFan(float amount, int origin, bool clockwise) {
    static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[origin >= 0 && origin < 4 ? origin : 0];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    std::vector<Vec2> fan{Vec2(0.5f), EdgePoint(start)};
    // The corners (at 45 + 90k degrees) that the sweep passes, in sweep order.
    const float firstCorner = Repeat((45.0f - start) * dir, 90.0f);
    for (float off = firstCorner == 0.0f ? 90.0f : firstCorner; off < sweep; off += 90.0f)
        fan.push_back(EdgePoint(start + dir * off));
    fan.push_back(EdgePoint(start + dir * sweep));
    return fan;
}

bool IsNumber(float v, const char* what, const Component& widget) {
    if (std::isfinite(v)) return true;
    LogWarning(kModule, std::string(what) + " of '" + widget.gameObject().name() + "' must be a finite number; ignored");
    return false;
}

// Calls the listeners there were when the call began, in order. A listener may add or remove
// listeners: those added wait for the next call, and each call is held while it runs. Nothing is
// copied but shared pointers, so a drag that notifies every frame does not touch the heap.
template <class L, class F>
void CallListeners(const std::vector<L>& listeners, F&& invoke) {
    const size_t count = listeners.size();
    for (size_t i = 0; i < count && i < listeners.size(); ++i) {
        const auto call = listeners[i].call;
        if (Object* target = listeners[i].target.GetObject()) invoke(*call, *target);
    }
}

}  // namespace

// ---- Text ------------------------------------------------------------------------------------

std::vector<TextRun> Text::Runs() const {
    if (richText) return ParseTextRuns(text, color, fontSize);
    if (text.empty()) return {};
    return {TextRun{text, color, fontSize, false, false}};
}

// ---- Image -----------------------------------------------------------------------------------

void Image::set_fillAmount(float amount) {
    if (!IsNumber(amount, "the fill amount", *this)) return;
    fillAmount_ = Clamp01(amount);
}

std::vector<Vec2> Image::FilledFan() const {
    const float f = type == ImageType::Filled ? fillAmount_ : 1.0f;
    if (f <= 0.0f) return {};
    Vec2 lo(0.0f), hi(1.0f);
    const bool far = fillOrigin == 1;  // right or top
    switch (type == ImageType::Filled && f < 1.0f ? fillMethod : FillMethod::Horizontal) {
        case FillMethod::Horizontal: (far ? lo.x : hi.x) = far ? 1.0f - f : f; break;
        case FillMethod::Vertical: (far ? lo.y : hi.y) = far ? 1.0f - f : f; break;
        case FillMethod::Radial360: return RadialFan(f, fillOrigin, fillClockwise);
    }
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

// ---- Button ----------------------------------------------------------------------------------

bool Button::Press() {
    if (!interactable || !gameObject().activeInHierarchy()) return false;
    // Kept alive while its listeners run, in case one of them removes it at once.
    const auto keep = weak_from_this().lock();
    CallListeners(listeners_, [](const Call& call, Object& target) { call(target); });
    return true;
}

// ---- Slider ----------------------------------------------------------------------------------

float Slider::normalizedValue() const { return InverseLerp(min_, max_, value_); }

float Slider::Constrain(float v) const {
    v = Clamp(v, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? RoundHalfToEvenF(v) : v;
}

void Slider::set_value(float v) {
    if (IsNumber(v, "the slider value", *this)) Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    if (IsNumber(v, "the slider value", *this)) Set(v, false);
}

void Slider::set_normalizedValue(float t) {
    if (IsNumber(t, "the slider's normalized value", *this)) Set(LerpUnclamped(min_, max_, Clamp01(t)), true);
}

void Slider::set_minValue(float v) {
    if (!IsNumber(v, "the slider minimum", *this) || v == min_) return;
    min_ = v;
    Set(value_, true);
}

void Slider::set_maxValue(float v) {
    if (!IsNumber(v, "the slider maximum", *this) || v == max_) return;
    max_ = v;
    Set(value_, true);
}

void Slider::set_wholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::Set(float v, bool notify) {
    const float next = Constrain(v);
    const bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (!changed || !notify) return;
    // A listener may set the slider again (a new minimum, say); a listener that keeps doing so
    // would never end.
    if (notifying_ >= 8) {
        LogWarning(kModule, "slider '" + gameObject().name() + "': listeners keep changing its value; stopped");
        return;
    }
    const auto keep = weak_from_this().lock();  // as in Button::Press
    ++notifying_;
    const float reported = value_;
    CallListeners(listeners_, [reported](const Call& call, Object& target) { call(target, reported); });
    --notifying_;
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (UIRect* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (UIRect* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

}  // namespace engine
