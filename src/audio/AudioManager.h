// The audio manager (one per process, kept across scene changes): effect sources, music and
// the global volumes. Scenes refresh the music at start-up.
#pragma once

#include "platform/core/Component.h"

namespace OrrinAudio {

class AudioManager : public Engine::Component {
public:
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;

    static AudioManager* Instance();

    // Plays the music of the current scene at the current volume.
    void RefreshMusicState() {}

protected:
    void Awake() override;
};

} // namespace OrrinAudio
