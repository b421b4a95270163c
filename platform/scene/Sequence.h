// Sequences: resumable routines run by the engine's per-frame scheduler, written as C++20
// coroutines.
//
//   engine::Sequence Blink(SceneObject& lamp) {
//       for (int i = 0; i < 3; ++i) {
//           lamp.SetActive(false);
//           co_await engine::WaitSeconds(0.5f);
//           lamp.SetActive(true);
//           co_await engine::NextFrame();
//       }
//   }
//   host.StartSequence(Blink(lamp));
//
// Rules
// - A function returning `Sequence` does nothing until a behaviour starts it. Starting runs its
//   steps at once, up to its first wait, before the start call returns.
// - Waits: `WaitSeconds(s)` resumes in the first frame whose game time has reached the wait's start
//   plus s (scaled game time; never in the frame it was asked, so 0 means the next frame);
//   `NextFrame()` resumes in the next frame; `EndOfFrame()` resumes after this frame is rendered.
// - A sequence ends when its steps end, when it is stopped, or when its host is disabled or
//   removed. Its frame is destroyed then (locals run their destructors), even while suspended; a
//   sequence that stops itself, or disables its own host, is destroyed as soon as it next waits.
// - Game code has no exceptions; an exception escaping a sequence ends the program.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;
class Scheduler;

using SequenceId = uint64_t;

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame };

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;     // game time, for Seconds
        uint64_t waitFrame = 0;    // the frame in which the wait was asked
        uint64_t waitSerial = 0;   // orders waits asked during one pass

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Waits. Each is used as `co_await engine::WaitSeconds(1.5f);`.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Runs the sequences of one engine. Owned by the engine; game code reaches it through
// Behaviour::StartSequence and friends.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceId Start(Behaviour& host, Sequence sequence);
    void Stop(SequenceId id);
    void StopAll(const Behaviour& host);
    void StopEverything();

    // The frame's clock, set by the engine before the passes.
    void SetClock(double gameTime, uint64_t frame) {
        gameTime_ = gameTime;
        frame_ = frame;
    }
    double GameTime() const { return gameTime_; }
    uint64_t Frame() const { return frame_; }
    uint64_t NextSerial() { return ++serial_; }

    // Resumes sequences waiting for the next frame or whose time is due.
    void ResumeFrameWaits();
    // Resumes sequences waiting for the end of this frame.
    void ResumeEndOfFrameWaits();

    size_t ActiveCount() const;
    bool IsRunning(SequenceId id) const;

private:
    struct Entry {
        Sequence::Handle handle;
        Behaviour* host;
        SequenceId id;
        bool running = false;
        bool stopped = false;
    };

    void Resume(size_t index);
    void Finish(Entry& entry);
    void Compact();

    std::vector<Entry> entries_;
    SequenceId nextId_ = 1;
    double gameTime_ = 0.0;
    uint64_t frame_ = 0;
    uint64_t serial_ = 0;
    int passDepth_ = 0;  // while > 0, entries are not erased
};

}  // namespace engine
