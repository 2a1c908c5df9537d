// The --autoplay input source while only the driving strategy exists: it drives the driving
// level (DrivingStrategy) and lets go of the stick everywhere else. The on-foot player joins
// it as a second strategy.
#pragma once

#include "platform/input/Input.h"

#include <memory>

namespace Framework::Autoplay {

std::unique_ptr<Engine::IInputSource> CreateDrivingAutoplay();

} // namespace Framework::Autoplay
