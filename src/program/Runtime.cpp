/*
 * Builds the whole program from the parsed options and runs its frame loop. Start takes the data
 * folder, sets up log, caches, types, clock, world, content, modules and window in that order,
 * lets the game boot and loads the first scene; the first step that fails prints one line and ends
 * it with false. Run then repeats events, clock, world frame, screenshots and swap until something
 * asks to quit, and returns the exit status. Both work on the shared Impl, whose members are
 * destroyed in the reverse of their declared order.
 */
#include "program/Runtime.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/SoundLoader.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/content/detail/AssetStore.h"
#include "platform/core/Core.h"
#include "platform/core/FrameStats.h"
#include "platform/haptics/Haptics.h"
#include "platform/heapcount/HeapCount.h"
#include "platform/inject/SceneContainers.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/MainThreadDispatcher.h"
#include "platform/web/WebRequestHost.h"
#include "platform/window/Window.h"
#include "program/EngineTypes.h"
#include "program/GameHooks.h"
#include "scenes/autoplay/AutoplayDriver.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef SCRAPWOOD_VERSION
// Used when the build doesn't define a version.
#define SCRAPWOOD_VERSION "0.0.0"
#endif
#ifndef SCRAPWOOD_DEFAULT_CONTENT_DIR
// Used when neither the build nor --content names a folder; it is relative to the current
// directory.
#define SCRAPWOOD_DEFAULT_CONTENT_DIR "content"
#endif

namespace Program {

namespace {
// Taken while the program's statics are set up, before main: the start of the start-up figure.
const Engine::FrameStats::Clock::time_point programStart = Engine::FrameStats::Clock::now();
} // namespace

struct Runtime::Impl {
    Options options;
    std::string dataDir;
    std::string contentDir;

    // Declaration order is teardown order reversed: the world (and its GL backend) goes
    // before the window, the asset database after the world.
    Engine::DataFolderLock folderLock; // first in, last out: held until the world is gone
    std::unique_ptr<Engine::SoundLoader> soundLoader; // may still be writing to the data folder
    std::unique_ptr<Engine::AssetDatabase> database;
    // Start makes just one of the two clocks: the fake one for a fixed step, the system one
    // otherwise. Run tests fakeClock to tell the modes apart. Both stand before the world, which
    // is given plain pointers to the clock and so must be destroyed first.
    std::unique_ptr<Engine::SystemClock> systemClock;
    std::unique_ptr<Engine::FakeClock> fakeClock;
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::FrameStats> stats;

    // Path asked for by the input script during a frame. Run writes the picture once that frame is
    // done and clears the path; a second request in the same frame replaces the first.
    std::string pendingScreenshot;
    Framework::Autoplay::AutoplayDriver* autoplay = nullptr; // owned by the input module
    std::function<void(Engine::World&, double)> frameObserver;
    bool quit = false;

    // Returns false so that a failing step can print its reason and leave in one statement.
    bool Fail(const std::string& message) {
        std::fprintf(stderr, "scrapwood: %s\n", message.c_str());
        return false;
    }
    bool Start();
    void InstallModules();
    bool RememberQualityChoice();
    bool OpenWindow();
    int Run();
    void ReportStats();
};

Runtime::Runtime(Options options) : impl(std::make_unique<Impl>()) { impl->options = std::move(options); }

// The world is null when Start failed early or was never called. Shutdown runs here, while window,
// asset database and clock still exist, and not in the middle of member destruction.
Runtime::~Runtime() {
    if (impl->world) {
        impl->world->Shutdown();
        impl->world->frameStats = nullptr; // the stats go before the world
    }
}

bool Runtime::Start() { return impl->Start(); }
int Runtime::Run() { return impl->Run(); }
// Set it before Run: a frame's start time is read for the observer only if there is one when the
// frame begins. A later call replaces the earlier observer.
void Runtime::ObserveFrames(std::function<void(Engine::World&, double)> observer) {
    impl->frameObserver = std::move(observer);
}

bool Runtime::Impl::Start() {
    // Comes before all other work, so the first mark covers the time from static set-up to this
    // point.
    if (options.stats) {
        stats = std::make_unique<Engine::FrameStats>(programStart);
        stats->MarkStartup("to main");
    }
    auto mark = [this](const char* step) {
        if (stats) stats->MarkStartup(step);
    };
    dataDir = ResolveDataDir(options);
    contentDir = options.contentDir.empty() ? SCRAPWOOD_DEFAULT_CONTENT_DIR : options.contentDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) return Fail("content folder not found: " + contentDir);
    // This gives false without an error when the folder already exists, so the error code is
    // tested and not the result.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return Fail("can't create the data folder " + dataDir + ": " + ec.message());
    // The folder has to exist before it can be locked, and the log and caches below are touched
    // only once the lock is held. A start refused here leaves them alone.
    if (std::string why; !folderLock.Acquire(dataDir, why)) return Fail(why);
    if (!options.screenshot.empty() && options.headless)
        return Fail(
            "--screenshot needs the renderer: drop --headless (SDL_VIDEODRIVER=offscreen works without a display)");

