/*
 * Runs a controller's state machines for one object and blends the resulting clips into its pose.
 * Public calls go through Ready, which lazily builds a Runtime holding parameter values and one
 * LayerRuntime per compiled layer, and rebuilds it when the controller or its revision changes.
 * Setters and Play or CrossFade only alter that runtime; Evaluate then moves time on, tries
 * transitions, mixes the pose and finally dispatches events. Indices of layers, states and
 * parameters are shared between the compiled data and the runtime, so both must come from the same
 * revision.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/CompiledController.h"
#include "platform/animation/PoseBuffer.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

// Sections: runtime · set-up · parameters · layers · states · the frame step

namespace Engine {

using AnimationDetail::ClipChannels;
using AnimationDetail::CompiledController;
using AnimationDetail::CompiledLayer;
using AnimationDetail::CompiledState;
using AnimationDetail::CompiledTransition;

// ---- runtime -------------------------------------------------------------------------------
namespace {

// One playing state of a layer, with `state` indexing the compiled layer's states and -1 meaning
// none. Times count whole loops, so 2.25 is a quarter into the third loop; previousTime is the
// value before the last step, and the span between the two decides which events and exit times
// were crossed.
struct Slot {
    int state = -1;
    double normalizedTime = 0.0;
    double previousTime = 0.0;
    bool fresh = true; // entered since the last step: events at the start time fire
};

// `next` has meaning only while `transitioning` is set, and `duration` is then above zero because
// StartTransition switches at once otherwise. `clips` and `children` run parallel to the compiled
// states; a state without a clip of its own has a null entry in `clips`.
struct LayerRuntime {
    Slot current, next;
    bool transitioning = false;
    double elapsed = 0.0, duration = 0.0; // seconds of the running transition
    float weight = 1.0f;
    std::vector<const ClipChannels*> clips;                 // per state
    std::vector<std::vector<const ClipChannels*>> children; // per state, per blend child
};

// The parameter's type decides which member counts; bools and triggers share `b`, which is why
// bool access also works on triggers.
struct ParameterValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
};

// NaN and negative infinity stand for "no time given"; an ordinary negative number is taken as a
// real time.
bool IsKeep(float t) { return std::isnan(t) || (std::isinf(t) && t < 0.0f); }

} // namespace

// `compiled` points into data owned by the controller, so it is used only after Ready has matched
// both source and revision. `values` follows the order of the compiled parameters.
struct Animator::Runtime {
    Ref<const AnimatorController> source;
    int revision = -1;
    const CompiledController* compiled = nullptr;
    std::vector<ParameterValue> values;
    std::vector<LayerRuntime> layers;
    std::vector<float> weights; // blend scratch, sized for the widest blend

    // The animator's own speed is left out here; Evaluate has already multiplied it into its time
    // step.
    float StateSpeed(const CompiledState& s) const {
        return s.speed * (s.speedParameter >= 0 ? values[s.speedParameter].f : 1.0f);
    }
    // Fills `weights` for a blend state; returns the state's length in seconds at speed 1.
    float StateLength(const CompiledState& s) {
        // A blend's length is the weighted mean of its children's: weights 0.25 and 0.75 on clips
        // of 1 s and 2 s give 1.75 s. `weights` is shared scratch, so a caller that needs the
        // weights must read them before the next call for another blend.
        if (s.IsBlend()) {
            float value = s.blendParameter >= 0 ? values[s.blendParameter].f : 0.0f;
            int n = static_cast<int>(s.children.size());
            AnimationDetail::LinearBlendWeights(s.thresholds.data(), n, value, weights.data());
            float len = 0.0f;
            for (int i = 0; i < n; ++i)
                if (const AnimationClip* c = s.children[i].clip.Get()) len += weights[i] * c->Length();
            // Evaluate divides by this length, so a blend whose children have no clips must not
            // yield zero.
            return std::max(len, AnimationClip::MIN_LENGTH);
        }
        if (const AnimationClip* c = s.clip.Get()) return c->Length();
        // A state without a clip counts as one second long, so its time still advances and its
        // exit times can still be reached.
        return 1.0f;
    }
    // A blend counts as looping only if each child has a clip and that clip loops; one missing or
    // non-looping child makes it false.
    bool StateLoops(const CompiledState& s) const {
        if (s.IsBlend())
            return std::all_of(s.children.begin(), s.children.end(),
                               [](auto& c) { return c.clip && c.clip->loop; });
        return s.clip && s.clip->loop;
    }
    // Not const, because StateLength overwrites the shared weights. A slot without a state gives a
    // default info.
    AnimatorStateInfo Info(const CompiledLayer& layer, const Slot& slot) {
        AnimatorStateInfo info;
        if (slot.state < 0) return info;
        const CompiledState& s = layer.states[slot.state];
        info.name = s.name;
        info.fullName = s.fullName;
        info.tag = s.tag;
        info.shortNameHash = s.shortHash;
        info.fullPathHash = s.fullHash;
        info.tagHash = s.tagHash;
        info.normalizedTime = static_cast<float>(slot.normalizedTime);
        info.length = StateLength(s);
        info.speed = s.speed;
        info.speedMultiplier = s.speedParameter >= 0 ? values[s.speedParameter].f : 1.0f;
        info.loop = StateLoops(s);
        return info;
    }
    // If and IfNot read `b`, for bools and triggers alike; the other modes read `i` or `f`
    // according to the type.
    bool Holds(const AnimationDetail::CompiledCondition& c) const {
        const ParameterValue& v = values[c.parameter];
        const bool isInt = c.type == AnimatorParameterType::Int;
        switch (c.mode) {
        case AnimatorConditionMode::If: return v.b;
        case AnimatorConditionMode::IfNot: return !v.b;
        case AnimatorConditionMode::Greater: return isInt ? v.i > c.threshold : v.f > c.threshold;
        case AnimatorConditionMode::Less: return isInt ? v.i < c.threshold : v.f < c.threshold;
        // For ints the threshold is cut to a whole number, so 2.7 matches 2 here, whereas Greater
        // and Less compare against the full 2.7.
        case AnimatorConditionMode::Equals: return isInt ? v.i == static_cast<int>(c.threshold) : v.f == c.threshold;
        case AnimatorConditionMode::NotEqual: return isInt ? v.i != static_cast<int>(c.threshold) : v.f != c.threshold;
        }
        return false;
    }
};

// ---- set-up --------------------------------------------------------------------------------
Animator::Animator() = default;
// Defaulted in this file because Runtime is a complete type only here, which its owning pointer
// needs in order to delete it.
Animator::~Animator() = default;

void Animator::Fields(FieldVisitor& f) {
    AnimationComponent::Fields(f);
    f("controller", controller);
    f("speed", speed);
    f("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
}

int Animator::StringToHash(std::string_view name) { return AnimationDetail::HashName(name); }

// Gives the runtime for the present controller, building it on first use, or null without an
// object or controller. Because a rebuild replaces the runtime, pointers into the old one must not
// be kept across calls that reach here.
Animator::Runtime* Animator::Ready() const {
    const AnimatorController* c = controller.Get();
    if (!gameObject()) return nullptr; // parts are bound on the object, so wait for one
    if (!c) {
        if (!reportedNoController && gameObject()) {
            reportedNoController = true;
            Log::Warning("Animator on \"" + GetName() + "\" has no controller", gameObject());
        }
        return nullptr;
    }
    const CompiledController& compiled = c->Compiled();
    // The same controller with an unchanged revision keeps its runtime; a changed revision means a
    // fresh start, with default parameter values and default states.
    if (runtime && runtime->source.Get() == c && runtime->revision == compiled.revision) return runtime.get();

    auto* self = const_cast<Animator*>(this); // lazy set-up from const queries
    // The old runtime's effect on the pose is undone before Reset and the new bindings below.
    if (runtime) self->Pose().RestoreDefaults();
    auto rt = std::make_unique<Runtime>();
    rt->source = c;
    rt->revision = compiled.revision;
    rt->compiled = &compiled;
    for (auto& p : compiled.parameters) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset even if its compiled default is true.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        rt->values.push_back(v);
    }
    // Must come before the Bind calls, whose channel pointers the layers keep for every later
    // Evaluate.
    self->Pose().Reset(gameObject(), true);
    size_t widest = 0;
    for (const CompiledLayer& layer : compiled.layers) {
        LayerRuntime lr;
        lr.weight = layer.defaultWeight;
        lr.current.state = layer.defaultState;
        for (const CompiledState& s : layer.states) {
            lr.clips.push_back(s.clip ? self->Pose().Bind(*s.clip) : nullptr);
            std::vector<const ClipChannels*> kids;
            for (auto& child : s.children) kids.push_back(self->Pose().Bind(*child.clip));
            widest = std::max(widest, kids.size());
            lr.children.push_back(std::move(kids));
        }
        rt->layers.push_back(std::move(lr));
    }
    // Sized once for the widest blend, so StateLength can write its weights without growing the
    // vector; at least one entry exists even when there are no blends.
    rt->weights.assign(std::max<size_t>(widest, 1), 0.0f);
    runtime = std::move(rt);
    return runtime.get();
}

// Parameter values, layer weights and playing states are all dropped, even when the same
// controller is set again; the next call that needs them builds the runtime anew.
void Animator::SetController(AnimatorController* value) {
    if (runtime) Pose().RestoreDefaults();
    runtime.reset();
    controller = value;
}

// Binds the object's parts afresh and restarts the layers at their default states and weights, but
// carries the parameter values over, including triggers still waiting.
void Animator::Rebind() {
    if (!runtime) return;
    std::vector<ParameterValue> values = runtime->values;
    Pose().RestoreDefaults();
    runtime.reset();
    // Values are matched by position, so they are kept only if the new runtime has the same number
    // of parameters.
    if (Runtime* rt = Ready(); rt && rt->values.size() == values.size()) rt->values = std::move(values);
}

void Animator::OnEnable() {
    AnimationComponent::OnEnable();
    // The reset happens on enabling rather than on disabling, so the old state can still be
    // queried in between, but parameters set during that time are lost with it. With
    // keepAnimatorStateOnDisable the runtime simply carries on.
    if (disabledSinceReady && !keepAnimatorStateOnDisable && runtime) {
        Pose().RestoreDefaults();
        runtime.reset();
    }
    disabledSinceReady = false;
}

void Animator::OnDisable() {
    AnimationComponent::OnDisable();
    // Without a runtime there is nothing to reset later, so parameters first set while the
    // component is disabled survive the next enable.
    if (runtime) disabledSinceReady = true;
}

// Warns once per name, whatever the problem: after a name has been reported as an unknown
// parameter, a failed Play with the same name stays silent. This keeps a call made every frame
// from flooding the log.
void Animator::Report(std::string_view name, const char* problem) const {
    if (std::find(reported.begin(), reported.end(), name) != reported.end()) return;
    reported.emplace_back(name);
    Log::Warning("Animator on \"" + GetName() + "\": \"" + std::string(name) + "\" " + problem, gameObject());
}

// ---- parameters ----------------------------------------------------------------------------
namespace {
const char* TypeProblem(AnimatorParameterType wanted, bool boolLike) {
    if (boolLike) return "is not a bool or trigger parameter";
    switch (wanted) {
    case AnimatorParameterType::Float: return "is not a float parameter";
    case AnimatorParameterType::Int: return "is not an int parameter";
    case AnimatorParameterType::Bool: return "is not a bool parameter";
    case AnimatorParameterType::Trigger: return "is not a trigger parameter";
    }
    return "has another type";
}
// boolLike accepts both bools and triggers and ignores `wanted`; otherwise the type must match
// exactly, so an int parameter can't be set as a float.
bool TypeFits(AnimatorParameterType type, AnimatorParameterType wanted, bool boolLike) {
    if (boolLike) return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    return type == wanted;
}
} // namespace

// Returns an index valid for both the compiled parameters and runtime->values, or -1 after a
// report. A result of 0 or more also guarantees that `runtime` exists, which is why the accessors
// below use it without a check.
int Animator::ParameterFor(std::string_view name, AnimatorParameterType wanted, bool boolLike) const {
    Runtime* rt = Ready();
    if (!rt) return -1;
    int p = rt->compiled->FindParameter(name);
    if (p < 0) {
        Report(name, "is not a parameter of the controller");
        return -1;
    }
    if (!TypeFits(rt->compiled->parameters[p].type, wanted, boolLike)) {
        Report(name, TypeProblem(wanted, boolLike));
        return -1;
    }
    return p;
}

// The same contract as ParameterFor, but an unknown id and a wrong type share one message,
// reported under "#" and the number.
int Animator::ParameterById(int id, AnimatorParameterType wanted, bool boolLike) const {
    Runtime* rt = Ready();
    if (!rt) return -1;
    int p = rt->compiled->FindParameterByHash(id);
    if (p < 0 || !TypeFits(rt->compiled->parameters[p].type, wanted, boolLike)) {
        Report("#" + std::to_string(id), "is not a parameter of the controller with that type");
        return -1;
    }
    return p;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int p = ParameterFor(name, AnimatorParameterType::Float, false); p >= 0) runtime->values[p].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int p = ParameterFor(name, AnimatorParameterType::Int, false); p >= 0) runtime->values[p].i = value;
}
// On a trigger, true arms it just as SetTrigger does and false clears it.
void Animator::SetBool(std::string_view name, bool value) {
    if (int p = ParameterFor(name, AnimatorParameterType::Bool, true); p >= 0) runtime->values[p].b = value;
}
// The trigger stays set until a transition that tests it fires or ResetTrigger clears it; setting
// it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    if (int p = ParameterFor(name, AnimatorParameterType::Trigger, false); p >= 0) runtime->values[p].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int p = ParameterFor(name, AnimatorParameterType::Trigger, false); p >= 0) runtime->values[p].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    int p = ParameterFor(name, AnimatorParameterType::Float, false);
    return p >= 0 ? runtime->values[p].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int p = ParameterFor(name, AnimatorParameterType::Int, false);
    return p >= 0 ? runtime->values[p].i : 0;
}
// For a trigger this tells whether it is still waiting to be used.
bool Animator::GetBool(std::string_view name) const {
    int p = ParameterFor(name, AnimatorParameterType::Bool, true);
    return p >= 0 && runtime->values[p].b;
}
// Asks without reporting, so code can probe for optional parameters without a warning.
bool Animator::HasParameter(std::string_view name) const {
    Runtime* rt = Ready();
    return rt && rt->compiled->FindParameter(name) >= 0;
}
void Animator::SetFloat(int id, float value) {
    if (int p = ParameterById(id, AnimatorParameterType::Float, false); p >= 0) runtime->values[p].f = value;
}
void Animator::SetBool(int id, bool value) {
    if (int p = ParameterById(id, AnimatorParameterType::Bool, true); p >= 0) runtime->values[p].b = value;
}
void Animator::SetTrigger(int id) {
    if (int p = ParameterById(id, AnimatorParameterType::Trigger, false); p >= 0) runtime->values[p].b = true;
}

// ---- layers --------------------------------------------------------------------------------
int Animator::layerCount() const {
    Runtime* rt = Ready();
    return rt ? static_cast<int>(rt->layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    Runtime* rt = Ready();
    if (!rt) return -1;
    for (size_t i = 0; i < rt->compiled->layers.size(); ++i)
        if (rt->compiled->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    Runtime* rt = Ready();
    if (!rt || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return {};
    return rt->compiled->layers[layer].name;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Runtime* rt = Ready();
    if (!rt || layer < 0 || layer >= static_cast<int>(rt->layers.size())) {
        Log::Error("Animator on \"" + GetName() + "\": no layer " + std::to_string(layer), gameObject());
        return;
    }
    // Layer 0 is the base and always applies in full, so a weight for it is silently ignored;
    // other layers are limited to 0 to 1.
    if (layer > 0) rt->layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    Runtime* rt = Ready();
    if (!rt || layer < 0 || layer >= static_cast<int>(rt->layers.size())) return 0.0f;
    return layer == 0 ? 1.0f : rt->layers[layer].weight;
}

// ---- states --------------------------------------------------------------------------------
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    Runtime* rt = Ready();
    if (!rt || layer < 0 || layer >= static_cast<int>(rt->layers.size())) {
        if (rt) Log::Error("Animator on \"" + GetName() + "\": no layer " + std::to_string(layer), gameObject());
        return {};
    }
    return rt->Info(rt->compiled->layers[layer], rt->layers[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    Runtime* rt = Ready();
    if (!rt || layer < 0 || layer >= static_cast<int>(rt->layers.size()) || !rt->layers[layer].transitioning) return {};
    return rt->Info(rt->compiled->layers[layer], rt->layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    Runtime* rt = Ready();
    return rt && layer >= 0 && layer < static_cast<int>(rt->layers.size()) && rt->layers[layer].transitioning;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    Runtime* rt = Ready();
    return rt && layer >= 0 && layer < static_cast<int>(rt->layers.size()) &&
           rt->compiled->layers[layer].FindState(stateName) >= 0;
}

// A layer of 0 or more is the only one looked at; a negative one searches from layer 0 up and the
// first match wins. As -1 can also mean that there is no runtime, callers check `runtime` before
// they report or go on.
int Animator::LayerForState(std::string_view stateName, int layer) const {
    Runtime* rt = Ready();
    if (!rt) return -1;
    const auto& layers = rt->compiled->layers;
    if (layer >= 0) return layer < static_cast<int>(layers.size()) && layers[layer].FindState(stateName) >= 0 ? layer : -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].FindState(stateName) >= 0) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int li = LayerForState(stateName, layer);
    if (li < 0) {
        if (runtime) Report(stateName, "is not a state of the controller (Play)");
        return;
    }
    LayerRuntime& lr = runtime->layers[li];
    int s = runtime->compiled->layers[li].FindState(stateName);
    // Without a given time, a state already playing alone goes on undisturbed, so Play may be
    // called every frame. If a transition is running, the state starts again from 0 instead.
    if (IsKeep(normalizedTime)) {
        if (lr.current.state == s && !lr.transitioning) return;
        normalizedTime = 0.0f;
    }
    // Both times are set alike so the jump itself isn't seen as time played: starting at 0.5
    // doesn't cross an exit time of 0.3.
    lr.current = Slot{s, normalizedTime, normalizedTime, true};
    lr.transitioning = false;
}

// Enters a state beside the current one, or in its place if the duration is zero or less. That
// keeps `duration` positive for the division in Evaluate. The runtime must exist, and `offset` is
// a normalised start time.
void Animator::StartTransition(int li, int state, double seconds, float offset) {
    LayerRuntime& lr = runtime->layers[li];
    Slot entered{state, offset, offset, true};
    if (seconds <= 0.0) {
        lr.current = entered;
        lr.transitioning = false;
        return;
    }
    lr.next = entered;
    lr.transitioning = true;
    lr.elapsed = 0.0;
    lr.duration = seconds;
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float offset) {
    int li = LayerForState(stateName, layer);
    if (li < 0) {
        if (runtime) Report(stateName, "is not a state of the controller (CrossFade)");
        return;
    }
    LayerRuntime& lr = runtime->layers[li];
    // Only two states can be blended, so an interrupted transition must give one up. From halfway
    // on, the entered state becomes the new source: 0.3 s into a 0.5 s transition keeps `next`,
    // 0.2 s keeps `current`.
    if (lr.transitioning && lr.elapsed >= lr.duration * 0.5) lr.current = lr.next;
    lr.transitioning = false;
    const CompiledLayer& cl = runtime->compiled->layers[li];
    // Read after the source has been chosen, as the duration is a share of that state's length:
    // 0.25 of a 2 s state is 0.5 s. With no current state the length is 0 and the switch is
    // immediate.
    double length = lr.current.state >= 0 ? runtime->StateLength(cl.states[lr.current.state]) : 0.0;
    StartTransition(li, cl.FindState(stateName), normalizedDuration * length, IsKeep(offset) ? 0.0f : offset);
}

// Works like CrossFade, but takes the duration in seconds, whatever the length of the state being
// left.
void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float offset) {
    int li = LayerForState(stateName, layer);
    if (li < 0) {
        if (runtime) Report(stateName, "is not a state of the controller (CrossFadeInFixedTime)");
        return;
    }
    LayerRuntime& lr = runtime->layers[li];
    if (lr.transitioning && lr.elapsed >= lr.duration * 0.5) lr.current = lr.next;
    lr.transitioning = false;
    StartTransition(li, runtime->compiled->layers[li].FindState(stateName), seconds, IsKeep(offset) ? 0.0f : offset);
}


// ---- the frame step ------------------------------------------------------------------------
void Animator::Evaluate(float deltaTime) {
    Runtime* rt = Ready();
    if (!rt) return;
    const CompiledController& cc = *rt->compiled;
    const double dt = static_cast<double>(deltaTime) * speed;

    auto advance = [&](const CompiledLayer& layer, Slot& slot, bool events) {
        const CompiledState& s = layer.states[slot.state];
        const double length = rt->StateLength(s); // also leaves the blend weights in rt->weights
        slot.previousTime = slot.normalizedTime;
        // Dividing by the length turns seconds into loops: 0.1 s in a 2 s state at speed 1 adds
        // 0.05. A negative speed runs the time backwards.
        slot.normalizedTime += dt * rt->StateSpeed(s) / length;
        if (events) {
            const AnimationClip* clip = s.clip.Get();
            if (s.IsBlend()) {
                // Only the heaviest child raises events, so a walk and run blend doesn't fire both
                // sets of footsteps; on a tie the first child wins. The weights are those just
                // left by StateLength.
                auto heaviest = std::max_element(rt->weights.begin(), rt->weights.begin() + s.children.size());
                clip = s.children[heaviest - rt->weights.begin()].clip.Get();
            }
            if (clip)
                QueueEvents(*clip, slot.previousTime * clip->Length(), slot.normalizedTime * clip->Length(), slot.fresh,
                            clip->loop);
        }
        // Cleared even when events are off, so a layer that gains weight later doesn't fire its
        // start events late.
        slot.fresh = false;
    };

    // An exit time below 1 is reached at that point of every loop; from 1 on, once passed.
    auto exitReached = [](const CompiledTransition& t, const Slot& slot) {
        if (!t.hasExitTime) return true;
        if (t.exitTime >= 1.0f) return slot.normalizedTime >= t.exitTime;
        // k + exitTime is the first exit point strictly after previousTime. With exit time 0.75, a
        // step from 1.7 to 1.8 gives k = 1 and passes 1.75; the next step to 1.9 gives k = 2 and
        // waits for 2.75. An exit time of 0 in a state begun at 0 is first met at 1.
        double k = std::floor(slot.previousTime - t.exitTime) + 1.0;
        return k + t.exitTime <= slot.normalizedTime;
    };

    for (size_t li = 0; li < rt->layers.size(); ++li) {
        LayerRuntime& lr = rt->layers[li];
        const CompiledLayer& layer = cc.layers[li];
        if (lr.current.state < 0) continue;
        // Layers without weight still advance and change state, but stay silent.
        const bool events = li == 0 || lr.weight > 0.0f;
        advance(layer, lr.current, events);
        if (lr.transitioning) {
            advance(layer, lr.next, events);
            // The absolute value lets a transition finish when the animator runs backwards; the
            // states' own speeds don't affect it.
            lr.elapsed += std::fabs(dt);
            if (lr.elapsed >= lr.duration) {
                // The whole slot is copied, so the entered state continues from the time it
                // reached during the blend.
                lr.current = lr.next;
                lr.transitioning = false;
            }
            // No new transition is tried while one runs, nor in the step that ends it; only Play
            // or a cross-fade call can interrupt.
            continue;
        }
        auto attempt = [&](int index) {
            const CompiledTransition& t = layer.transitions[index];
            // A negative `from` marks an any-state transition; without this test, one whose
            // conditions stay true would restart its own target again and again.
            if (t.from < 0 && !t.canTransitionToSelf && t.to == lr.current.state) return false;
            if (!exitReached(t, lr.current)) return false;
            for (auto& c : t.conditions)
                if (!rt->Holds(c)) return false;
            // Triggers are used up only once all conditions hold, so a failed attempt leaves them
            // for other transitions. Values are shared by all layers, so a lower layer that fires
            // takes the trigger away from those above.
            for (auto& c : t.conditions)
                if (c.type == AnimatorParameterType::Trigger) rt->values[c.parameter].b = false;
            double seconds = t.fixedDuration ? t.duration : t.duration * rt->StateLength(layer.states[lr.current.state]);
            StartTransition(static_cast<int>(li), t.to, seconds, t.offset);
            return true;
        };
        bool fired = false;
        // Any-state transitions go before the state's own, and within each list the first that
        // fits wins.
        for (int index : layer.anyState)
            if ((fired = attempt(index))) break;
        if (!fired)
            for (int index : layer.states[lr.current.state].transitions)
                if (attempt(index)) break;
    }

    auto& pose = Pose();
    auto addSlot = [&](const LayerRuntime& lr, const CompiledLayer& layer, const Slot& slot, float weight) {
        if (weight <= 0.0f) return;
        const CompiledState& s = layer.states[slot.state];
        if (s.IsBlend()) {
            // Run again for its weights alone, since the scratch holds those of whichever blend
            // was measured last.
            rt->StateLength(s);
            for (size_t i = 0; i < s.children.size(); ++i) {
                const AnimationClip* clip = s.children[i].clip.Get();
                if (!clip || rt->weights[i] <= 0.0f) continue;
                // Children share one normalised time, which keeps clips of different lengths in
                // step: 0.5 is 0.5 s in a 1 s clip and 1 s in a 2 s clip. A child at 0.4 in a
                // state at 0.5 adds 0.2.
                pose.AddClip(*lr.children[slot.state][i], clip->WrapTime(slot.normalizedTime * clip->Length()),
                             weight * rt->weights[i]);
            }
        } else if (const AnimationClip* clip = s.clip.Get()) {
            pose.AddClip(*lr.clips[slot.state], clip->WrapTime(slot.normalizedTime * clip->Length()), weight);
        }
    };
    pose.BeginFrame();
    for (size_t li = 0; li < rt->layers.size(); ++li) {
        const LayerRuntime& lr = rt->layers[li];
        const CompiledLayer& layer = cc.layers[li];
        if (lr.current.state < 0) continue;
        pose.BeginLayer();
        if (lr.transitioning) {
            // A linear blend: 0.1 s into a 0.4 s transition gives the new state 0.25 and the old
            // one 0.75.
            float p = static_cast<float>(std::clamp(lr.elapsed / lr.duration, 0.0, 1.0));
            addSlot(lr, layer, lr.current, 1.0f - p);
            addSlot(lr, layer, lr.next, p);
        } else {
            addSlot(lr, layer, lr.current, 1.0f);
        }
        // The weight of layer 0 is fixed here, whatever default weight its compiled layer carries.
        pose.EndLayer(li == 0 ? 1.0f : lr.weight);
    }
    pose.Apply();
    // Comes last, when the loops are done and `rt` is no longer used, so a handler that calls Play
    // or SetController doesn't change the runtime in mid-step.
    DispatchEvents();
}

} // namespace Engine
