// Internal to the animation module: an AnimatorController with its names resolved to indices.
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimationClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::AnimationDetail {

// 32-bit FNV-1a of the text: stable across runs, used for state and parameter ids.
int HashName(std::string_view text);

struct CompiledCondition {
    int parameter = -1;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct CompiledTransition {
    int from = -1; // -1: any state
    int to = -1;
    std::vector<CompiledCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    bool fixedDuration = true;
    float offset = 0.0f;
    bool canTransitionToSelf = true;
};

struct CompiledChild {
    Ref<const AnimationClip> clip;
    float threshold = 0.0f;
};

struct CompiledState {
    std::string name;
    std::string fullName; // "Layer.State"
    std::string tag;
    int shortHash = 0, fullHash = 0, tagHash = 0;
    Ref<const AnimationClip> clip;
    std::vector<CompiledChild> children; // sorted by threshold; non-empty: a blend
    std::vector<float> thresholds;       // the children's, in the same order
    int blendParameter = -1;
    float speed = 1.0f;
    int speedParameter = -1;
    std::vector<int> transitions; // indices into the layer's transitions, in authored order
    bool IsBlend() const { return !children.empty(); }
};

struct CompiledLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = -1;
    std::vector<CompiledState> states;
    std::vector<CompiledTransition> transitions;
    std::vector<int> anyState; // any-state transitions, evaluated before the state's own
    int FindState(std::string_view name) const; // by short name or "Layer.State"; -1 when unknown
    int FindStateByHash(int hash) const;
};

struct CompiledController {
    int revision = -1;
    std::vector<AnimatorParameter> parameters;
    std::vector<int> parameterHashes;
    std::vector<CompiledLayer> layers;
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;
};

// Weights of a 1-D blend for `value` over ascending thresholds: the two neighbours share
// linearly, values beyond either end go wholly to the end child.
void LinearBlendWeights(const float* thresholds, int count, float value, float* weights);

} // namespace Engine::AnimationDetail
