#include "audio/SoundEffect.h"

#include "platform/core/Fields.h"

namespace OrrinAudio {

void SoundEffect::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("muted", muted);
    f("volume", volume);
}

} // namespace OrrinAudio
