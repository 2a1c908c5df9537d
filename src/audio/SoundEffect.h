// A sound of the game: clips with rules for choosing and playing them. The playing side
// belongs to the audio manager.
#pragma once

#include "platform/core/Asset.h"

namespace OrrinAudio {

class SoundEffect : public Engine::Asset {
public:
    bool muted = false;
    float volume = 1.0f;

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace OrrinAudio
