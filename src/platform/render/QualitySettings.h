// Quality levels: what each rendering quality level turns on. The world's qualityLevel picks the
// entry (clamped to the list); level 1 is what weak devices get.
#pragma once

#include "platform/core/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Player preference holding the quality level the player chose (an index into the levels);
// absent while the device's own default applies.
inline constexpr const char* QUALITY_CHOICE_KEY = "QualityLevel";

struct QualityLevel {
    std::string name = "Normal";
    bool shadows = true;       // blob shadows
    float particleScale = 1.0f; // multiplies particle emission and capacity (0 turns particles off)
    bool fog = true;
    int antiAliasing = 4;      // MSAA samples: 0/1 off, 2, 4, 8

    void Fields(FieldVisitor& f);
};

class QualitySettings : public Asset {
public:
    std::vector<QualityLevel> levels;

    // The built-in list used without an asset: 0 "Normal", 1 "Low" (no shadows, a fifth of the
    // particles, no MSAA).
    static std::vector<QualityLevel> DefaultLevels();
    // Entry for a level, clamped to the list; the built-in "Normal" for an empty list.
    const QualityLevel& Level(int index) const;
    // Index of the level named `name` (any letter case); -1 when there is none.
    int IndexOf(std::string_view name) const;

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
