/*
 * Converts between decibels and gains, combines group settings along the parent chain and lets
 * code drive them by name. SetFloat writes straight into the shared group, so the next ChainGain
 * or ChainCutoff already sees the change. The value from before the first SetFloat of a name is
 * kept in authored until ClearFloat writes it back.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr int MAX_CHAIN = 32; // guards against a parent cycle in content
}

float Decibels::ToGain(float decibels) {
    // Written as a negated test so that NaN also gives 0. Above it, -6 dB gives about 0.5, and 40
    // dB is capped at 20 dB, a gain of 10.
    if (!(decibels > SILENT)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, MAX) / 20.0f);
}

float Decibels::FromGain(float gain) {
    if (!(gain > 0.0f)) return SILENT;
    // A gain of 0.00001 would be -100 dB and is raised to -80.
    return std::clamp(20.0f * std::log10(gain), SILENT, MAX);
}

// ---- groups --------------------------------------------------------------------------------
float AudioMixerGroup::Gain() const { return Decibels::ToGain(volume); }

// Multiplying gains equals adding decibels: -6 dB under a parent at -6 dB gives about 0.25. One
// silent group silences everything routed below it.
float AudioMixerGroup::ChainGain() const {
    float gain = 1.0f;
    int depth = 0;
    for (const AudioMixerGroup* g = this; g && depth < MAX_CHAIN; g = g->parent.Get(), ++depth) gain *= g->Gain();
    return gain;
}

// Cutoffs do not combine; the lowest wins, so 5000 Hz under a parent at 800 Hz gives 800. Values
// of 0 or less are skipped, or they would win as the minimum.
float AudioMixerGroup::ChainCutoff() const {
    float cutoff = Decibels::OPEN_CUTOFF;
    int depth = 0;
    for (const AudioMixerGroup* g = this; g && depth < MAX_CHAIN; g = g->parent.Get(), ++depth)
        if (g->lowPassCutoff > 0.0f) cutoff = std::min(cutoff, g->lowPassCutoff);
    return cutoff;
}

void AudioMixerGroup::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    std::string n = GetName();
    f("name", n);
    if (f.IsLoading()) SetName(n);
    f("parent", parent);
    f("volume", volume);
    f("lowPassCutoff", lowPassCutoff);
}

// ---- mixer ---------------------------------------------------------------------------------
void AudioMixerExposedParameter::Fields(FieldVisitor& f) {
    f("name", name);
    f("group", group);
    f("target", target);
}

void AudioMixer::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("groups", groups);
    f("exposedParameters", exposedParameters);
}

// With duplicate names the first entry wins. The pointer refers into exposedParameters, so a later
// Expose may invalidate it.
const AudioMixerExposedParameter* AudioMixer::Find(const std::string& name) const {
    for (const auto& p : exposedParameters)
        if (p.name == name) return &p;
    if (std::find(reportedUnknown.begin(), reportedUnknown.end(), name) == reportedUnknown.end()) {
        reportedUnknown.push_back(name);
        Log::Warning("AudioMixer '" + GetName() + "' has no exposed parameter \"" + name + "\"", this);
    }
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p) return false;
    AudioMixerGroup* g = p->group.Get();
    // Rejected before anything is saved or written, so NaN or infinity never reaches a group
    // through here.
    if (!g || !std::isfinite(value)) return false;
    float& slot = p->target == MixerParameterTarget::Volume ? g->volume : g->lowPassCutoff;
    auto seen = std::find_if(authored.begin(), authored.end(), [&](const Authored& a) { return a.name == name; });
    // Saved only once per name. If a volume authored at 0 dB is set to -10 and then -20,
    // ClearFloat still returns it to 0.
    if (seen == authored.end()) authored.push_back({name, slot});
    slot = p->target == MixerParameterTarget::Volume ? std::clamp(value, Decibels::SILENT, Decibels::MAX)
                                                     : std::max(0.0f, value);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p || !p->group) return false;
    value = p->target == MixerParameterTarget::Volume ? p->group->volume : p->group->lowPassCutoff;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p || !p->group) return false;
    auto seen = std::find_if(authored.begin(), authored.end(), [&](const Authored& a) { return a.name == name; });
    // Never set, or already cleared: the group is left as it is and the call counts as a success.
    if (seen == authored.end()) return true;
    (p->target == MixerParameterTarget::Volume ? p->group->volume : p->group->lowPassCutoff) = seen->value;
    authored.erase(seen);
    return true;
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups)
        if (g && g->GetName() == name) return g.Get();
    return nullptr;
}

AudioMixerGroup* AudioMixer::master() const {
    for (const auto& g : groups)
        if (g && !g->parent) return g.Get();
    return nullptr;
}

// ownedGroups keeps the group alive, while groups only refers to it. A null parent makes it a
// root, and master() returns the first root in the list.
AudioMixerGroup* AudioMixer::CreateGroup(std::string name, AudioMixerGroup* parent) {
    auto g = std::make_unique<AudioMixerGroup>();
    g->SetName(std::move(name));
    g->parent = parent;
    AudioMixerGroup* raw = g.get();
    ownedGroups.push_back(std::move(g));
    groups.push_back(raw);
    return raw;
}

void AudioMixer::Expose(std::string name, AudioMixerGroup* group, MixerParameterTarget target) {
    exposedParameters.push_back({std::move(name), group, target});
}

} // namespace Engine
