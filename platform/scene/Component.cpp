/*
 * Switches a behaviour on and off in its scene and passes its sequence and service requests to the
 * engine, which is reached through that scene. Sequences start only on an active, enabled host in
 * a live scene, while stopping needs just a scene.
 */
#include "platform/scene/Component.h"

#include <string>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    // attached() is tested before gameObject(), which dereferences the owner pointer.
    return enabled_ && !IsDestroyed() && attached() && gameObject().activeInHierarchy();
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the scene is told, so a nested call with the same value returns at once.
    enabled_ = value;
    Scene* s = scene();
    if (s == nullptr || !s->IsLive() || !awoken_) return;
    if (value)
        s->WakeBehaviour(*this);
    else
        s->SleepBehaviour(*this);
}

SequenceId Behaviour::StartSequence(Sequence sequence) {
    if (!isActiveAndEnabled() || scene() == nullptr || !scene()->IsLive()) {
        LogWarning("sequence", std::string("a sequence was not started: its host ") + std::string(TypeName()) +
                                   " on '" + (attached() ? gameObject().name() : std::string("no object")) +
                                   "' is not active");
        return 0;
    }
    return engine().scheduler().Start(*this, std::move(sequence));
}

void Behaviour::StopSequence(SequenceId id) {
    // Id 0 is what a refused StartSequence returns, so stopping it does nothing.
    if (id != 0 && scene() != nullptr) engine().scheduler().Stop(id);
}

void Behaviour::StopAllSequences() {
    if (scene() != nullptr) engine().scheduler().StopAll(*this);
}

// Needs a non-null scene(), so a template cannot use this or the accessors below.
Engine& Behaviour::engine() const { return scene()->engine(); }
Input& Behaviour::input() const { return engine().input(); }
const Time& Behaviour::time() const { return engine().time(); }
Random& Behaviour::random() const { return engine().random(); }
PreferenceStore& Behaviour::prefs() const { return engine().prefs(); }
Haptics& Behaviour::haptics() const { return engine().haptics(); }
OVManager& Behaviour::publisher() const { return engine().publisher(); }
SceneManager& Behaviour::scenes() const { return engine().scenes(); }

}  // namespace engine
