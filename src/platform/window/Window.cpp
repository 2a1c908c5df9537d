// Sections: options · open and close · device facts · events
#include "platform/window/Window.h"

#include "platform/core/FrameStats.h"
#include "platform/core/Log.h"
#include "platform/core/TextCompare.h"
#include "platform/core/World.h"
#include "platform/window/SdlKeys.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Engine {

// ---- options --------------------------------------------------------------------------------
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    // The first x splits the text: "1280x720" has it at index 4, giving 1280 and 720. A missing
    // number on either side is refused here.
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Both numbers must use up their whole part, so "1280x720x2" and "1280 x720" fail, as does a
    // number too large for int.
    if (r1.ec != std::errc() || r1.ptr != text.data() + x || r2.ec != std::errc() || r2.ptr != text.data() + text.size())
        return false;
    // from_chars accepts a minus sign, so negative sizes are caught here together with zero. The
    // outputs are written only after every check, so a refused text leaves the caller's values
    // alone.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
    static constexpr std::string_view NAMES[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                 "swiftshader", "microsoft basic render"};
    // Tries each position as the start of a name, which makes this a case-insensitive substring
    // search: "Mesa LLVMpipe" matches at index 5. An empty renderer string gives false.
    for (std::size_t i = 0; i < glRenderer.size(); ++i)
        for (std::string_view name : NAMES)
            if (StartsWithIgnoreCase(glRenderer.substr(i), name)) return true;
    return false;
}

namespace {
// Creates the folder and its missing parents as a side effect. The error code is what counts,
// since create_directories also returns false for a folder that already exists. Creating files
// inside needs both write and search permission.
bool WritableFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return !ec && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Where Mesa keeps its cache when the environment names none: under $XDG_CACHE_HOME when that is
// set (and nowhere when it can't be used there), else in .cache of the user's home folder as the
// user database has it ($HOME is not read).
bool DriverDefaultCacheUsable() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME")) {
        // A variable that is set but empty counts as unusable and does not fall back to the home
        // folder.
        if (!*xdg) return false;
        base = xdg;
    } else {
        // getpwuid returns a pointer to static storage, so the path is copied out of it at once
        // and the entry is not kept.
        const passwd* user = ::getpwuid(::getuid());
        if (!user || !user->pw_dir || !*user->pw_dir) return false;
        base = std::filesystem::path(user->pw_dir) / ".cache";
    }
    if (!WritableFolder(base)) return false;
    std::error_code ec;
    const std::filesystem::path own = base / "mesa_shader_cache";
    // A cache folder that does not exist yet is fine, because the base above it was just found
    // writable. One that exists must itself be writable; it may belong to another user even when
    // its parent does not.
    return !std::filesystem::exists(own, ec) || ::access(own.c_str(), W_OK | X_OK) == 0;
}
} // namespace

// Returns true only when it has set the variable itself. It has to run before the GL driver starts
// up, as Mesa reads its environment then, and before other threads use the environment, since
// setenv is not thread-safe against getenv.
bool UseDriverShaderCache(const std::string& folder) {
    // Any of these variables, even with an empty value, is taken as the user's choice and left
    // alone. The default cache is tested last because that test touches the disk and may create
    // folders.
    if (folder.empty() || std::getenv("MESA_SHADER_CACHE_DIR") || std::getenv("MESA_SHADER_CACHE_DISABLE") ||
        std::getenv("MESA_GLSL_CACHE_DIR") || std::getenv("MESA_GLSL_CACHE_DISABLE") || DriverDefaultCacheUsable())
        return false;
    if (!WritableFolder(folder)) {
        Log::Warning("Window: can't write the shader cache folder " + folder +
                     "; every start compiles the shaders again");
        return false;
    }
    return ::setenv("MESA_SHADER_CACHE_DIR", folder.c_str(), 1) == 0;
}

// Holds what one open window owns. Open fills it and Close empties it again, so the same Window
// can be opened repeatedly; a null window pointer means closed.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Borrowed, not owned: the world must outlive the open window, because UpdateScreen writes
    // into it until Close resets this.
    World* world = nullptr;
    // True once Open has started the SDL subsystems, so that Close gives back exactly one start
    // and does nothing for a window that was not opened.
    bool ownsSdl = false;
    std::string renderer;
    bool offscreen = false; // SDL's offscreen driver: no compositor ever takes the frames
    std::vector<SDL_GameController*> controllers;
    // Shared with whoever called contextAlive, who can still read it after the context or the
    // Window is gone. It starts false as there is no context yet.
    std::shared_ptr<bool> alive = std::make_shared<bool>(false);

    // Copies the window's present state into the world's screen. Sizes are drawable pixels, not
    // window coordinates.
    void UpdateScreen() {
        if (!window || !world) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        world->screen.width = w;
        world->screen.height = h;
        Uint32 flags = SDL_GetWindowFlags(window);
        // SDL's desktop fullscreen value includes the SDL_WINDOW_FULLSCREEN bit, so this test
        // holds for both kinds of fullscreen.
        world->screen.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        // When SDL can't tell the density, the previous dpi value stays.
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            world->screen.dpi = ddpi;
    }
    // Window coordinates to drawable pixels (they differ on high-density displays).
    Vector2 ToPixels(int x, int y) const {
        // With an 800x600 window on a 1600x1200 drawable, the point (100, 50) becomes (200, 100).
        // A window size of zero falls back to a factor of 1 instead of dividing by zero.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {x * (ww > 0 ? static_cast<float>(dw) / ww : 1.0f), y * (wh > 0 ? static_cast<float>(dh) / wh : 1.0f)};
    }
};

