/*
 * Drives the motors of one game controller through SDL. The controller is looked up when a rumble
 * is requested, not at startup, so one plugged in later is found by the next pulse. The open
 * handle is kept between calls and replaced once its device is gone.
 */
#include "platform/haptics/sdl/SdlHapticsBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

class SdlHapticsBackend final : public IHapticsBackend {
public:
    ~SdlHapticsBackend() override {
        // The handle is closed while the subsystem is still running; the quit then pairs with the
        // init in CreateSdlHapticsBackend.
        if (pad) SDL_GameControllerClose(pad);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    const char* Name() const override { return "SDL gamepad"; }

    bool Rumble(float low, float high, float seconds) override {
        SDL_GameController* p = Pad();
        if (!p) return false;
        // Maps 0..1 onto SDL's 16-bit range: 0.5 gives 32767.5, rounded to 32768, and 1.0 gives
        // 65535.
        auto level = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
        Uint32 ms = static_cast<Uint32>(std::lround(std::max(0.0f, seconds) * 1000.0f));
        return SDL_GameControllerRumble(p, level(low), level(high), ms) == 0;
    }

    void StopRumble() override {
        // Uses the handle directly instead of Pad(), so that stopping never opens a controller.
        if (pad && SDL_GameControllerGetAttached(pad)) SDL_GameControllerRumble(pad, 0, 0, 0);
    }

private:
    // The controller to rumble, opening the first suitable one when there is none.
    SDL_GameController* Pad() {
        if (pad && !SDL_GameControllerGetAttached(pad)) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
        if (pad) return pad;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* candidate = SDL_GameControllerOpen(i);
            if (!candidate) continue;
            if (SDL_GameControllerHasRumble(candidate)) {
                pad = candidate;
                const char* name = SDL_GameControllerName(pad);
                Log::Info(std::string("Haptics: rumbling ") + (name ? name : "a gamepad"));
                return pad;
            }
            // Without rumble support it is closed again and the scan moves on.
            SDL_GameControllerClose(candidate);
        }
        return nullptr;
    }

    SDL_GameController* pad = nullptr;
};

} // namespace

std::unique_ptr<IHapticsBackend> CreateSdlHapticsBackend(std::string& error) {
    // On failure no backend object exists, so its destructor can't quit a subsystem that never
    // started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL could not start its game controller support (") + SDL_GetError() + ")";
        return nullptr;
    }
    return std::make_unique<SdlHapticsBackend>();
}

} // namespace Engine
