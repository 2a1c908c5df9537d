/*
 * Turns SDL's key codes, controller axis codes and raw stick positions into the engine's own
 * numbering and ranges. The functions are stateless; window event polling calls TranslateAxis
 * first and AxisValue only for an axis it accepted.
 */
#include "platform/window/SdlKeys.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace Engine {

KeyCode TranslateKey(std::int32_t k) {
    // Letters, digits and F1 to F12 are mapped by offset, so those KeyCode runs must stay
    // consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

int TranslateAxis(std::uint8_t a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 5;
    default: return -1;
    }
}

float AxisValue(std::uint8_t a, std::int16_t raw) {
    // The raw range is lopsided: -32768 / 32767 is slightly below -1, so the clamp brings it back
    // to exactly -1.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // Flipping after the clamp makes a stick pushed fully up (-32768) exactly 1.
    if (a == SDL_CONTROLLER_AXIS_LEFTY || a == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) v = std::max(0.0f, v);
    return v;
}

} // namespace Engine
