/*
 * Turns a controller's states, transitions and parameters into values written on scene objects.
 * Entering a state sets its time and resolves its clip's curves into bindings; Update then
 * advances the time, fires events, writes the pose through those bindings and looks for a
 * transition. Event handlers and SetActive can call back into this same animator, so each entry or
 * controller change raises generation_, and the loops that call out compare it to learn that the
 * state they were working on is gone. Parameters are looked up by name but stored by index, in
 * step with the controller's own list.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace engine {
namespace {

// A tiny looping clip under a long frame would otherwise call its events thousands of times.
constexpr int64_t kMaxLoopsPerFrame = 16;

// Any index other than 0, 1 or 2 selects alpha, so the caller must keep the component range within
// four.
float& Channel(Color& c, int index) {
    switch (index) {
        case 0: return c.r;
        case 1: return c.g;
        case 2: return c.b;
        default: return c.a;
    }
}

// Samples are packed from zero while the target starts at firstComponent: a curve with
// firstComponent 1 and componentCount 1 puts value[0] into y and leaves x and z alone.
void Put(Vec3& v, const AnimationCurve& curve, const float* value) {
    for (int i = 0; i < curve.componentCount; ++i) v[curve.firstComponent + i] = value[i];
}

void Put(Color& c, const AnimationCurve& curve, const float* value) {
    for (int i = 0; i < curve.componentCount; ++i) Channel(c, curve.firstComponent + i) = value[i];
}

// True when the curve covers a whole three-part vector, so Write need not read the old value
// first.
bool Whole(const AnimationCurve& curve) { return curve.firstComponent == 0 && curve.componentCount >= 3; }

bool IsMaterialCurve(AnimatedProperty p) {
    return p == AnimatedProperty::MaterialFloat || p == AnimatedProperty::MaterialInt ||
           p == AnimatedProperty::MaterialColor || p == AnimatedProperty::MaterialBaseColor;
}

void WriteMaterial(Renderer& renderer, const AnimationCurve& curve, const float* value) {
    // The material is asked for at each write rather than kept in the binding, so a null result
    // only skips this write.
    const std::shared_ptr<Material> material = renderer.material(static_cast<size_t>(curve.materialIndex));
    if (!material) return;
    switch (curve.property) {
        case AnimatedProperty::MaterialFloat: material->SetFloat(curve.parameter, value[0]); break;
        // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3, where a plain
        // cast would give 2.
        case AnimatedProperty::MaterialInt: material->SetInt(curve.parameter, static_cast<int>(std::lround(value[0]))); break;
        case AnimatedProperty::MaterialBaseColor: Put(material->color, curve, value); break;
        case AnimatedProperty::MaterialColor: {
            // Read, change and write back, so channels the curve does not animate keep their
            // present value.
            Color c = material->GetColor(curve.parameter);
            Put(c, curve, value);
            material->SetColor(curve.parameter, c);
            break;
        }
        default: break;
    }
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Only the set-up is copied: bindings point at the original's objects and the copy resolves its
// own when it enters its first state.
Animator::Animator(const Animator& other)
    : Behaviour(other), speed(other.speed), controller_(other.controller_), handlers_(other.handlers_) {
    // The values are rebuilt from the controller's defaults, not taken from `other`; controller_
    // is already set by the initializer list, which this call depends on.
    ResetParameters();
}

// The bindings point into the old controller's clips, so they must go with it. Raising generation_
// stops an event or pose loop that is running further up the stack, and state_ at -1 makes the
// next Update enter the default state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    state_ = -1;
    time_ = 0.0;
    bindings_.clear();
    ++generation_;
    ResetParameters();
}

void Animator::ResetParameters() {
    // Keeps values_ the same length and order as controller_->parameters, since conditions and
    // setters use one index for both.
    values_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// ---- States -------------------------------------------------------------------------------------

const AnimatorState* Animator::CurrentState() const {
    // Before any state is entered this answers with the default state, so name queries work early.
    // Code that indexes by state_ itself must run after Enter.
    if (!controller_ || controller_->states.empty()) return nullptr;
    const int index = state_ >= 0 ? state_ : controller_->defaultState;
    return &controller_->states[static_cast<size_t>(index)];
}

void Animator::EnsureState() {
    if (state_ < 0 && controller_ && !controller_->states.empty()) Enter(controller_->defaultState, 0.0f);
}

// Needs a controller and a valid state index. A start that is negative, infinite or NaN becomes 0,
// which is how kContinue begins a different state at its start. Loops count: 1.5 in a state 2
// seconds long sets time_ to 3.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    const float start = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
    time_ = static_cast<double>(start) * controller_->states[static_cast<size_t>(state)].length();
    eventsFromStart_ = true;
    // Marks the frame so that an Update later in the same frame does not advance the new state.
    enteredFrame_ = CurrentFrame();
    ++generation_;
    // Comes last because Bind reads state_ to find the clip.
    Bind();
}

uint64_t Animator::CurrentFrame() const { return scene() ? engine().time().frameCount : 0; }

bool Animator::CanWrite() const { return scene() != nullptr && isActiveAndEnabled(); }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // The returns in this method hand back LogOnce's void result, so a faulty request leaves the
    // present state running.
    if (!controller_) return LogOnce("controller", "has no controller; Play(\"" + std::string(stateName) + "\") does nothing");
    if (layer != 0 && layer != -1)
        return LogOnce("layer:" + std::to_string(layer), "has one layer; layer " + std::to_string(layer) + " was asked for");
    const int index = controller_->FindState(stateName);
    if (index < 0) return LogOnce("state:" + std::string(stateName), "has no state named \"" + std::string(stateName) + "\"");
    // Negative infinity equals itself, so the comparison is exact. With no state entered yet
    // state_ is -1 and matches no found index, so the state is then entered even if it is the
    // default one.
    if (normalizedTime == kContinue && index == state_) return;
    Enter(index, normalizedTime);
    // When it cannot write, the state is still entered and bound, and a later Update shows the
    // pose.
    if (CanWrite()) ApplyPose();
}

const std::string& Animator::currentStateName() const {
    // Static, so the reference returned when there is no state stays valid after the call.
    static const std::string kNone;
    const AnimatorState* state = CurrentState();
    return state ? state->name : kNone;
}

bool Animator::IsPlaying(std::string_view stateName) const {
    return CurrentState() != nullptr && currentStateName() == stateName;
}

float Animator::normalizedTime() const {
    const AnimatorState* state = CurrentState();
    if (!state || state_ < 0) return 0.0f;
    const double length = state->length();
    // A state without length cannot be divided by: it reads 0 at its start and 1 once any time has
    // passed, so an exit time of up to 1 can still be met.
    if (length <= 0.0) return time_ > 0.0 ? 1.0f : 0.0f;
    return static_cast<float>(time_ / length);
}

// ---- The frame ----------------------------------------------------------------------------------

void Animator::Update() {
    EnsureState();
    const AnimatorState* state = CurrentState();
    if (!state) return;
    // Only the advance and the events are skipped in the entry frame; the pose and the transitions
    // below still run.
    if (enteredFrame_ != CurrentFrame()) {
        const double from = time_;
        time_ += static_cast<double>(time().deltaTime) * std::max(speed, 0.0f) * state->speed;
        // False can mean that this object no longer exists, so nothing here may touch a member
        // after it. The same holds for ApplyPose.
        if (!FireEvents(from, time_)) return;
    }
    // The state's pose at its new time is written even when it is left this frame, so a clip
    // that ends in a transition shows its last keys rather than the frame before them.
    if (!ApplyPose()) return;
    // The second write shows the new state's start in the same frame. Its own transitions wait for
    // the next Update, which keeps a ring of always-true transitions from spinning here.
    if (TakeTransition()) ApplyPose();
}

// Fires the events in the span after `from` up to and including `to`, so one lying exactly on a
// frame boundary fires once. With a looping clip of length 1, going from 0.9 to 2.1 walks passes 0
// to 2, and an event at 0.5 fires only for pass 1, at 1.5.
bool Animator::FireEvents(double from, double to) {
    const AnimatorState& state = controller_->states[static_cast<size_t>(state_)];
    const bool fromStart = eventsFromStart_;
    // Cleared before any handler runs: a handler that plays a state sets it again through Enter,
    // and clearing it afterwards would lose that state's events at its start time.
    eventsFromStart_ = false;
    if (!state.clip || state.clip->events.empty() || to < from) return true;
    // Held so that a handler that swaps the controller cannot free the events being walked.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const double length = state.clip->length;
    const bool loops = state.loops() && length > 0.0;
    const int64_t last = loops ? static_cast<int64_t>(std::floor(to / length)) : 0;
    // Drops the oldest passes of a long frame. With length 0.125 and a frame from 0 to 10, last is
    // 80 and first becomes 64, so 17 passes are walked, the current one included.
    const int64_t first = loops ? std::max(static_cast<int64_t>(std::floor(from / length)), last - kMaxLoopsPerFrame) : 0;
    for (int64_t pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& event : state.clip->events) {
            const double at = static_cast<double>(pass) * length + event.time;
            // Right after entry the start itself counts, otherwise an event at time 0 would be
            // missed on the first pass.
            const bool reached = fromStart ? at >= from : at > from;
            if (reached && at <= to && !Dispatch(event)) return false;
        }
    }
    return true;
}

// False when the handler left this state, switched the animator off or removed it.
bool Animator::Dispatch(const AnimationEvent& event) {
    const auto it = handlers_.find(event.function);
    // A missing handler does not stop the walk, so later events in the same frame still fire.
    if (it == handlers_.end()) {
        LogOnce("event:" + event.function, "has no handler for the event \"" + event.function + "\"");
        return true;
    }
    const EventHandler handler = it->second;  // a copy: the handler may replace itself
    const std::weak_ptr<Object> life = weak_from_this();
    // An animator that no shared_ptr owns has an expired weak pointer from the outset, so expiry
    // says nothing about its life; `owned` tells the two cases apart.
    const bool owned = !life.expired();
    const uint64_t generation = generation_;
    handler(*this, event);
    // Tested first and from locals alone, since generation_ and isActiveAndEnabled belong to an
    // object that may be gone.
    if (owned && life.expired()) return false;
    return generation == generation_ && isActiveAndEnabled();
}

bool Animator::TakeTransition() {
    const AnimatorController& c = *controller_;
    // "Any" transitions come first, then the current state's own, each in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : c.transitions) {
            const bool fromAny = t.from == AnimatorTransition::kAny;
            // The first pass takes only "any" transitions and the second only those leaving
            // state_, so an "any" transition wins even when it stands later in the file.
            if (pass == 0 ? !fromAny : t.from != state_) continue;
            // Without this, an "any" transition whose conditions stay true would restart its own
            // target each frame.
            if (fromAny && t.to == state_ && !t.toSelf) continue;
            // The normalized time counts loops, so once an exit time of 0.75 is passed it stays
            // met during later passes too.
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only by the transition taken; one that was blocked by another
            // condition or by its exit time leaves them set for a later frame.
            for (const AnimatorCondition& condition : t.conditions)
                if (c.parameters[static_cast<size_t>(condition.parameter)].type == AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(condition.parameter)].b = false;
            Enter(t.to, 0.0f);
            return true;
        }
    }
    return false;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    // Conditions are joined by "and", and a transition without any holds at once. Their parameter
    // indices address values_ and the controller's list alike.
    for (const AnimatorCondition& condition : transition.conditions) {
        const ParameterValue& v = values_[static_cast<size_t>(condition.parameter)];
        const bool isInt = controller_->parameters[static_cast<size_t>(condition.parameter)].type == AnimatorParameterType::Int;
        bool holds = false;
        switch (condition.mode) {
            case ConditionMode::IsSet: holds = v.b; break;
            case ConditionMode::IsUnset: holds = !v.b; break;
            // Both thresholds are strict, and an Int parameter is compared as integers rather than
            // through float.
            case ConditionMode::Greater: holds = isInt ? v.i > condition.intThreshold : v.f > condition.threshold; break;
            case ConditionMode::Less: holds = isInt ? v.i < condition.intThreshold : v.f < condition.threshold; break;
            case ConditionMode::Equals: holds = v.i == condition.intThreshold; break;
            case ConditionMode::NotEquals: holds = v.i != condition.intThreshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// ---- Targets and writing ------------------------------------------------------------------------

SceneObject* Animator::ResolvePath(const std::string& path) const {
    // Walks down one name per slash: for "arm/hand", start goes from 0 to 4 and then to 9, past
    // the end. An empty path skips the loop and gives the animator's own object. A name with no
    // match makes `object` null, which ends the walk.
    SceneObject* object = &gameObject();
    size_t start = 0;
    while (object && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view name(path.data() + start, end - start);
        SceneObject* next = nullptr;
        // The first living child with the name is taken for good; a later sibling of the same name
        // is not tried when the rest of the path fails.
        for (const auto& child : object->children())
            if (child->name() == name && !child->IsDestroyed()) {
                next = child.get();
                break;
            }
        object = next;
        start = end + 1;
    }
    return object;
}

void Animator::BindComponents(Binding& binding, SceneObject& target) {
    // A missing component is logged and leaves its handle empty; the binding is kept, and Write
    // then skips it.
    const AnimationCurve& curve = *binding.curve;
    const std::string where = curve.path.empty() ? "its own object" : "\"" + curve.path + "\"";
    if (IsMaterialCurve(curve.property)) {
        Renderer* renderer = target.GetComponent<Renderer>();
        // The cast turns a negative index into a huge one, so a single comparison refuses both
        // ends of the range.
        if (!renderer || static_cast<size_t>(curve.materialIndex) >= renderer->materialCount())
            LogOnce("material:" + curve.path + ":" + std::to_string(curve.materialIndex),
                    where + " has no renderer with a material " + std::to_string(curve.materialIndex));
        else
            binding.renderer = renderer;
    }
    if (curve.property == AnimatedProperty::TextColor || curve.property == AnimatedProperty::TextFontSize) {
        Text* text = target.GetComponent<Text>();
        if (!text) LogOnce("text:" + curve.path, where + " has no text widget");
        binding.text = text;
    }
}

void Animator::Bind() {
    // Done even when the new state has no clip, so the previous state's curves stop being written.
    bindings_.clear();
    const AnimatorState& state = controller_->states[static_cast<size_t>(state_)];
    if (!state.clip) return;
    for (const AnimationCurve& curve : state.clip->curves) {
        SceneObject* target = ResolvePath(curve.path);
        if (!target) {
            LogOnce("path:" + curve.path, "clip \"" + state.clip->name + "\" animates \"" + curve.path +
                                              "\", which is not among its descendants");
            continue;
        }
        Binding binding;
        // Points into the clip, which stays alive through controller_; bindings_ must therefore
        // never outlast the controller they were made from.
        binding.curve = &curve;
        binding.object = target;
        BindComponents(binding, *target);
        bindings_.push_back(std::move(binding));
    }
}

// Maps the ever-growing state time into the clip: 2.5 seconds in a looping state of length 1
// samples at 0.5, and in a non-looping one at 1. An exact multiple of the length wraps to 0.
float Animator::ClipTime() const {
    const AnimatorState& state = controller_->states[static_cast<size_t>(state_)];
    const double length = state.length();
    if (length <= 0.0) return 0.0f;
    if (state.loops()) return static_cast<float>(std::fmod(time_, length));
    return static_cast<float>(std::min(time_, length));
}

bool Animator::ApplyPose() {
    if (state_ < 0 || bindings_.empty()) return true;
    const float t = ClipTime();
    // If a write leads to another state being entered, bindings_ is rebuilt under this loop. The
    // generation check then ends it, so the old clip's remaining curves do not overwrite the new
    // pose.
    const uint64_t generation = generation_;
    // By index, and checked after each write: showing or hiding an object runs other behaviours'
    // callbacks, which may play another state here.
    for (size_t i = 0; i < bindings_.size() && generation == generation_; ++i) {
        SceneObject* target = bindings_[i].object.Get();
        // A target that is gone loses only its own curve; the others are still written.
        if (!target) continue;
        float value[4] = {0, 0, 0, 0};
        bindings_[i].curve->Sample(t, value);
        if (!Write(bindings_[i], *target, value)) return false;
    }
    return true;
}

// False when the write may have removed this animator (showing or hiding ran callbacks).
bool Animator::Write(const Binding& binding, SceneObject& target, const float* value) {
    const AnimationCurve& curve = *binding.curve;
    Transform& transform = target.transform();
    switch (curve.property) {
        case AnimatedProperty::LocalPosition: {
            // A curve for only some axes starts from the present position, so a y-only curve
            // leaves x and z to whatever else moves the object.
            Vec3 p = Whole(curve) ? Vec3(0.0f) : transform.localPosition();
            Put(p, curve, value);
            transform.set_localPosition(p);
            return true;
        }
        case AnimatedProperty::LocalEulerAngles: {
            Vec3 e = Whole(curve) ? Vec3(0.0f) : transform.localEulerAngles();
            Put(e, curve, value);
            transform.set_localEulerAngles(e);
            return true;
        }
        case AnimatedProperty::LocalScale: {
            Vec3 s = Whole(curve) ? Vec3(0.0f) : transform.localScale();
            Put(s, curve, value);
            transform.set_localScale(s);
            return true;
        }
        case AnimatedProperty::LocalRotation:
            // The fourth sampled value is passed first, ahead of the other three. Rotation is
            // written as a whole, so firstComponent and componentCount are not looked at here.
            transform.set_localRotation(Quat(value[3], value[0], value[1], value[2]));
            return true;
        case AnimatedProperty::Active: {
            // Samples are floats, so values between keys need a cut: 0.49 hides and 0.5 shows.
            const bool active = value[0] >= 0.5f;
            // Calling SetActive only on a change keeps its callbacks from running on each frame
            // the curve is sampled.
            if (target.activeSelf() == active) return true;
            const std::weak_ptr<Object> life = weak_from_this();
            const bool owned = !life.expired();
            target.SetActive(active);
            // Uses only locals, as SetActive's callbacks may have released this animator.
            return !(owned && life.expired());
        }
        case AnimatedProperty::TextColor:
            if (Text* text = binding.text.Get()) Put(text->color, curve, value);
            return true;
        case AnimatedProperty::TextFontSize:
            if (Text* text = binding.text.Get()) text->fontSize = value[0];
            return true;
        // Material curves end up here; they are the ones for which BindComponents fills in the
        // renderer.
        default:
            if (Renderer* renderer = binding.renderer.Get()) WriteMaterial(*renderer, curve, value);
            return true;
    }
}

// ---- Parameters ---------------------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool) const {
    // The gate for the parameter setters and getters: they touch values_ only with an index of 0
    // or more, so a faulty name changes nothing and getters fall back to false or zero.
    if (!controller_) {
        LogOnce("controller", "has no controller; parameter \"" + std::string(name) + "\" is ignored");
        return -1;
    }
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        LogOnce("parameter:" + std::string(name), "has no parameter named \"" + std::string(name) + "\"");
        return -1;
    }
    const AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(index)].type;
    // Types must match exactly, without conversion between Int and Float; the one exception lets
    // GetBool read a trigger.
    const bool fits = actual == type || (triggerReadsAsBool && actual == AnimatorParameterType::Trigger);
    if (!fits) {
        LogOnce("type:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                                 std::string(ParameterTypeName(actual)) + ", not a " +
                                                 std::string(ParameterTypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    // Stays set across frames until a transition that has it among its conditions is taken, or
    // until ResetTrigger.
    if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    // Uses the same field as triggers, yet naming a trigger here is a type fault, because only
    // GetBool asks for the exception.
    if (const int i = ParameterIndex(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool, /*triggerReadsAsBool=*/true);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = ParameterIndex(name, AnimatorParameterType::Int); i >= 0) values_[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

// ---- Clips and events ---------------------------------------------------------------------------

std::vector<const AnimationClip*> Animator::animationClips() const {
    return controller_ ? controller_->clips() : std::vector<const AnimationClip*>{};
}

const AnimationClip* Animator::FindClip(std::string_view clipName) const {
    return controller_ ? controller_->FindClip(clipName) : nullptr;
}

float Animator::GetClipLength(std::string_view clipName) const {
    // Unlike FindClip, a missing name is logged here, since the 0 returned could pass for a real
    // length.
    if (const AnimationClip* clip = FindClip(clipName)) return clip->length;
    LogOnce("clip:" + std::string(clipName), "has no clip named \"" + std::string(clipName) + "\"");
    return 0.0f;
}

void Animator::SetEventHandler(const std::string& function, EventHandler handler) {
    // An empty std::function must not be stored: Dispatch would find it and throw on calling it.
    if (handler)
        handlers_[function] = std::move(handler);
    else
        handlers_.erase(function);
}

void Animator::LogOnce(const std::string& key, const std::string& message) const {
    // The key's prefix separates kinds of fault, so a missing state and a missing clip of the same
    // name each get a line. The set outlives a controller change, while a copied animator starts
    // with an empty one.
    if (!logged_.insert(key).second) return;
    LogWarning("animation", "animator on '" + gameObject().name() + "': " + message);
}

}  // namespace engine
