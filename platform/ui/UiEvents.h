// The UI pass: the pointer on the interface, button clicks of a replay, hit testing, and the
// widgets in drawing order for the renderer.
//
// Pointer. Once a frame (RunUiEvents, after the physics steps and before Start) the pass reads the
// engine's pointer. Going down over a widget presses the nearest button or slider on the hit
// object or above it: a button that is not interactable ignores the press; a button is clicked
// when the pointer comes up over it again while it is still interactable and showing; a slider
// follows the pointer along its rect's x until the pointer comes up. The UI does not take the
// pointer away from the game: behaviours reading Input see every press, over a widget or not.
// Going down over a widget also calls OnPointerDown on the behaviours that override it on the
// nearest object at or above the hit widget, within its canvas (after the buttons and sliders
// took the press).
//
// Drawing order. Canvases by sort order; within a canvas, a parent before its children and
// earlier siblings before later ones. The topmost widget is the last drawn; it takes the pointer.
//
// Replay clicks. A click names a button's object. When a tap at the centre of that button's rect
// would reach it, the click becomes that tap: the pass queues a pointer down and up there, which
// the next frame samples like any tap, so the button is clicked in that frame and the game's own
// pointer readers see the tap. A button that a tap would not reach (not on a canvas, no hittable
// picture at its centre, covered there), and clicks that come several in one frame or while the
// pointer is held, are pressed at once, in order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Layout.h"

namespace engine {

class Scene;
class SceneObject;
class Input;
class Button;
class Image;
class Text;

// Lays the canvases out, runs the pointer over the widgets and handles this frame's clicks. Runs
// once a frame: a second call in the same frame does nothing.
void RunUiEvents(Scene& scene, Input& input);

// This frame's replay clicks, by button object name (RunUiEvents passes Input::Clicks()).
void HandleClicks(Scene& scene, Input& input, const std::vector<std::string>& objectNames);

// The topmost showing widget (a text or image that is a raycast target) under a screen pixel.
SceneObject* HitTest(const Scene& scene, Vec2 screenPixel);

// Presses the button on the first active object named `objectName` at once. Returns false (and
// logs one line) when there is none, or it would not take the press.
bool PressButton(Scene& scene, const std::string& objectName);
// A click as a tap would make it (see Replay clicks above). Returns false, with a log line, when
// there is no showing button of that name.
bool TapButton(Scene& scene, Input& input, const std::string& objectName);
// Where a tap on that button would land: the centre of its screen rect, when the button shows on
// a canvas and a tap there reaches it.
std::optional<Vec2> TapPoint(const Scene& scene, const Button& button);

// One widget to draw.
struct UiWidgetView {
    SceneObject* object = nullptr;
    const Image* image = nullptr;  // either may be null, not both
    const Text* text = nullptr;
    UiFrame frame;                 // local rect and local -> screen pixels
    Color tint = Color::White();   // the state tint of a button on the same object
    float pixelsPerUnit = 1.0f;    // screen pixels per reference pixel along the rect's x
    int sortOrder = 0;             // of its canvas
};

// Calls `draw` for every showing text and image, in drawing order. `draw` must not change the
// scene (it runs while the canvases are walked).
void ForEachWidget(const Scene& scene, const std::function<void(const UiWidgetView&)>& draw);

}  // namespace engine
