// Window: the game's SDL window with an OpenGL 3.3 core context, vsync, and the platform events
// of keyboard, mouse, touch, game controllers and the window itself.
//
// Open fills the world's screen (drawable size in pixels) and device facts (GL renderer name,
// system memory, graphics memory where the driver tells). Resizes keep world.screen current.
// Under SDL_VIDEODRIVER=offscreen on Mesa the context comes through EGL, so frames can be drawn
// and captured without a display. The world passed to Open must outlive the window.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/PlatformEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class World;

struct WindowOptions {
    std::string title = "Scrapwood";
    int width = 540; // portrait, a phone's shape
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

// "WxH" ("540x960"), both in 1..16384; false for anything else.
bool ParseWindowSize(std::string_view text, int& width, int& height);

// True for a GL renderer string of a rasteriser that runs on the CPU (Mesa's llvmpipe, softpipe
// and swrast, SwiftShader, Microsoft's basic renderer): such a device is weak whatever its memory.
bool IsSoftwareRenderer(std::string_view glRenderer);

// Makes sure the GL driver keeps its disk cache of compiled shaders somewhere: on Mesa
// (llvmpipe included) that cache holds the machine code of every shader variant the rasteriser
// built, so a later start draws its first frames without compiling them. The driver's own place
// (shared by every program and data folder of the user) is kept when it can be written there;
// when it can't (no usable home or XDG cache folder) the cache goes to `folder`, created when
// missing. An environment that names a cache or turns it off is left alone. Entries are
// checksummed and keyed by the driver's build; a damaged one is compiled afresh. It works
// through the environment: call it before the video system starts and before other threads
// run. True when it pointed the driver at `folder`.
bool UseDriverShaderCache(const std::string& folder);

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with one log line when no window or no GL 3.3 core context can be made.
    bool Open(const WindowOptions& options, World& world);
    void Close();
    bool isOpen() const;

    // Hands every pending event to `handler`, translated. Mouse positions are in drawable pixels
    // (origin top-left), touches normalised, stick axes -1..1 with y up-positive.
    void PollEvents(const std::function<void(const PlatformEvent&)>& handler);
    void SwapBuffers();
    Vector2Int DrawableSize() const;
    void SetTitle(const std::string& title);
    void SetFullscreen(bool fullscreen);

    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)"), empty before Open.
    const std::string& glRenderer() const;
    // True while this window's GL context exists; hand it to CreateGlRenderBackend.
    std::shared_ptr<const bool> contextAlive() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
