/*
 * Forwards the listener's volume and pause to the world's AudioWorld, and registers a listener
 * there while it is enabled. Both values live in that module, not in a listener.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioWorld.h"
#include "platform/core/World.h"

namespace Engine {

float AudioListener::volume(World& world) { return world.Module<AudioWorld>().listenerVolume(); }
void AudioListener::SetVolume(World& world, float v) { world.Module<AudioWorld>().SetListenerVolume(v); }
bool AudioListener::pause(World& world) { return world.Module<AudioWorld>().listenerPause(); }
void AudioListener::SetPause(World& world, bool p) { world.Module<AudioWorld>().SetListenerPause(p); }

void AudioListener::Fields(FieldVisitor& f) { Component::Fields(f); }

void AudioListener::OnEnable() {
    if (World* w = world()) w->Module<AudioWorld>().Register(this);
}

void AudioListener::OnDisable() {
    // Skipped when the world has no AudioWorld, as there is then nothing to unregister from.
    if (World* w = world())
        if (AudioWorld* audio = w->GetModule<AudioWorld>()) audio->Unregister(this);
}

} // namespace Engine
