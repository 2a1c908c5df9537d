// Shared fixtures of the application tests: a world on a fake clock with the modules the game
// uses, a temporary data folder with the preference store, and a temporary content folder that
// tests fill with small JSON files (or the minimal game content of WriteMiniGame).
#pragma once

#include "platform/content/AssetDatabase.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace AppTest {

namespace fs = std::filesystem;

// Every engine and game type, once.
void RegisterAllTypes();

class TempDir {
public:
    explicit TempDir(const std::string& tag);
    ~TempDir();
    const fs::path& path() const { return dir; }
    std::string str() const { return dir.string(); }

private:
    fs::path dir;
};

void WriteText(const fs::path& file, const std::string& text);
std::string ReadText(const fs::path& file);

// A world with injection, routines, tweens and the preference store, on a fake clock.
struct GameFixture : ::testing::Test {
    Engine::FakeClock clock;
    TempDir data{"data"};
    TempDir content{"content"};
    std::unique_ptr<Engine::AssetDatabase> database;
    std::unique_ptr<Engine::World> world;
    Engine::LogCapture log;

    GameFixture();
    ~GameFixture() override;

    void MakeWorld();
    // Opens the content folder (after the files are written) and installs it in the world.
    void UseContent();
    void Frames(int n, double dt = 1.0 / 60.0) { world->StepFrames(n, dt, clock); }
    // Frames until `done` or `maxFrames`; true when done.
    template <class F> bool FramesUntil(F done, int maxFrames = 600, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1, dt);
        }
        return done();
    }
    fs::path SavePath(const std::string& key) const { return data.path() / "Saves" / (key + ".json"); }
    std::string ActiveSceneName() const;
};

// A small game: AppBoot, the App template, a Database with "Wood", "Metal" and one weapon,
// and three scenes (0 "Intro", 1 "Drive", 2 "Camp") with their controllers, installers, pools
// and a UIManager. `campController` is the controller type of scene 2.
void WriteMiniGame(const fs::path& root, const std::string& campController = "Framework.Game");

} // namespace AppTest