    std::string logError;
    // A log that can't be opened is no reason to stop; the run goes on with the terminal.
    if (!Engine::Log::OpenFile(dataDir + "/logs/player.log", &logError))
        std::fprintf(stderr, "scrapwood: can't open the log file %s/logs/player.log: %s; logging to the terminal only\n",
                     dataDir.c_str(), logError.c_str());
    // Icons and panels are painted, glyphs rasterised, navmeshes built and the driver's shader
    // variants compiled on the first start only.
    Engine::ProceduralSprite::SetCacheFolder(dataDir + "/cache/sprites");
    Engine::NavMesh::SetCacheFolder(dataDir + "/cache/navmesh");
    // A navmesh not in the cache is built beside the game while its zombies wait; a run on a
    // fixed step builds it at the first need instead, so that it plays the same every time.
    Engine::NavMesh::SetBuildOnWorker(options.fixedDt <= 0.0);
    Engine::Font::SetCacheFolder(dataDir + "/cache/glyphs");
    Engine::SoundLoader::SetCacheFolder(dataDir + "/cache/sounds");
    // Has to stay ahead of OpenWindow and of the sound loader's worker, because it changes the
    // environment. A headless run makes no GL context and needs no shader cache.
    if (!options.headless) Engine::UseDriverShaderCache(dataDir + "/cache/shaders");
    // Content names its types, so both registrations must be done before the first asset is read.
    RegisterEngineTypes();
    RegisterGameTypes();
    mark("data folder, log and types");

    // The whole content is checked by the build's tests and by --validate-content, not on every
    // start (it cost a tenth of a second); a broken file the game loads is reported where it is
    // read, in one line naming the file.

    if (options.fixedDt > 0.0) {
        // The fake clock starts at the present time plus the offset, cut to whole seconds. From
        // there Run moves it by the fixed step each frame.
        Engine::SystemClock now(options.clockOffset);
        fakeClock = std::make_unique<Engine::FakeClock>(now.Now().TruncatedToSeconds());
    } else {
        systemClock = std::make_unique<Engine::SystemClock>(options.clockOffset);
    }
    // One clock object serves as both the realtime and the wall clock. The casts are needed
    // because the two clock classes are unrelated pointer types, and the conditional needs a
    // common one.
    Engine::IRealtimeClock* realtime =
        fakeClock ? static_cast<Engine::IRealtimeClock*>(fakeClock.get()) : systemClock.get();
    Engine::IWallClock* wall = fakeClock ? static_cast<Engine::IWallClock*>(fakeClock.get()) : systemClock.get();
    world = std::make_unique<Engine::World>(Engine::WorldOptions{realtime, wall});
    world->application.persistentDataPath = dataDir;
    world->application.contentPath = contentDir;
    world->application.version = SCRAPWOOD_VERSION;
    world->application.isHeadless = options.headless;
    // Gives a headless run a screen size. With a window, Open replaces it by the drawable size,
    // which can differ from the size asked for.
    world->screen.width = options.windowWidth;
    world->screen.height = options.windowHeight;
    // Stays null without --stats.
    world->frameStats = stats.get();

    database = std::make_unique<Engine::AssetDatabase>(contentDir);
    // Added before anything is loaded, so that no texture misses having its image file read. Other
    // kinds of asset fail the cast and pass untouched.
    database->assetLoaded.Add([root = contentDir](Engine::Asset& asset) {
        if (auto* texture = dynamic_cast<Engine::Texture2D*>(&asset)) texture->LoadFile(root);
    });
    if (!Engine::InstallContent(*world, *database)) return Fail("can't read the build list of " + contentDir);

