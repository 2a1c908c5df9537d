// The audio module in one include, and the registration of its content types.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/SoundRecipe.h"

namespace Engine {

// Registers AudioClip, SoundRecipe, AudioMixer, AudioMixerGroup, AudioSource and AudioListener.
void RegisterAudioTypes();

} // namespace Engine
