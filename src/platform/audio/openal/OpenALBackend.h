// The OpenAL Soft backend: one device and context, a pool of sources as voices, clip data
// uploaded as 16-bit buffers, low-pass filters through EFX when the device has it. Gains,
// roll-off and doppler are computed by the audio world, so OpenAL's own distance model is off
// and sources sit around the listener only to give their direction.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace Engine {

struct OpenALBackendInfo {
    std::string deviceName;
    int sampleRate = 0;     // as opened
    int refreshRate = 0;    // mixing periods per second (sampleRate / dspBufferSize)
    bool lowPassFilters = false; // EFX present
};

// Null with `error` set when no device or context could be had (no sound card,
// ALSOFT_DRIVERS pointing nowhere, an unknown device name).
std::unique_ptr<IAudioBackend> CreateOpenALBackend(const AudioConfiguration& configuration,
                                                   const std::string& deviceName, std::string& error);
// Facts about an OpenAL backend; false for any other backend.
bool DescribeOpenALBackend(const IAudioBackend& backend, OpenALBackendInfo& out);

} // namespace Engine
