// PallixLocalization: the small localisation table the remote configuration delivers (the
// built-in copy in content holds the first one). Texts are looked up by key in the current
// language, falling back to English.
#pragma once

#include "publisher/LocalizationData.h"
#include "publisher/PallixLanguages.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PallixSpace {

class PallixLocalization {
public:
    static inline PallixLanguages currentLanguage = PallixLanguages::English;
    static inline std::map<std::string, std::map<PallixLanguages, std::string>> localizationTexts;
    static inline const std::vector<PallixLanguages> supportedLanguages = {
        PallixLanguages::Arabic,
        PallixLanguages::German,
        PallixLanguages::English,
        PallixLanguages::French,
        PallixLanguages::Italian,
        PallixLanguages::Japanese,
        PallixLanguages::Korean,
        PallixLanguages::Portuguese,
        PallixLanguages::Russian,
        PallixLanguages::Spanish,
        PallixLanguages::Turkish,
        PallixLanguages::Chinese,
        PallixLanguages::ChineseTraditional,
        PallixLanguages::ChineseSimplified,
        PallixLanguages::Hindi,
    };
    static inline bool keyNotFound = false; // set when the last lookup missed

    // Picks the current language from the device and replaces the rows of the given keys.
    static void Setup(const std::vector<LocalizationData>& rows);
    // The text of `key` with "{1}" … "{5}" replaced by the values that are given, and the
    // two-character sequences \n and \t turned into a line break and a tab.
    // A missing key gives "NOT FOUND[<key>]" and sets keyNotFound.
    static std::string GetLocalizedText(const std::string& key, const std::optional<std::string>& val1 = {},
                                        const std::optional<std::string>& val2 = {},
                                        const std::optional<std::string>& val3 = {},
                                        const std::optional<std::string>& val4 = {},
                                        const std::optional<std::string>& val5 = {});
    static bool NoLocalizationKey(const std::string& key);
    static void OverrideLanguage(PallixLanguages language);
    // The platform locale's language code ("de", "hi"; "" when the locale names none).
    static std::string GetNativeSystemLanguage();
    // The device's system language (Unknown when the system numbering has no such language).
    static PallixLanguages SystemLanguage();

    // Back to the initial state (tests run many worlds in one process).
    static void Reset();
};

} // namespace PallixSpace
