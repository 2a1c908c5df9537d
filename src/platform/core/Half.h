// IEEE 754 half precision (binary16), the storage of the engine's floating-point textures.
// Conversion rounds to the nearest value (ties to even); values beyond ±65504 become
// infinities, NaN stays NaN, and tiny values keep their subnormal form.
#pragma once

#include <cstdint>

namespace Engine {

std::uint16_t FloatToHalf(float value);
float HalfToFloat(std::uint16_t half);

} // namespace Engine
