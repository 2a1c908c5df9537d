// The two places where the program hands over to the game: type registration, and the start
// hooks that run once before the first scene loads (the publisher layer, then the game's boot).
#pragma once

#include "program/Options.h"

namespace Engine {
class World;
}

namespace Program {
void RegisterGameTypes();
// False (after one line on stderr) when the game can't start, e.g. a bad settings file.
bool StartGame(Engine::World& world, const Options& options);
} // namespace Program