Window::Window() : impl(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

bool Window::isOpen() const { return impl->window != nullptr; }
// Close does not clear this name, so it remains that of the last context opened successfully.
const std::string& Window::glRenderer() const { return impl->renderer; }
std::shared_ptr<const bool> Window::contextAlive() const { return impl->alive; }

// ---- open and close -------------------------------------------------------------------------
namespace {
// Needs a current GL context, so Open calls it after creating one. Both extensions answer in
// kilobytes: 8388608 becomes 8192 MB.
int GraphicsMemoryMB() {
    // Total dedicated memory where the driver reports it; 0 (unknown) otherwise.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(0x9048 /* GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, &kb);
        if (glGetError() == GL_NO_ERROR && kb > 0) return kb / 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // This query writes four integers, so the array can't be smaller even though only the
        // first is used.
        GLint info[4] = {0, 0, 0, 0};
        glGetIntegerv(0x87FC /* GL_TEXTURE_FREE_MEMORY_ATI */, info);
        if (glGetError() == GL_NO_ERROR && info[0] > 0) return info[0] / 1024;
    }
    return 0;
}
} // namespace

// Builds up in steps: SDL, window, context, version check, then the facts written to the world.
// Each failure after SDL has started goes through Close, which undoes whatever exists so far; the
// world's screen and device are filled only on success.
bool Window::Open(const WindowOptions& options, World& world) {
    // Releases an earlier window first, so its context is not leaked and its alive flag turns
    // false.
    Close();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // the input module makes the mouse a touch itself
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: can't start the video system: ") + SDL_GetError());
        return false;
    }
    // Set right after the start succeeded, so the Close calls on the failure paths below also stop
    // SDL.
    impl->ownsSdl = true;
    auto mark = [&world](const char* step) {
        if (world.frameStats) world.frameStats->MarkStartup(step);
    };
    mark("video system");
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes below 1 are raised to 1.
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.width), std::max(1, options.height), flags);
    if (!impl->window) {
        Log::Error(std::string("Window: can't create an OpenGL 3.3 window: ") + SDL_GetError());
        Close();
        return false;
    }
    mark("window");
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return false;
    }
    // SDL_GL_CreateContext also made the context current, which these queries need. epoxy gives
    // the version as major times ten plus minor, so 3.3 is 33. OpenGL ES is refused whatever its
    // version.
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        Log::Error(std::string("Window: OpenGL 3.3 core is required, the driver offers ") + (v ? v : "none"));
        Close();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0); // may fail (offscreen): frames then run unthrottled
    // A fresh flag per context: backends made for an earlier context stay told it is gone.
    impl->alive = std::make_shared<bool>(true);

    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->renderer = r ? r : "";
    // Must come before UpdateScreen, which returns without doing anything while the world is null.
    impl->world = &world;
    world.device.graphicsDeviceName = impl->renderer;
    world.device.softwareRenderer = IsSoftwareRenderer(impl->renderer);
    const char* driver = SDL_GetCurrentVideoDriver();
    impl->offscreen = driver && std::string_view(driver) == "offscreen";
    world.device.systemMemorySize = SDL_GetSystemRAM();
    world.device.graphicsMemorySize = GraphicsMemoryMB();
    impl->UpdateScreen();
    mark("GL context");
    return true;
}

// Safe to repeat: every handle is tested and then reset, so Open, its failure paths and the
// destructor can all call it. Controllers are closed while their subsystem still runs, the context
// goes before its window, and SDL stops last.
void Window::Close() {
    for (SDL_GameController* c : impl->controllers) SDL_GameControllerClose(c);
    impl->controllers.clear();
    *impl->alive = false;
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    impl->context = nullptr;
    impl->window = nullptr;
    impl->world = nullptr;
    // SDL counts the starts of each subsystem, so this must name the same ones as Open to keep the
    // count balanced.
    if (impl->ownsSdl) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    impl->ownsSdl = false;
}

void Window::SwapBuffers() {
    if (!impl->window) return;
    SDL_GL_SwapWindow(impl->window);
    // The offscreen driver's swap submits nothing: without a finish the driver keeps every
    // frame's commands and resident memory grows with the frame count.
    if (impl->offscreen) glFinish();
}

// Gives 0 by 0 while the window is closed.
Vector2Int Window::DrawableSize() const {
    int w = 0, h = 0;
    if (impl->window) SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return {w, h};
}

void Window::SetTitle(const std::string& title) {
    if (impl->window) SDL_SetWindowTitle(impl->window, title.c_str());
}

