// The --autoplay input source while only the driving strategy exists: it drives the driving
// level (DrivingStrategy, its stick on the "Horizontal" axis) and lets go of the stick
// everywhere else. A general autoplay driver takes the strategy over as one of its own: its
// Steer gives the stick (-1..1) and its decide hook the decision lines.
#pragma once

#include "platform/input/Input.h"

#include <memory>

namespace Framework::Autoplay {

std::unique_ptr<Engine::IInputSource> CreateDrivingAutoplay();

} // namespace Framework::Autoplay
