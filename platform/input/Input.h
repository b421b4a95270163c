// Input: the primary pointer, keys, and presses of on-screen buttons.
//
// The window (mouse and touch) or the headless runner (a replay) queues events; at the start of
// each frame the engine samples the queue into this frame's state. Pointer positions are screen
// pixels with the origin at the bottom left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class Key : uint8_t {
    F1, F2, F11, F12, Escape, A, C, D, V, X, Keypad1, Keypad2, Keypad3, Space, Count
};

// "F2" -> Key::F2; nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class PointerEvent : uint8_t { Down, Move, Up };

class Input {
public:
    // Queuing, from the window or the replay.
    void QueuePointer(PointerEvent kind, Vec2 position);
    void QueueKey(Key key);
    // A press on the on-screen button whose object has this name.
    void QueueClick(std::string objectName);

    // Applies the queue: called by the engine once at the start of each frame.
    void BeginFrame();

    // What is queued for the next frame, in queuing order: a session recorder reads it just
    // before the frame that will see it.
    struct Queued {
        enum class Kind : uint8_t { Pointer, Key } kind;
        PointerEvent pointer;
        Vec2 position;
        Key key;
    };
    const std::vector<Queued>& queued() const { return queue_; }
    const std::vector<std::string>& queuedClicks() const { return queuedClicks_; }

    bool PointerDown() const { return pointerDown_; }  // pressed this frame
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerUp() const { return pointerUp_; }      // released this frame
    Vec2 PointerPosition() const { return pointerPosition_; }
    bool KeyDown(Key key) const { return keysDown_[static_cast<size_t>(key)]; }
    // Button presses of this frame, by object name, in order.
    const std::vector<std::string>& Clicks() const { return clicks_; }

private:
    std::vector<Queued> queue_;
    std::vector<std::string> queuedClicks_;
    std::vector<std::string> clicks_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_{0.0f};
    bool keysDown_[static_cast<size_t>(Key::Count)] = {};
};

}  // namespace engine