    mark("content");
    InstallModules();
    if (world->Module<Engine::AudioWorld>().HasSound()) {
        // Sounds are made on a worker from the moment their clips load (the intro's time), so
        // no frame waits for them; a clip played before it is ready starts once it is.
        soundLoader = std::make_unique<Engine::SoundLoader>();
        Engine::SoundLoader::SetCurrent(soundLoader.get());
        // Affects clips loaded from here on. It must follow InstallModules, which installs the
        // audio world that HasSound asks.
        database->assetLoaded.Add([](Engine::Asset& asset) {
            if (auto* clip = dynamic_cast<Engine::AudioClip*>(&asset)) clip->RequestAudioData();
        });
    }
    // Needs the quality levels and preferences from InstallModules, and comes before StartGame so
    // that the game finds the new choice already stored.
    if (!options.quality.empty() && !RememberQualityChoice()) return false;
    mark("modules");
    if (!options.headless && !OpenWindow()) return false;

    auto& input = Engine::Input::Of(*world);
    if (!options.inputScript.empty()) {
        Engine::InputScriptPlayer* player = input.LoadScript(options.inputScript);
        if (!player) return Fail("can't use the input script " + options.inputScript);
        // Only notes the path, as the script may ask in the middle of a frame, before the picture
        // is complete.
        player->onScreenshot.Add([this](std::string path) { pendingScreenshot = std::move(path); });
    }
    if (options.autoplay) {
        if (!options.inputScript.empty()) return Fail("--autoplay and --input-script both drive the input; use one");
        auto driver = Framework::Autoplay::CreateAutoplay();
        // The plain pointer is taken before the move empties driver. It stays valid while the
        // input module keeps this source, and Run uses it after the loop to ask whether the player
        // got stuck.
        autoplay = driver.get();
        input.SetSource(std::move(driver));
    }

    if (!StartGame(*world, options)) return false;
    mark("game");

    int index = 0;
    if (!options.scene.empty()) {
        // Gives a negative index for a name outside the build list. If the content has no such
        // scene file either, the index stays negative and the start fails below.
        index = world->scenes.GetBuildIndexByName(options.scene);
        if (index < 0 && !database->Store().SceneFile(options.scene).empty()) {
            // Scenes outside the build list (demos, tools) can be started by name too.
            std::vector<std::string> list;
            // Copies the list and appends the scene, so the existing scenes keep their indices.
            // With three scenes at 0 to 2, the added one gets index 3.
            for (int i = 0; i < world->scenes.sceneCountInBuildSettings(); ++i)
                list.push_back(world->scenes.GetSceneNameByBuildIndex(i));
            list.push_back(options.scene);
            index = static_cast<int>(list.size()) - 1;
            world->scenes.SetBuildList(std::move(list));
        }
        if (index < 0) return Fail("unknown scene " + options.scene + " (not in " + contentDir + "/build.json)");
    }
    if (!world->scenes.LoadScene(index)) return Fail("can't load the first scene");
    mark("first scene");
    // Catches content errors reported while the steps above read their files, even when LoadScene
    // itself succeeded.
    if (database->Store().ReportedCount() > 0)
        return Fail("the content has errors (named above); --validate-content checks every file");
    return true;
}

// Runs after InstallContent, since the settings below are loaded from the asset database, and
// before the window opens, which hands its backend to the render module.
void Runtime::Impl::InstallModules() {
    Engine::World& w = *world;
    Engine::InstallInjection(w);
    w.Module<Engine::RoutineScheduler>();
    w.Module<Engine::TweenManager>();
    w.Module<Engine::PlayerPrefs>();
    w.Module<Engine::WebRequestHost>();
    w.Module<Engine::MainThreadDispatcher>();
    auto& input = Engine::Input::Of(w);
    Engine::UiSystem::Of(w);
    input.SetScreenPointLocator(&Engine::EventSystem::Of(w));
    // The settings assets are optional: where the file is missing, or Load gives null, the module
    // keeps the values it has.
    if (database->Exists("Settings/PhysicsSettings"))
        if (auto* settings = database->Load<Engine::PhysicsSettings>("Settings/PhysicsSettings"))
            w.Module<Engine::Physics>().ApplySettings(*settings);
    if (database->Exists("Settings/NavMeshSettings"))
        if (auto* settings = database->Load<Engine::NavMeshSettings>("Settings/NavMeshSettings"))
            w.Module<Engine::NavMesh>().ApplySettings(*settings);
    auto& render = w.Module<Engine::RenderModule>();
    if (database->Exists("QualitySettings"))
        render.SetQualitySettings(database->Load<Engine::QualitySettings>("QualitySettings"));
    Engine::AudioWorldOptions audio;
    // Headless runs still install audio and haptics, with null backends, so the rest of the
    // program finds the same modules in both modes.
    audio.backend = options.headless ? Engine::AudioBackendKind::Null : Engine::AudioBackendKind::OpenAL;
    Engine::AudioWorld::Install(w, audio);
    Engine::Haptics::Install(w,
                             options.headless ? Engine::HapticsBackendKind::Null : Engine::HapticsBackendKind::Gamepad);
}

