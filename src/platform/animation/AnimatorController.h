// AnimatorController: the data asset of an animator state machine — parameters, layers,
// states (a clip or a 1-D blend of clips) and the transitions between them.
//
// Content (JSON):
//   {"parameters": [{"name": "MoveSpeed", "type": "Float"}, {"name": "Attack", "type": "Bool"},
//                   {"name": "ResetToMovement", "type": "Trigger"}],
//    "layers": [
//      {"name": "Base", "defaultState": "Move",
//       "states": [
//         {"name": "Move", "speedParameter": "MoveSpeedMultiplier",
//          "blendTree": {"parameter": "MoveSpeed", "children": [
//              {"clip": {"asset": "Animations/Player/Idle"}, "threshold": 0},
//              {"clip": {"asset": "Animations/Player/Run"}, "threshold": 1}]}},
//         {"name": "Attack", "clip": {"asset": "Animations/Player/Chop"}, "tag": "Attack"}],
//       "transitions": [
//         {"from": "Move", "to": "Attack", "duration": 0.1,
//          "conditions": [{"parameter": "Attack", "mode": "If"}]},
//         {"anyState": true, "to": "Move", "canTransitionToSelf": false,
//          "conditions": [{"parameter": "ResetToMovement", "mode": "If"}]}]},
//      {"name": "Arms", "defaultWeight": 1, "defaultState": "Empty",
//       "states": [{"name": "Empty"}, {"name": "Block", "clip": {"asset": "Animations/Player/Block"}}]}]}
//
// Names are resolved when an animator first uses the controller (and again after a change
// through the building functions); a transition to an unknown state or a condition on an
// unknown parameter is reported once and left out.
#pragma once

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnimationClip;

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    void Fields(FieldVisitor& f);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f; // Greater/Less/Equals/NotEqual
    void Fields(FieldVisitor& f);
};

struct BlendTreeChild {
    Ref<AnimationClip> clip;
    float threshold = 0.0f;
    void Fields(FieldVisitor& f);
};

// A 1-D blend: children weighted by the float `parameter` between neighbouring thresholds.
// All children run at one normalised time, so a walk and a run stay in step.
struct BlendTree1D {
    std::string parameter;
    std::vector<BlendTreeChild> children;
    void Fields(FieldVisitor& f);
};

struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip; // a state without clip or blend tree is empty (1 s long, poses nothing)
    BlendTree1D blendTree;   // used when it has children
    float speed = 1.0f;
    std::string speedParameter; // float parameter multiplying speed; empty for none
    std::string tag;
    void Fields(FieldVisitor& f);
};

struct AnimatorTransition {
    std::string from;        // source state; ignored for any-state transitions
    bool anyState = false;
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;   // normalised time of the source; below 1 it repeats every loop
    float duration = 0.25f;  // cross-fade length
    bool fixedDuration = true; // duration in seconds; false: in normalised time of the source
    float offset = 0.0f;     // normalised start time of the destination
    bool canTransitionToSelf = true; // any-state transitions only
    void Fields(FieldVisitor& f);
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f; // the first layer always has weight 1
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    void Fields(FieldVisitor& f);
};

namespace AnimationDetail {
struct CompiledController;
}

class AnimatorController : public Asset {
public:
    AnimatorController();
    ~AnimatorController() override;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // ---- building in code (tests, tools); each call marks the controller changed
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1.0f);
    AnimatorState& AddState(int layer, std::string name, AnimationClip* clip = nullptr);
    AnimatorTransition& AddTransition(int layer, std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(int layer, std::string to);
    // Call after editing the public lists directly, so animators resolve them again.
    void MarkChanged() { ++revision; }
    int Revision() const { return revision; }

    // Every clip the controller plays, once each, in layer and state order.
    std::vector<AnimationClip*> AnimationClips() const;

    // The resolved form, rebuilt when the revision changed. Internal to the module.
    const AnimationDetail::CompiledController& Compiled() const;

    void Fields(FieldVisitor& f) override;

private:
    int revision = 0;
    mutable std::unique_ptr<AnimationDetail::CompiledController> compiled;
};

} // namespace Engine
