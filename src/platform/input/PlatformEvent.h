// Window-system events in the engine's own terms. The window backend translates its native
// events into these and hands them to the input module, so no public header sees SDL.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

enum class KeyCode : int {
    None = 0,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space = ' ',
    Return = 13,
    Escape = 27,
    Backspace = 8,
    Tab = 9,
    UpArrow = 1000, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1 = 1100, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct PlatformEvent {
    enum class Type {
        Quit,
        WindowResized,   // x, y = new size in pixels
        FocusGained,
        FocusLost,
        Minimized,       // the application is paused (backgrounded)
        Restored,
        KeyDown,         // key; repeat set for auto-repeat
        KeyUp,
        TextInput,       // text
        MouseDown,       // x, y in window pixels (origin top-left), button 0 left, 1 right, 2 middle
        MouseUp,
        MouseMove,
        MouseWheel,      // y = wheel delta
        TouchDown,       // finger id; x, y normalised 0..1 (origin top-left)
        TouchUp,
        TouchMove,
        GamepadAxis,     // axis 0 left x, 1 left y, 2 right x, 3 right y; value -1..1
        GamepadButtonDown, // button index
        GamepadButtonUp,
        GamepadAdded,
        GamepadRemoved,
    };
    Type type = Type::Quit;
    KeyCode key = KeyCode::None;
    bool repeat = false;
    float x = 0, y = 0;
    int button = 0;
    std::int64_t finger = 0;
    int axis = 0;
    float value = 0;
    std::string text;
};

} // namespace Engine
