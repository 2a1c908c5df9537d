// Registers the audio module's content types.
#pragma once

namespace Framework {
void RegisterAudioTypes();
}
