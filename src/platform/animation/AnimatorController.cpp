/*
 * Keeps an animator state machine as editable, named data and turns it into an index-based form
 * for playback. The building functions and loading through Fields raise the revision; Compiled
 * compares it with that of its cached copy and rebuilds the copy when they differ. A rebuild takes
 * the parameters first, then each layer's states and then that layer's transitions, because each
 * step looks names up in what the earlier ones produced. Unresolved names are logged, and the
 * piece concerned is dropped or given a fallback. The name hashes and the 1-D blend weights are
 * computed here too.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/CompiledController.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

#include <algorithm>

// Sections: fields · building in code · resolving names · blend weights

namespace Engine {

// ---- fields --------------------------------------------------------------------------------
void AnimatorParameter::Fields(FieldVisitor& f) {
    // The strings are the keys of the controller's JSON content, so renaming one breaks files
    // already written with it; the same holds for the Fields functions below.
    f("name", name);
    f("type", type);
    f("defaultFloat", defaultFloat);
    f("defaultInt", defaultInt);
    f("defaultBool", defaultBool);
}

void AnimatorCondition::Fields(FieldVisitor& f) {
    f("parameter", parameter);
    f("mode", mode);
    f("threshold", threshold);
}

void BlendTreeChild::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("threshold", threshold);
}

void BlendTree1D::Fields(FieldVisitor& f) {
    f("parameter", parameter);
    f("children", children);
}

void AnimatorState::Fields(FieldVisitor& f) {
    f("name", name);
    f("clip", clip);
    f("blendTree", blendTree);
    f("speed", speed);
    f("speedParameter", speedParameter);
    f("tag", tag);
}

void AnimatorTransition::Fields(FieldVisitor& f) {
    f("from", from);
    f("anyState", anyState);
    f("to", to);
    f("conditions", conditions);
    f("hasExitTime", hasExitTime);
    f("exitTime", exitTime);
    f("duration", duration);
    f("fixedDuration", fixedDuration);
    f("offset", offset);
    f("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorLayer::Fields(FieldVisitor& f) {
    f("name", name);
    f("defaultWeight", defaultWeight);
    f("blending", blending);
    f("defaultState", defaultState);
    f("states", states);
    f("transitions", transitions);
}

// Defined here because the header only forward-declares CompiledController, and the unique_ptr
// member needs the complete type to delete it.
AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

void AnimatorController::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("parameters", parameters);
    f("layers", layers);
    // Loading fills the lists without the Add functions, so the revision is raised here; otherwise
    // Compiled would go on returning the form built from the earlier content.
    if (f.IsLoading()) MarkChanged();
}

// ---- building in code ----------------------------------------------------------------------
AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    // The returned reference points into the vector and holds until the list next grows. Edits
    // through it do not raise the revision, so finish them before the controller is next compiled,
    // or call MarkChanged afterwards.
    MarkChanged();
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
    return parameters.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
    MarkChanged();
    AnimatorLayer l;
    l.name = std::move(name);
    l.defaultWeight = defaultWeight;
    layers.push_back(std::move(l));
    return layers.back();
}

AnimatorState& AnimatorController::AddState(int layer, std::string name, AnimationClip* clip) {
    MarkChanged();
    AnimatorState s;
    s.name = std::move(name);
    s.clip = clip;
    // at() throws std::out_of_range for a layer that does not exist, negative indices included,
    // since they convert to huge unsigned values.
    layers.at(layer).states.push_back(std::move(s));
    return layers.at(layer).states.back();
}

AnimatorTransition& AnimatorController::AddTransition(int layer, std::string from, std::string to) {
    MarkChanged();
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    layers.at(layer).transitions.push_back(std::move(t));
    return layers.at(layer).transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, std::string to) {
    // The empty source name is not looked up: with anyState set, Transition stores -1 as the
    // source.
    AnimatorTransition& t = AddTransition(layer, "", std::move(to));
    t.anyState = true;
    return t;
}

std::vector<AnimationClip*> AnimatorController::AnimationClips() const {
    std::vector<AnimationClip*> out;
    auto add = [&out](AnimationClip* c) {
        // The linear search keeps first-use order, which sorting to remove duplicates would lose.
        // Null clips are skipped.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (auto& layer : layers)
        for (auto& state : layer.states) {
            add(state.clip.Get());
            for (auto& child : state.blendTree.children) add(child.clip.Get());
        }
    return out;
}

// ---- resolving names -----------------------------------------------------------------------
namespace AnimationDetail {

int HashName(std::string_view text) {
    std::uint32_t h = 2166136261u;
    // Reading the bytes as unsigned char keeps values above 127 from being sign-extended before
    // the xor, so ids do not depend on the platform's char signedness.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes from 2^31 up become negative ints, so a negative id is valid and cannot stand for
    // "unknown".
    return static_cast<int>(h);
}

// Also serves as the duplicate test while a layer is being compiled. Because both name forms
// match, in layer "Base" a state named "Base.Move" counts as a duplicate of an earlier "Move".
int CompiledLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n || states[i].fullName == n) return static_cast<int>(i);
    return -1;
}

int CompiledLayer::FindStateByHash(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].shortHash == hash || states[i].fullHash == hash) return static_cast<int>(i);
    return -1;
}

int CompiledController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// parameterHashes runs parallel to parameters, so the index found in one is used for the other.
int CompiledController::FindParameterByHash(int hash) const {
    for (size_t i = 0; i < parameterHashes.size(); ++i)
        if (parameterHashes[i] == hash) return static_cast<int>(i);
    return -1;
}

// Thresholds must ascend and weights must have room for count entries. For thresholds 0 and 1 and
// value 0.25 the weights are 0.75 and 0.25; a single child gets 1 for any ordinary value.
void LinearBlendWeights(const float* thresholds, int count, float value, float* weights) {
    for (int i = 0; i < count; ++i) weights[i] = 0.0f;
    if (count <= 0) return;
    if (value <= thresholds[0]) {
        weights[0] = 1.0f;
        return;
    }
    if (value >= thresholds[count - 1]) {
        weights[count - 1] = 1.0f;
        return;
    }
    for (int i = 0; i + 1 < count; ++i) {
        float a = thresholds[i], b = thresholds[i + 1];
        if (value >= a && value <= b) {
            // The test avoids dividing by zero when neighbours are equal. For 0, 0.5, 0.5, 1 and
            // value 0.5, the first pair already matches with u = 1, so the earlier of the equal
            // children takes the whole weight.
            float u = b > a ? (value - a) / (b - a) : 1.0f;
            weights[i] = 1.0f - u;
            weights[i + 1] = u;
            return;
        }
    }
}

namespace {

struct Compiler {
    const AnimatorController& source;
    CompiledController& out;
    std::string who;

    void Error(const std::string& text) const { Log::Error(who + ": " + text, &source); }

    // Writes result only on success. A false return makes Transition drop the whole transition,
    // since leaving out one condition would let it fire more easily than authored.
    bool Condition(const AnimatorCondition& c, const std::string& where, CompiledCondition& result) const {
        int p = out.FindParameter(c.parameter);
        if (p < 0) {
            Error(where + " tests unknown parameter \"" + c.parameter + "\"; transition left out");
            return false;
        }
        AnimatorParameterType type = out.parameters[p].type;
        bool boolean = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        bool boolMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
        // Bool and trigger parameters accept just If and IfNot, and the numeric types accept just
        // the other modes; a mismatch in either direction is refused.
        if (boolean != boolMode) {
            Error(where + " tests parameter \"" + c.parameter + "\" with a mode that does not fit its type; "
                          "transition left out");
            return false;
        }
        result = CompiledCondition{p, type, c.mode, c.threshold};
        return true;
    }

    // Returns -1 both for an empty name, silently, and for an unusable one, with an error. Unlike
    // a bad condition, this does not remove the state that asked.
    int FloatParameter(const std::string& name, const std::string& where) const {
        if (name.empty()) return -1;
        int p = out.FindParameter(name);
        if (p < 0 || out.parameters[p].type != AnimatorParameterType::Float) {
            Error(where + " uses \"" + name + "\", which is not a float parameter; ignored");
            return -1;
        }
        return p;
    }

    // Clears and refills the same output object, so pointers and references into an earlier
    // compiled form dangle after a rebuild.
    void Run() {
        out.parameters.clear();
        out.parameterHashes.clear();
        out.layers.clear();
        for (auto& p : source.parameters) {
            if (out.FindParameter(p.name) >= 0) {
                Error("parameter \"" + p.name + "\" is declared twice; the first one is used");
                // Skipping both pushes keeps the hashes parallel to the parameters.
                continue;
            }
            out.parameters.push_back(p);
            out.parameterHashes.push_back(HashName(p.name));
        }
        for (auto& layer : source.layers) Layer(layer);
    }

    void Layer(const AnimatorLayer& src) {
        CompiledLayer layer;
        layer.name = src.name;
        // The layer is appended at the end of this function, so an empty list here means this is
        // the first layer.
        layer.defaultWeight = out.layers.empty() ? 1.0f : std::clamp(src.defaultWeight, 0.0f, 1.0f);
        const std::string lw = "layer \"" + src.name + "\"";
        for (auto& s : src.states) {
            if (layer.FindState(s.name) >= 0) {
                Error(lw + " has two states named \"" + s.name + "\"; the first one is used");
                continue;
            }
            CompiledState state;
            state.name = s.name;
            state.fullName = src.name + "." + s.name;
            state.tag = s.tag;
            state.shortHash = HashName(state.name);
            state.fullHash = HashName(state.fullName);
            state.tagHash = HashName(state.tag);
            // The state's own clip is kept even with a blend tree. If all blend children are left
            // out below, IsBlend is false and this clip remains.
            state.clip = s.clip.Get();
            state.speed = s.speed;
            const std::string sw = lw + " state \"" + s.name + "\"";
            state.speedParameter = FloatParameter(s.speedParameter, sw);
            if (!s.blendTree.children.empty()) {
                for (auto& child : s.blendTree.children) {
                    if (!child.clip) {
                        Error(sw + " has a blend child without a clip; child left out");
                        continue;
                    }
                    state.children.push_back({child.clip.Get(), child.threshold});
                }
                // LinearBlendWeights needs ascending thresholds; the stable sort keeps equal ones
                // in authored order. The thresholds are copied out afterwards so that both lists
                // share that order.
                std::stable_sort(state.children.begin(), state.children.end(),
                                 [](auto& a, auto& b) { return a.threshold < b.threshold; });
                for (auto& child : state.children) state.thresholds.push_back(child.threshold);
                state.blendParameter = FloatParameter(s.blendTree.parameter, sw + " blend");
                // FloatParameter is silent about an empty name, which is fine for the optional
                // speed parameter but not for a blend, so it is reported here.
                if (s.blendTree.parameter.empty()) Error(sw + " blend names no parameter");
            }
            layer.states.push_back(std::move(state));
        }
        // Without a named default the first state is used; -1 remains only for a layer that has no
        // states.
        layer.defaultState = src.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : layer.FindState(src.defaultState);
        if (layer.defaultState < 0 && !layer.states.empty()) {
            Error(lw + " default state \"" + src.defaultState + "\" is unknown; using \"" + layer.states[0].name + "\"");
            layer.defaultState = 0;
        }
        // Runs once the state list is complete, so a transition may name any state of the layer.
        // The number in the messages is the authored index, which differs from the compiled one
        // once a transition has been dropped.
        for (size_t i = 0; i < src.transitions.size(); ++i) Transition(layer, src.transitions[i], lw + " transition " + std::to_string(i));
        out.layers.push_back(std::move(layer));
    }

    // Each failed check returns before anything is added to the layer, so no half-resolved
    // transition is left behind.
    void Transition(CompiledLayer& layer, const AnimatorTransition& t, const std::string& where) const {
        CompiledTransition c;
        c.from = t.anyState ? -1 : layer.FindState(t.from);
        if (!t.anyState && c.from < 0) {
            Error(where + " comes from unknown state \"" + t.from + "\"; transition left out");
            return;
        }
        c.to = layer.FindState(t.to);
        if (c.to < 0) {
            Error(where + " goes to unknown state \"" + t.to + "\"; transition left out");
            return;
        }
        for (auto& cond : t.conditions) {
            CompiledCondition cc;
            if (!Condition(cond, where, cc)) return;
            c.conditions.push_back(cc);
        }
        if (c.conditions.empty() && !t.hasExitTime) {
            Error(where + " has neither conditions nor an exit time, so it would fire at once forever; left out");
            return;
        }
        c.hasExitTime = t.hasExitTime;
        c.exitTime = std::max(0.0f, t.exitTime);
        c.duration = std::max(0.0f, t.duration);
        c.fixedDuration = t.fixedDuration;
        c.offset = t.offset;
        c.canTransitionToSelf = t.canTransitionToSelf;
        // Taken before the push, so it is the new entry's index. Indices stay valid while the
        // vector grows, and appending them in source order preserves the authored priority.
        int index = static_cast<int>(layer.transitions.size());
        layer.transitions.push_back(std::move(c));
        if (t.anyState)
            layer.anyState.push_back(index);
        else
            layer.states[layer.transitions.back().from].transitions.push_back(index);
    }
};

} // namespace
} // namespace AnimationDetail

const AnimationDetail::CompiledController& AnimatorController::Compiled() const {
    if (!compiled) compiled = std::make_unique<AnimationDetail::CompiledController>();
    // A new compiled form starts at revision -1 and the controller at 0, so the first call builds.
    // Errors are therefore logged once per revision and not on each call.
    if (compiled->revision != revision) {
        std::string id = !AssetPath().empty() ? AssetPath() : GetName();
        AnimationDetail::Compiler{*this, *compiled, "AnimatorController \"" + (id.empty() ? std::string("unnamed") : id) + "\""}.Run();
        compiled->revision = revision;
    }
    return *compiled;
}

} // namespace Engine
