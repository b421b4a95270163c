/*
 * Drives coroutines from the frame loop: a started sequence is stored as an entry, run to its
 * first wait, then resumed by the pass that matches that wait. Each wait writes its kind, frame
 * and serial into the promise, where the passes read them to decide what is due. Stopping a
 * sequence that is on the call stack only flags it; its frame is destroyed once control is back in
 * Resume.
 */
#include "platform/scene/Sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() noexcept {
    LogError("sequence", "an exception escaped a sequence; game code has no exceptions");
    std::terminate();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

namespace {
// The promise must already hold its scheduler, which Start sets before the first resume. The new
// serial is higher than the one a running pass noted at its start, so that pass leaves this wait
// alone.
void MarkWait(Sequence::Handle h, WaitKind kind) {
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = p.scheduler->Frame();
    p.waitSerial = p.scheduler->NextSerial();
}
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    MarkWait(h, WaitKind::Seconds);
    h.promise().resumeAt = h.promise().scheduler->GameTime() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept { MarkWait(h, WaitKind::NextFrame); }

void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept { MarkWait(h, WaitKind::EndOfFrame); }

Scheduler::~Scheduler() { StopEverything(); }

SequenceId Scheduler::Start(Behaviour& host, Sequence sequence) {
    // An empty sequence gives id 0, which no entry has, since ids count up from 1.
    if (!sequence.Valid()) return 0;
    Sequence::Handle h = sequence.Release();
    h.promise().scheduler = this;
    SequenceId id = nextId_++;
    entries_.push_back(Entry{h, &host, id});
    // The start rule: run at once, up to the first wait.
    ++passDepth_;
    // The raised depth stops a Stop call inside the sequence from erasing entries, so this index
    // stays right.
    Resume(entries_.size() - 1);
    --passDepth_;
    Compact();
    return id;
}

void Scheduler::Resume(size_t index) {
    Entry* entry = &entries_[index];
    if (entry->stopped || entry->handle.done()) return;
    entry->handle.promise().wait = WaitKind::None;
    entry->running = true;
    Sequence::Handle h = entry->handle;
    h.resume();
    // The vector may have grown while the sequence ran (it may have started others).
    entry = &entries_[index];
    entry->running = false;
    if (entry->stopped || h.done()) Finish(*entry);
}

void Scheduler::Finish(Entry& entry) {
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    entry.stopped = true;
}

void Scheduler::Stop(SequenceId id) {
    for (auto& entry : entries_) {
        if (entry.id != id || entry.stopped) continue;
        entry.stopped = true;
        // Destroying a coroutine that is not suspended is undefined, so a running one is left for
        // Resume to finish.
        if (!entry.running) Finish(entry);
    }
    Compact();
}

void Scheduler::StopAll(const Behaviour& host) {
    bool any = false;
    for (auto& entry : entries_) {
        if (entry.host != &host || entry.stopped) continue;
        entry.stopped = true;
        any = true;
        if (!entry.running) Finish(entry);
    }
    if (any) Compact();
}

void Scheduler::StopEverything() {
    for (auto& entry : entries_) {
        entry.stopped = true;
        if (!entry.running) Finish(entry);
    }
    Compact();
}

void Scheduler::ResumeFrameWaits() {
    ++passDepth_;
    const uint64_t passSerial = serial_;
    // Walk by index: sequences started during the pass are appended and wait for a later pass.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.stopped) continue;
        const auto& p = entry.handle.promise();
        // A wait asked in frame 7 is passed over while frame_ is 7 and can first resume in frame
        // 8.
        if (p.waitSerial > passSerial || p.waitFrame >= frame_) continue;
        bool due = p.wait == WaitKind::NextFrame || (p.wait == WaitKind::Seconds && gameTime_ >= p.resumeAt);
        if (due) Resume(i);
    }
    --passDepth_;
    Compact();
}

void Scheduler::ResumeEndOfFrameWaits() {
    ++passDepth_;
    const uint64_t passSerial = serial_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.stopped) continue;
        const auto& p = entry.handle.promise();
        // There is no frame test: a wait asked earlier in this frame is due now. The serial keeps
        // out sequences started during the pass, which the walk would otherwise reach at its end.
        if (p.wait == WaitKind::EndOfFrame && p.waitSerial <= passSerial) Resume(i);
    }
    --passDepth_;
    Compact();
}

void Scheduler::Compact() {
    // Erasing shifts later entries down, so a walk by index would skip some and Resume would
    // update the wrong one.
    if (passDepth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
}

size_t Scheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool Scheduler::IsRunning(SequenceId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id && !e.stopped; });
}

}  // namespace engine
