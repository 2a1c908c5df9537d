// The running program: the asset database, the clocks, the world with every engine module,
// and the window when there is one. Created by main in this order, torn down in reverse.
#pragma once

#include "program/Options.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class World;
}

namespace Program {

class Runtime {
public:
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Builds everything and loads the first scene. False (after one line on stderr) when the
    // program can't start: the exit status is then 2.
    bool Start();
    // Runs frames until the game quits, the window closes or --frames is reached.
    int Run();
    // Called after every frame's swap with the frame's time on the real clock (benchmarks
    // that split a run by where the game is). Set before Run.
    void ObserveFrames(std::function<void(Engine::World&, double frameMs)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Program
