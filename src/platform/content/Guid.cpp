/*
 * Makes version 4 GUIDs from 16 random bytes written as lower-case hex, and checks whether a text
 * has that written form.
 */
#include "platform/content/Guid.h"

#include <cstdint>
#include <random>

namespace Engine {

std::string NewGuid() {
    std::string out;
    NewGuid(out);
    return out;
}

void NewGuid(std::string& out) {
    std::random_device device;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t r = device();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // Only the top four bits are replaced: 0xFF becomes 0x4F, so the character at index 14 is "4".
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 1
    static const char* hex = "0123456789abcdef";
    out.clear();
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes land at indexes 8, 13, 18 and 23, the ones IsGuidForm tests.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
}

// Checks length, hyphens and digits only, not the version or variant; upper-case digits fail.
bool IsGuidForm(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace Engine
