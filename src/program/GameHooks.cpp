#include "program/GameHooks.h"

namespace Program {

void RegisterGameTypes() {}

bool StartGame(Engine::World& world, const Options& options) { return true; }

} // namespace Program
