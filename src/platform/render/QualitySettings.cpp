/*
 * Loads quality levels as data and finds them by index or by name.
 */
#include "platform/render/QualitySettings.h"

#include "platform/core/Fields.h"
#include "platform/core/TextCompare.h"

#include <algorithm>

namespace Engine {

void QualityLevel::Fields(FieldVisitor& f) {
    f("name", name);
    f("shadows", shadows);
    f("particleScale", particleScale);
    f("fog", fog);
    f("antiAliasing", antiAliasing);
}

std::vector<QualityLevel> QualitySettings::DefaultLevels() {
    return {QualityLevel{"Normal", true, 1.0f, true, 4}, QualityLevel{"Low", false, 0.2f, true, 0}};
}

const QualityLevel& QualitySettings::Level(int index) const {
    static const QualityLevel fallback;
    if (levels.empty()) return fallback;
    // With two levels, index 5 gives entry 1 and -1 gives entry 0. The reference points into
    // levels, so it lasts only until the list changes.
    return levels[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(levels.size()) - 1))];
}

int QualitySettings::IndexOf(std::string_view name) const {
    // The first match wins. Check for -1 before calling Level, which would turn it into entry 0.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (EqualsIgnoreCase(levels[i].name, name)) return static_cast<int>(i);
    return -1;
}

void QualitySettings::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("levels", levels);
}

} // namespace Engine
