// The package's lists of live components (paintables for ray hits, mask shapes for strokes).
//
// Components add themselves when they become active and enabled and remove themselves when they
// stop; each entry also keeps a weak reference, so a component removed without the callback is
// skipped and dropped. Main thread only, like every scene callback.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/scene/Object.h"

namespace engine {
class Scene;
}

namespace engine::detail {

template <class T>
class Registry {
public:
    void Add(T& item) {
        Remove(item);
        items_.push_back({&item, item.weak_from_this()});
    }
    void Remove(const T& item) {
        items_.erase(std::remove_if(items_.begin(), items_.end(),
                                    [&](const Entry& e) { return e.item == &item || e.life.expired(); }),
                     items_.end());
    }
    // Calls visit(T&) for every live entry in `scene`.
    template <class F>
    void ForEach(const Scene* scene, F&& visit) const {
        for (const Entry& e : items_)
            if (!e.life.expired() && !e.item->IsDestroyed() && e.item->scene() == scene) visit(*e.item);
    }

private:
    struct Entry {
        T* item;
        std::weak_ptr<Object> life;
    };
    std::vector<Entry> items_;
};

}  // namespace engine::detail
