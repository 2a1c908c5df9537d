// An action the player cannot do is never silent: the control shakes sideways, the "can't"
// sound plays and the reason, in the game's words, floats up over the control for a moment.
#pragma once

#include <string>

namespace Engine {
class Component;
}

namespace Framework::Refusal {

constexpr float SHAKE_DISTANCE = 12.0f; // canvas units
constexpr float SHAKE_TIME = 0.35f;     // seconds
constexpr float REASON_TIME = 1.4f;     // seconds the reason stays before it has faded
constexpr int REASON_FONT_SIZE = 28;

// Shakes `control` (a UI object), plays the audio manager's `cantClick` and shows `reason`
// over it (nothing when empty). Works while the game is paused (real time).
void Refuse(Engine::Component& control, const std::string& reason = {});
// Only the reason over `control` (a button's OnRefused listener: the button has shaken).
void Explain(Engine::Component& control, const std::string& reason);

} // namespace Framework::Refusal
