/*
 * Turns animation events, code calls and enable or disable callbacks into plays of SoundEffect
 * assets. Each path ends in Play for 2D or in Play3D with the object's position at that moment.
 * The effect comes from the event's asset argument or from a Ref loaded through Fields, and a null
 * one is skipped just before the play.
 */
#include "audio/SoundComponents.h"

#include "audio/SoundEffect.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

#include <cstring>

namespace OrrinAudio {

// ---- AnimationSound ------------------------------------------------------------------------------
void AnimationSound::Fields(Engine::FieldVisitor& f) { Engine::Component::Fields(f); }

void AnimationSound::Sfx(SoundEffect* effect) {
    if (effect) effect->Play(1.0f);
}

void AnimationSound::Sfx3D(SoundEffect* effect) {
    if (effect) effect->Play3D(transform()->position(), 1.0f);
}

bool AnimationSound::OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip&) {
    // Gives null when the event has no asset or one of another type; the event then makes no sound
    // but still counts as handled.
    auto* effect = dynamic_cast<SoundEffect*>(event.asset.Get());
    if (event.function == "Sfx") {
        Sfx(effect);
        return true;
    }
    if (event.function == "Sfx3D") {
        Sfx3D(effect);
        return true;
    }
    // False tells the caller that this component does not know the function name.
    return false;
}

// ---- SoundForEvent -------------------------------------------------------------------------------
void SoundForEvent::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("soundToPlay", soundToPlay);
}

void SoundForEvent::Play() {
    if (SoundEffect* e = soundToPlay.Get()) e->Play(1.0f);
}

void SoundForEvent::Play3D() {
    if (SoundEffect* e = soundToPlay.Get()) e->Play3D(transform()->position(), 1.0f);
}

// The event's own asset is ignored here; soundToPlay is what sounds.
bool SoundForEvent::OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip&) {
    if (event.function == "Play") {
        Play();
        return true;
    }
    if (event.function == "Play3D") {
        Play3D();
        return true;
    }
    return false;
}

// ---- SoundOnEnableDisable ------------------------------------------------------------------------
void SoundOnEnableDisable::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("onEnable", onEnable);
    f("onDisable", onDisable);
    f("is3D", is3D);
}

void SoundOnEnableDisable::OnEnable() { PlayEffect(onEnable.Get()); }
void SoundOnEnableDisable::OnDisable() { PlayEffect(onDisable.Get()); }

// Shared by both callbacks, so is3D applies to the enable and the disable sound alike.
void SoundOnEnableDisable::PlayEffect(SoundEffect* effect) {
    if (!effect) return;
    if (is3D)
        effect->Play3D(transform()->position(), 1.0f);
    else
        effect->Play(1.0f);
}

// ---- Muffle --------------------------------------------------------------------------------------
void Muffle::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("freq", freq);
}

} // namespace OrrinAudio
