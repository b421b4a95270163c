// The animator: runs a controller's state machine on its object and writes the current state's
// clip onto the object and its descendants every frame.
//
// Each frame (Update, with the scaled frame time): the state's time advances by
// deltaTime x speed x the state's speed; the clip's events passed over fire; the transitions are
// looked at (at most one is taken a frame); the clip is sampled and written. A state entered
// during a frame (Play, a transition, the default state on the first frame) shows its pose at its
// start in that frame and advances from the next one, so what a frame shows does not hang on the
// order in which behaviours update. Play from outside a frame counts as the last frame begun. A
// non-looping clip holds its last values after its end, while the normalized time goes on past 1.
//
// A disabled animator (or one on an inactive object) neither advances nor writes, so its targets
// keep their look; it keeps its state and parameters and goes on from them when enabled again.
// Parameters can be set and states played while it is disabled.
//
// Targets: curve paths are resolved when a state is entered; a target missing then is skipped
// until the state is entered again. Only the properties the current clip animates are written.
// Material curves write the renderer's own instance of the material (Renderer::material), never
// the shared one.
//
// Events: a clip event calls the handler registered under its function name with this animator
// and the event. A handler may play states, set parameters, disable the animator or remove
// objects (removals are deferred); when it leaves the state, the frame's later events of that
// state are dropped.
//
// Faults change nothing and log one line per name per animator: a state, parameter, clip or
// layer that the controller lacks, a parameter of another type, a missing target, an event with
// no handler, no controller at all. The animator has one layer: 0 (or -1, "any layer").
//
// A copy (template spawn) shares the controller and the handlers and starts afresh: the default
// state, default parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;
class Renderer;
class Text;

class Animator final : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    using EventHandler = std::function<void(Animator&, const AnimationEvent&)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    Animator(const Animator& other);

    // Multiplies every state's speed; below 0 counts as 0.
    float speed = 1.0f;

    // Starts over with `controller`: its default state (entered on the next frame or Play) and its
    // parameters' defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Enters the state at once, from `normalizedTime` of its length, even if it is the current
    // state, and writes its pose when the animator is active and enabled. With kContinue the
    // current state goes on from where it is (another state starts from its beginning), for
    // callers that play the same state every frame.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    static constexpr float kContinue = -std::numeric_limits<float>::infinity();

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    // A bool's value, or whether a trigger is set; false for a fault.
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // The current state (the default one before the first frame); empty without a controller.
    const std::string& currentStateName() const;
    bool IsPlaying(std::string_view stateName) const;
    // Time in the state over its length, counting loops (1.5: halfway through the second pass).
    float normalizedTime() const;

    // The clips of the controller's states, each once.
    std::vector<const AnimationClip*> animationClips() const;
    // The controller's clip of that name, or null (no log: asking is not a fault).
    const AnimationClip* FindClip(std::string_view clipName) const;
    // Its length in seconds; 0 (and one log line) when the controller has no such clip.
    float GetClipLength(std::string_view clipName) const;

    // Registers the handler for events naming `function`; an empty handler removes it.
    void SetEventHandler(const std::string& function, EventHandler handler);

    void Update() override;

private:
    struct Binding {
        const AnimationCurve* curve = nullptr;
        Handle<SceneObject> object;
        Handle<Renderer> renderer;  // material curves
        Handle<Text> text;          // text curves
    };
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    const AnimatorState* CurrentState() const;
    void EnsureState();
    void Enter(int state, float normalizedTime);
    uint64_t CurrentFrame() const;
    bool CanWrite() const;
    void ResetParameters();

    bool FireEvents(double from, double to);
    bool Dispatch(const AnimationEvent& event);
    bool TakeTransition();
    bool ConditionsHold(const AnimatorTransition& transition) const;

    void Bind();
    SceneObject* ResolvePath(const std::string& path) const;
    void BindComponents(Binding& binding, SceneObject& target);
    float ClipTime() const;
    // False when a write may have removed this animator (showing or hiding runs callbacks).
    bool ApplyPose();
    bool Write(const Binding& binding, SceneObject& target, const float* value);

    // Index of the parameter, or -1 after logging why it cannot be used as `type`.
    int ParameterIndex(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool = false) const;
    void LogOnce(const std::string& key, const std::string& message) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, EventHandler, std::less<>> handlers_;
    std::vector<ParameterValue> values_;
    int state_ = -1;
    double time_ = 0.0;  // seconds in the state, counting loops
    bool eventsFromStart_ = true;  // the first advance in a state also fires events at its start time
    uint64_t enteredFrame_ = 0;
    uint64_t generation_ = 0;  // counts state entries and controller changes
    std::vector<Binding> bindings_;
    mutable std::unordered_set<std::string> logged_;
};

}  // namespace engine
