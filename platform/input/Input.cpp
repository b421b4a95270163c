/*
 * Collects events between frames and turns them into one frame's state. The Queue functions only
 * append; BeginFrame replays the events in order, rebuilds the per-frame flags and empties the
 * queues. The pointer's position and held state carry over from frame to frame.
 */
#include "platform/input/Input.h"

#include <array>

namespace engine {
namespace {
// Indexed by the value of Key, so the names must keep the enum's order.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "F1", "F2", "F11", "F12", "Escape", "A", "C", "D", "V", "X", "Keypad1", "Keypad2", "Keypad3", "Space"};
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

// Key::Count has no name: at() throws std::out_of_range for it.
std::string_view KeyName(Key key) { return kKeyNames.at(static_cast<size_t>(key)); }

void Input::QueuePointer(PointerEvent kind, Vec2 position) {
    queue_.push_back({Queued::Kind::Pointer, kind, position, Key::Count});
}

void Input::QueueKey(Key key) { queue_.push_back({Queued::Kind::Key, PointerEvent::Move, {}, key}); }

void Input::QueueClick(std::string objectName) { queuedClicks_.push_back(std::move(objectName)); }

void Input::BeginFrame() {
    pointerDown_ = pointerUp_ = false;
    for (bool& k : keysDown_) k = false;
    for (const Queued& e : queue_) {
        if (e.kind == Queued::Kind::Key) {
            keysDown_[static_cast<size_t>(e.key)] = true;
            continue;
        }
        pointerPosition_ = e.position;
        // A Down while held, or an Up while not held, only moves the pointer. A press and release
        // queued for the same frame set both flags and leave the pointer not held.
        if (e.pointer == PointerEvent::Down && !pointerHeld_) {
            pointerDown_ = true;
            pointerHeld_ = true;
        } else if (e.pointer == PointerEvent::Up && pointerHeld_) {
            pointerUp_ = true;
            pointerHeld_ = false;
        }
    }
    queue_.clear();
    // After the swap the queue holds the previous frame's clicks, so it must be cleared or they
    // would be delivered again.
    clicks_.swap(queuedClicks_);
    queuedClicks_.clear();
}

}  // namespace engine