// The player's choice is stored with the preferences; the game applies it over the device's
// default on this start and every later one.
bool Runtime::Impl::RememberQualityChoice() {
    const Engine::QualitySettings& q = world->Module<Engine::RenderModule>().qualitySettings();
    int level = q.IndexOf(options.quality);
    if (level < 0) {
        std::string known;
        // Builds a list such as "Normal, Low" for the message; the separator is left out while the
        // text is still empty.
        for (const Engine::QualityLevel& l : q.levels) known += (known.empty() ? "" : ", ") + l.name;
        return Fail("unknown quality level " + options.quality + " (known: " + known + ")");
    }
    // Fail is reached only when storing fails, and its false becomes the result. The level's index
    // is stored and not its name, so reordering the levels would change what a stored choice
    // means.
    return world->Module<Engine::PlayerPrefs>().SetInt(Engine::QUALITY_CHOICE_KEY, level) ||
           Fail("can't store the quality choice in " + world->application.persistentDataPath);
}

// Title, resizing and vsync keep the WindowOptions defaults.
bool Runtime::Impl::OpenWindow() {
    window = std::make_unique<Engine::Window>();
    Engine::WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.fullscreen = options.fullscreen;
    if (!window->Open(wo, *world)) return Fail("can't open a window with an OpenGL 3.3 context (see the log above)");
    // The backend gets a shared flag that tells whether the GL context still exists, so it can
    // check this without holding the window.
    world->Module<Engine::RenderModule>().SetBackend(Engine::CreateGlRenderBackend(window->contextAlive()));
    if (stats) stats->MarkStartup("renderer");
    return true;
}

