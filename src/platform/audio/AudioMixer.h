// Audio mixer: a tree of groups (Master → Music, Effects, ...) that sources route into. Each
// group has a volume in decibels and an optional low-pass cutoff in hertz. A source routed to
// a group hears the product of the gains of the group and all its parents and the lowest
// cutoff on that chain. Exposed parameters give names to a group's volume or cutoff so game
// code and tweens can drive them with SetFloat/GetFloat ("MusicVol", "MuffleFreq").
//
// Groups are assets of their own so that sources and sound effects in content can refer to
// them; the mixer lists its groups and its exposed parameters. Values set at run time live
// in the shared assets for the rest of the run, as mixers do in the engine.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

namespace Decibels {
inline constexpr float SILENT = -80.0f;     // at or below: gain 0
inline constexpr float MAX = 20.0f;
inline constexpr float OPEN_CUTOFF = 22000.0f; // at or above: no low-pass
// 10^(dB/20); 0 at or below SILENT.
float ToGain(float decibels);
// Inverse of ToGain; SILENT for gains of 0 and below.
float FromGain(float gain);
} // namespace Decibels

class AudioMixer;

class AudioMixerGroup : public Asset {
public:
    Ref<AudioMixerGroup> parent;   // none: the mixer's master
    float volume = 0.0f;           // dB, clamped to [-80, 20] when used
    float lowPassCutoff = Decibels::OPEN_CUTOFF; // Hz; at or above 22000 (or 0): no filter

    float Gain() const; // this group alone
    // Product of the gains from this group up to the root.
    float ChainGain() const;
    // Lowest cutoff from this group up to the root; OPEN_CUTOFF when none filters.
    float ChainCutoff() const;

    // "name" is the group's name ("Music"), as the engine's groups are found by it.
    void Fields(FieldVisitor& f) override;
};

enum class MixerParameterTarget { Volume, LowPassCutoff };
inline EnumNames EnumNamesOf(MixerParameterTarget) {
    static const char* n[] = {"Volume", "LowPassCutoff"};
    return {n, 2};
}

struct AudioMixerExposedParameter {
    std::string name;
    Ref<AudioMixerGroup> group;
    MixerParameterTarget target = MixerParameterTarget::Volume;
    void Fields(FieldVisitor& f);
};

class AudioMixer : public Asset {
public:
    std::vector<Ref<AudioMixerGroup>> groups; // the first one without a parent is the master
    std::vector<AudioMixerExposedParameter> exposedParameters;

    // Sets an exposed parameter (dB for volumes, Hz for cutoffs). False for an unknown name
    // (logged once per name) or a group that is gone.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Puts the parameter back to the value it had before the first SetFloat.
    bool ClearFloat(const std::string& name);

    AudioMixerGroup* FindGroup(const std::string& name) const;
    AudioMixerGroup* master() const;

    // Building a mixer in code: groups made here are owned by the mixer.
    AudioMixerGroup* CreateGroup(std::string name, AudioMixerGroup* parent = nullptr);
    void Expose(std::string name, AudioMixerGroup* group, MixerParameterTarget target);

    void Fields(FieldVisitor& f) override;

private:
    const AudioMixerExposedParameter* Find(const std::string& name) const;
    struct Authored {
        std::string name;
        float value;
    };
    std::vector<Authored> authored; // values before the first SetFloat, for ClearFloat
    mutable std::vector<std::string> reportedUnknown;
    std::vector<std::unique_ptr<AudioMixerGroup>> ownedGroups;
};

} // namespace Engine
