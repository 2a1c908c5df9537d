/*
 * Converts between float and half by integer arithmetic on the sign, exponent and mantissa bits,
 * so the rounding does not depend on the processor's floating-point mode.
 */
#include "platform/core/Half.h"

#include <cstring>

namespace Engine {

std::uint16_t FloatToHalf(float value) {
    std::uint32_t f;
    std::memcpy(&f, &value, sizeof f);
    const std::uint32_t sign = (f >> 16) & 0x8000u;
    const std::uint32_t exponent = (f >> 23) & 0xffu;
    std::uint32_t mantissa = f & 0x7fffffu;
    if (exponent == 0xffu) // infinity or NaN (a NaN keeps a set mantissa bit)
        return static_cast<std::uint16_t>(sign | 0x7c00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
    // Moves the exponent from bias 127 to bias 15: 1.0 has 127, so e is 15 and the result 0x3c00.
    const int e = static_cast<int>(exponent) - 127 + 15;
    if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7c00u);
    if (e <= 0) {
        if (e < -10) return static_cast<std::uint16_t>(sign); // below half the smallest subnormal
        mantissa |= 0x800000u;                                 // the implicit leading bit
        // Ranges from 14 (e = 0) to 24 (e = -10). For 2^-24, e is -9 and the shift 23, which
        // leaves 1, the smallest subnormal.
        const int shift = 14 - e;
        std::uint32_t half = mantissa >> shift;
        const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
        const std::uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    std::uint32_t half = (static_cast<std::uint32_t>(e) << 10) | (mantissa >> 13);
    const std::uint32_t rest = mantissa & 0x1fffu;
    // 65520 gives 0x7bff with a rest of exactly 0x1000; the odd value rounds up to 0x7c00,
    // infinity.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half; // may carry into the exponent: right
    return static_cast<std::uint16_t>(sign | half);
}

float HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (static_cast<std::uint32_t>(h) & 0x8000u) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    std::uint32_t f;
    if (exponent == 0x1fu) {
        f = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent == 0) {
        if (mantissa == 0) {
            f = sign;
        } else { // subnormal: normalise
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            // For mantissa 1 the loop shifts ten times and ends with e = 9, so the exponent is
            // 103, meaning 2^-24.
            f = sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3ffu) << 13);
        }
    } else {
        f = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float out;
    std::memcpy(&out, &f, sizeof out);
    return out;
}

} // namespace Engine
