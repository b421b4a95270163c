// An event list of the interface: listeners that a widget or a behaviour calls in order when its
// event happens. Each listener names its target through a handle, so a copied object calls the
// copy of its target, and a target that was removed is skipped.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Object.h"

namespace engine {

class EventList {
public:
    template <class T>
    void AddListener(T& target, std::function<void(T&)> call) {
        listeners_.push_back({Handle<Object>(static_cast<Object*>(&target)),
                              std::make_shared<const Call>([call = std::move(call)](Object& o) { call(static_cast<T&>(o)); })});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // Calls every listener whose target is still there, in the order they were added.
    void Invoke() const {
        const auto listeners = listeners_;  // a listener may add or remove listeners
        for (const Listener& l : listeners)
            if (Object* target = l.target.Get()) (*l.call)(*target);
    }

private:
    using Call = std::function<void(Object&)>;
    struct Listener {
        Handle<Object> target;
        std::shared_ptr<const Call> call;
    };
    std::vector<Listener> listeners_;
};

}  // namespace engine