void Window::SetFullscreen(bool fullscreen) {
    if (!impl->window) return;
    // Desktop fullscreen keeps the display's resolution, while 0 returns to a normal window. The
    // result is not checked here: UpdateScreen reads the flags back, so the world learns the state
    // that really holds.
    SDL_SetWindowFullscreen(impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl->UpdateScreen();
}

// ---- events ---------------------------------------------------------------------------------
void Window::PollEvents(const std::function<void(const PlatformEvent&)>& handler) {
    // Empties SDL's queue, translating each event into at most one PlatformEvent and calling the
    // handler before the next is read. Without a handler the events are still consumed.
    if (!impl->window) return;
    SDL_Event e;
    PlatformEvent out;
    // The handler gets a reference to one object reused for the whole loop, so it has to copy what
    // it wants to keep after returning.
    auto emit = [&](PlatformEvent::Type type) {
        out.type = type;
        if (handler) handler(out);
    };
    while (SDL_PollEvent(&e)) {
        // Clears the fields of the previous event, as each case sets only those it uses.
        out = PlatformEvent{};
        switch (e.type) {
        case SDL_QUIT: emit(PlatformEvent::Type::Quit); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                // The world's screen is brought up to date first, so a handler that reads it sees
                // the same size as the event carries.
                impl->UpdateScreen();
                Vector2Int s = DrawableSize();
                out.x = static_cast<float>(s.x);
                out.y = static_cast<float>(s.y);
                emit(PlatformEvent::Type::WindowResized);
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_GAINED: emit(PlatformEvent::Type::FocusGained); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: emit(PlatformEvent::Type::FocusLost); break;
            case SDL_WINDOWEVENT_MINIMIZED: emit(PlatformEvent::Type::Minimized); break;
            case SDL_WINDOWEVENT_RESTORED: emit(PlatformEvent::Type::Restored); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.key = TranslateKey(e.key.keysym.sym);
            // Leaves the switch without emitting: keys the engine does not name are dropped.
            if (out.key == KeyCode::None) break;
            out.repeat = e.key.repeat != 0;
            emit(e.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp);
            break;
        case SDL_TEXTINPUT:
            // Typed text comes apart from the key events, as UTF-8 with layout and input method
            // already applied.
            out.text = e.text.text;
            emit(PlatformEvent::Type::TextInput);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes out of touches are skipped here and below, since the
            // finger cases already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers left, middle and right as 1, 2 and 3; the engine gets 0, 2 and 1. Other
            // buttons become -1 and are dropped.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE                                       ? 2
                                                                                                 : -1;
            if (b < 0) break;
            Vector2 p = impl->ToPixels(e.button.x, e.button.y);
            out.x = p.x;
            out.y = p.y;
            out.button = b;
            emit(e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::MouseDown : PlatformEvent::Type::MouseUp);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 p = impl->ToPixels(e.motion.x, e.motion.y);
            out.x = p.x;
            out.y = p.y;
            emit(PlatformEvent::Type::MouseMove);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise values keep fractions of a step, as smooth wheels and touchpads send
            // them. They are scroll amounts, so ToPixels does not apply.
            out.x = e.wheel.preciseX;
            out.y = e.wheel.preciseY;
            emit(PlatformEvent::Type::MouseWheel);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            out.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window, 0 to 1, and they are passed
            // on like that, unlike the mouse's pixels.
            out.x = e.tfinger.x;
            out.y = e.tfinger.y;
            emit(e.type == SDL_FINGERDOWN ? PlatformEvent::Type::TouchDown
                 : e.type == SDL_FINGERUP ? PlatformEvent::Type::TouchUp
                                          : PlatformEvent::Type::TouchMove);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL reports a controller's buttons and axes only while it is open. In this event
            // "which" is a device index, which can shift as devices come and go, so the event sent
            // on carries the stable instance id instead.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                impl->controllers.push_back(c);
                out.button = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
                emit(PlatformEvent::Type::GamepadAdded);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& list = impl->controllers;
            // Here "which" is already the instance id, so it is compared with that of each open
            // controller. Erasing invalidates the iterator, so the loop must end right after it.
            for (auto it = list.begin(); it != list.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    list.erase(it);
                    break;
                }
            // The removal is reported even if no open controller matched, with the same kind of id
            // that GamepadAdded carried.
            out.button = e.cdevice.which;
            emit(PlatformEvent::Type::GamepadRemoved);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int axis = TranslateAxis(e.caxis.axis);
            // Axes the engine has no number for are dropped before AxisValue is asked.
            if (axis < 0) break;
            out.axis = axis;
            out.value = AxisValue(e.caxis.axis, e.caxis.value);
            emit(PlatformEvent::Type::GamepadAxis);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // This is SDL's own button number, passed on untranslated; in the added and removed
            // events the same field holds the instance id.
            out.button = e.cbutton.button;
            emit(e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEvent::Type::GamepadButtonDown
                                                    : PlatformEvent::Type::GamepadButtonUp);
            break;
        default: break;
        }
    }
}

} // namespace Engine
