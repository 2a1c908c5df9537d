// Animator: plays an AnimatorController on its object — parameters, one state machine per
// layer, cross-fades, layer blending, and the events of the playing clips.
//
// Each frame, per layer: the playing state(s) advance by deltaTime × speed × state speed
// (× its speed parameter); a running transition moves on and completes; then, when no
// transition runs, the any-state transitions and then the current state's own are tried in
// their authored order and the first whose conditions hold (and exit time, if it has one, is
// reached) starts. Triggers used by that transition are consumed. No transition interrupts a
// running one. Layers are blended bottom-up by weight (override); the first layer always
// weighs 1. Parts the controller animates but no playing clip does return to their rest pose.
//
// Events fire from the current state and, during a transition, from the destination state
// too; a blend state fires the events of its heaviest child only; layers of weight 0 fire none.
//
// Play and CrossFade take effect at once (the state info answers for the new state right away);
// the pose follows at the next evaluation. Disabling the component (or its object) resets the
// state machine and the parameters on the next enable unless keepAnimatorStateOnDisable.
#pragma once

#include "platform/animation/AnimationComponent.h"
#include "platform/animation/AnimatorController.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimatorStateInfo {
    std::string_view name;     // short name ("Block"); views stay valid while the controller lives
    std::string_view fullName; // "Layer.State"
    std::string_view tag;
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f; // loops played so far, past 1 for looping and finished states
    float length = 0.0f;         // seconds of one loop at speed 1 (1 for an empty state)
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && (n == name || n == fullName); }
    bool IsTag(std::string_view t) const { return t == tag; }
};

class Animator : public AnimationComponent {
public:
    // Play's default: keep a state that is already current running, else start it at 0.
    static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    Ref<AnimatorController> controller;
    float speed = 1.0f; // multiplies every layer's playback
    bool keepAnimatorStateOnDisable = false;

    // Changes the controller and rebinds.
    void SetController(AnimatorController* value);

    // ---- parameters (unknown names and wrong types are reported once per name)
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const; // triggers read as bools too
    bool HasParameter(std::string_view name) const;
    // By id (StringToHash of the name).
    void SetFloat(int id, float value);
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    static int StringToHash(std::string_view name);

    // ---- layers
    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const; // -1 when unknown
    std::string_view GetLayerName(int layer) const;
    void SetLayerWeight(int layer, float weight); // ignored for layer 0
    float GetLayerWeight(int layer) const;

    // ---- states
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const; // empty when not in transition
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::string_view stateName) const;
    // Jumps to a state. layer -1: the first layer that has it. normalizedTime KEEP_TIME: see above.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = KEEP_TIME);
    // Cross-fades from the current state over `normalizedDuration` of its length (seconds for
    // the fixed-time form); the destination starts at `normalizedTimeOffset`. Requested during
    // a transition, the fade starts from whichever of the two states weighs more.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);
    // Puts the rest pose back, binds the parts again (after the model changed) and resets every
    // layer to its default state. Parameter values are kept.
    void Rebind();

    void Evaluate(float deltaTime) override;
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Runtime;
    Runtime* Ready() const; // the runtime for the current controller, built on first need
    int ParameterFor(std::string_view name, AnimatorParameterType wanted, bool boolLike) const;
    int ParameterById(int id, AnimatorParameterType wanted, bool boolLike) const;
    int LayerForState(std::string_view stateName, int layer) const;
    void StartTransition(int layer, int state, double seconds, float offset);

    void Report(std::string_view name, const char* problem) const;

    mutable std::unique_ptr<Runtime> runtime;
    mutable std::vector<std::string> reported; // parameter and state names already reported
    mutable bool reportedNoController = false;
    bool disabledSinceReady = false;
};

} // namespace Engine