int Runtime::Impl::Run() {
    Engine::World& w = *world;
    auto& input = Engine::Input::Of(w);
    auto& render = w.Module<Engine::RenderModule>();
    Engine::EventHandle sceneHandle = 0;
    if (stats) {
        // The counter is attached only where heap allocations are really counted.
        if (Engine::HeapAllocationsCounted()) stats->SetAllocationCounter(&Engine::HeapAllocationCount);
        sceneHandle = w.scenes.activeSceneChanged.Add(
            [this](const Engine::SceneInfo&, const Engine::SceneInfo&) { stats->SceneChanged(); });
    }
    long maxFrames = options.frames;
    // A screenshot run without --frames has to end by itself, so it stops after 90 frames. With
    // "--frames 10" the picture shows the tenth.
    if (!options.screenshot.empty() && maxFrames < 0) maxFrames = 90;
    int status = 0;
    long frame = 0;
    // Built once: a capturing handler made in the loop would be a heap allocation every frame.
    const std::function<void(const Engine::PlatformEvent&)> onEvent = [&](const Engine::PlatformEvent& e) {
        using T = Engine::PlatformEvent::Type;
        switch (e.type) {
        case T::Quit:
            // Only sets the flag. The frame in progress still runs to its end, including the final
            // screenshot.
            quit = true;
            break;
        case T::FocusGained:
            w.RaiseApplicationFocus(true);
            break;
        case T::FocusLost:
            w.RaiseApplicationFocus(false);
            break;
        case T::Minimized:
            w.RaiseApplicationPause(true);
            break;
        case T::Restored:
            w.RaiseApplicationPause(false);
            break;
        default:
            break;
        }
        // Input sees each event, the window's own ones included.
        input.HandleEvent(e);
    };
    auto frameStart = std::chrono::steady_clock::now();
    for (;;) {
        const auto observedStart = frameObserver ? std::chrono::steady_clock::now() : frameStart;
        if (stats) stats->BeginFrame();
        if (window) {
            // Events come before the world's frame, so input that has already arrived acts in this
            // frame and not the next.
            window->PollEvents(onEvent);
        }
        // Advanced ahead of Frame, so the first frame already sees one step. With a step of 0.02,
        // the clock is one second on by the fiftieth frame.
        if (fakeClock) fakeClock->Advance(options.fixedDt);
        w.Frame();
        ++frame;
        // Both kinds of screenshot are taken after the frame is drawn and before the swap, as the
        // back buffer's content is undefined after it.
        if (!pendingScreenshot.empty()) {
            render.Screenshot(pendingScreenshot);
            pendingScreenshot.clear();
        }
        // The count is tested after the frame has run, so at least one frame runs even with a
        // limit of 0. A limit of -1 never ends the loop.
        bool last = quit || w.QuitRequested() || (maxFrames >= 0 && frame >= maxFrames);
        if (last && !options.screenshot.empty() && !render.Screenshot(options.screenshot)) status = 1;
        // Closed before the swap, so that waiting for vsync is booked to the Swap phase and not to
        // the program's own work.
        if (stats) stats->EndPhase(Engine::FramePhaseStat::EndOfFrame);
        if (window) {
            window->SwapBuffers();
        } else if (!fakeClock) {
            // Headless on the real clock: keep to the target frame rate instead of spinning.
            int fps = w.targetFrameRate > 0 ? w.targetFrameRate : 60;
            // Here frameStart is the time the next frame is due. At 60 frames a second it moves by
            // 16666 microseconds, so a frame that took 5 ms sleeps for about 11.7 ms. After a 40
            // ms frame the due time is already past and is reset to now, so lost time isn't made
            // up by a burst of short frames. On the fake clock this branch is skipped and frames
            // run as fast as they can.
            frameStart += std::chrono::microseconds(1'000'000 / fps);
            auto now = std::chrono::steady_clock::now();
            if (frameStart > now)
                std::this_thread::sleep_until(frameStart);
            else
                frameStart = now;
        }
        // Without a window the Swap phase holds the sleep above, if there was one.
        if (stats) {
            stats->EndPhase(Engine::FramePhaseStat::Swap);
            // A frame that builds the next scene behind the loading screen is no steady frame.
            if (w.scenes.loading()) stats->SceneChanged();
            stats->EndFrame(render.stats().drawCalls);
        }
        // The time passed on is real time in milliseconds, swap or sleep included, even on the
        // fake clock.
        if (frameObserver)
            frameObserver(w, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - observedStart)
                                 .count());
        // Leaves only here, so the last frame is also swapped, counted and observed.
        if (last) break;
    }
    // Raised while window and world still work; the world's Shutdown comes later, in the
    // destructor.
    w.RaiseApplicationQuit();
    // Replaces the status 1 of a failed screenshot when both happen.
    if (autoplay && autoplay->Stuck()) status = 3;
    if (stats) {
        // Cuts the world's links to the statistics before the report, so the later shutdown adds
        // nothing to them.
        w.scenes.activeSceneChanged.Remove(sceneHandle);
        w.frameStats = nullptr;
        ReportStats();
    }
    return status;
}

// Called only with --stats, when stats exists. The title records the conditions the figures depend
// on, for example "Stats: no scene, 540x960, headless, quality Low (no MSAA), fixed clock". An
// antiAliasing value of 4 reads "(MSAA 4x)", while 0 and 1 both read as none.
void Runtime::Impl::ReportStats() {
    auto& render = world->Module<Engine::RenderModule>();
    const Engine::QualityLevel& q = render.quality();
    const Engine::Scene* scene = world->scenes.GetActiveScene();
    std::string title = "Stats: " + (scene ? scene->name() : std::string("no scene")) + ", " +
                        std::to_string(world->screen.width) + "x" + std::to_string(world->screen.height) + ", " +
                        (window ? "renderer " + window->glRenderer() : std::string("headless")) + ", quality " +
                        q.name + (q.antiAliasing > 1 ? " (MSAA " + std::to_string(q.antiAliasing) + "x)" : " (no MSAA)") +
                        (options.fixedDt > 0 ? ", fixed clock" : ", real clock");
    Engine::Log::Info(stats->Report(title));
}

} // namespace Program
