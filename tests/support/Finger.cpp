/*
 * Turns finger actions into queued pointer events, steps the game so that it sees them, and keeps
 * a replay line for each action. Press, MoveTo and Release share the last point and spend one
 * frame each. DragTo lends WatchedDrag two callbacks, one that projects a world point to the
 * screen and one that moves the finger, so the moves it makes are recorded too.
 */
#include "support/Finger.h"

#include "app/validator/WatchedDrag.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"

namespace testing_support {

namespace {

std::string Pointer(const char* kind, engine::Vec2 at) {
    return std::string("\"pointer\":\"") + kind + "\",\"x\":" + std::to_string(std::lround(at.x)) +
           ",\"y\":" + std::to_string(std::lround(at.y));
}

}  // namespace

void Finger::Record(const std::string& event) {
    // Callers record before they queue and step, which makes this number right: at frameCount 41
    // the line says 42.
    const uint64_t frame = world_.engine().time().frameCount + 1;  // the event is seen in the next frame
    recorded_.push_back("{\"frame\":" + std::to_string(frame) + "," + event + "}");
}

void Finger::Click(const std::string& button) {
    Record("\"click\":\"" + button + "\"");
    world_.Click(button);
}

void Finger::Press(engine::Vec2 screen) {
    // The replay line holds whole pixels, so the press is made at whole pixels too.
    at_ = glm::round(screen);
    screen = at_;
    Record(Pointer("down", screen));
    down_ = true;
    world_.engine().input().QueuePointer(engine::PointerEvent::Down, screen);
    world_.Step();
}

void Finger::MoveTo(engine::Vec2 screen) {
    at_ = screen;
    Record(Pointer("move", screen));
    world_.engine().input().QueuePointer(engine::PointerEvent::Move, screen);
    world_.Step();
}

void Finger::Release() {
    down_ = false;
    Record(Pointer("up", at_));
    world_.engine().input().QueuePointer(engine::PointerEvent::Up, at_);
    world_.Step();
}

void Finger::Tap(engine::Vec2 screen) {
    Press(screen);
    Release();
}

engine::Vec2 Finger::ScreenOf(const engine::Vec3& world) const {
    engine::Camera* camera = engine::Camera::main(world_.scene());
    if (camera == nullptr) return {0.0f, 0.0f};
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool Finger::DragTo(engine::SceneObject& object, engine::Vec2 targetXY, float tolerance, int maxFrames, float maxStep) {
    // A finger already down keeps its grip, so several drags can follow one press.
    if (!down_) Press(ScreenOf(object.transform().position()));
    return validator::DragWatching(object.transform(), {targetXY, tolerance, maxFrames, maxStep}, at_,
                                   [this](const engine::Vec3& world) { return ScreenOf(world); },
                                   [this](engine::Vec2 screen) { MoveTo(screen); });
}

}  // namespace testing_support
