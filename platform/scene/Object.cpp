/*
 * Clone maps form a per-thread stack: a nested copy notes handles in its own map, and destroying
 * that map makes the outer one current again.
 */
#include "platform/scene/Object.h"

namespace engine {
namespace {
thread_local CloneMap* g_current = nullptr;
}

CloneMap::CloneMap() : previous_(g_current) { g_current = this; }
CloneMap::~CloneMap() { g_current = previous_; }

CloneMap* CloneMap::Current() { return g_current; }

void CloneMap::Add(const Object* original, std::shared_ptr<Object> copy) { copies_[original] = std::move(copy); }

void CloneMap::RemapHandles() {
    for (HandleBase* handle : noted_) {
        auto it = copies_.find(handle->RawTarget());
        // A handle to something outside the copied tree keeps its target.
        if (it != copies_.end()) handle->Reset(it->second.get());
    }
    noted_.clear();
}

}  // namespace engine
