/*
 * Chooses the text language from the device's locale and serves texts from a table held in static
 * state. Setup fills the table and sets the language, and GetLocalizedText then reads both on each
 * lookup. OverrideLanguage changes the language until the next Setup or Reset.
 */
#include "publisher/PallixLocalization.h"

#include "platform/core/Log.h"
#include "platform/sdk/Locale.h"

#include <algorithm>

namespace PallixSpace {
namespace {
// `what` must not be empty, as an empty text is found everywhere and the loop would not end. The
// search goes on behind the inserted text, so a replacement that contains `what` is not expanded
// again.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
} // namespace

std::string PallixLocalization::GetNativeSystemLanguage() { return Engine::Locale::LanguageCode(); }

PallixLanguages PallixLocalization::SystemLanguage() { return SystemLanguageOfCode(GetNativeSystemLanguage()); }

void PallixLocalization::Setup(const std::vector<LocalizationData>& rows) {
    PallixLanguages language = SystemLanguage();
    // The system numbering has no Hindi: such devices report Unknown, and the locale tells.
    if (language == PallixLanguages::Unknown)
        language = GetNativeSystemLanguage() == "hi" ? PallixLanguages::Hindi : PallixLanguages::English;
    // A device set to Swedish, for example, is recognised but not in the list, so it gets English.
    if (std::find(supportedLanguages.begin(), supportedLanguages.end(), language) == supportedLanguages.end()) {
        Engine::Log::Warning("Lanugage: " + ToString(language) + " is not supported! Changing to English!");
        language = PallixLanguages::English;
    }
    currentLanguage = language;

    using L = PallixLanguages;
    for (const LocalizationData& row : rows) {
        // The assignment replaces the whole row, so the last of two rows with the same code wins.
        // Rows from an earlier Setup stay if their code is not in this delivery.
        localizationTexts[row.code] = {
            {L::Arabic, row.ar},
            {L::German, row.de},
            {L::English, row.en},
            {L::French, row.fr},
            {L::Italian, row.it},
            {L::Japanese, row.jp},
            {L::Korean, row.ko},
            {L::Portuguese, row.pt},
            {L::Russian, row.ru},
            {L::Spanish, row.sp},
            {L::Turkish, row.tr},
            {L::Chinese, row.zh},
            {L::ChineseTraditional, row.zh},
            {L::ChineseSimplified, row.zh},
            {L::Hindi, row.hi},
        };
    }
}

std::string PallixLocalization::GetLocalizedText(const std::string& key, const std::optional<std::string>& val1,
                                                 const std::optional<std::string>& val2,
                                                 const std::optional<std::string>& val3,
                                                 const std::optional<std::string>& val4,
                                                 const std::optional<std::string>& val5) {
    // The flag is shared by all lookups, so a caller must read it before the next one.
    keyNotFound = false;
    auto row = localizationTexts.find(key);
    if (row == localizationTexts.end()) {
        keyNotFound = true;
        return "NOT FOUND[" + key + "]";
    }
    // A language the row leaves empty counts as missing: the English text stands in for it.
    std::string text;
    auto entry = row->second.find(currentLanguage);
    if (entry != row->second.end() && !entry->second.empty()) {
        text = entry->second;
    } else if (auto english = row->second.find(PallixLanguages::English); english != row->second.end()) {
        text = english->second;
    }
    const std::optional<std::string>* values[] = {&val1, &val2, &val3, &val4, &val5};
    // Values go in by number, so a "{2}" inside the first value is filled by the second. "Level
    // {1}" with "7" gives "Level 7"; a placeholder without a value stays visible.
    for (int i = 0; i < 5; ++i)
        if (*values[i]) ReplaceAll(text, "{" + std::to_string(i + 1) + "}", **values[i]);
    // Done after the values are in, so these sequences are also converted inside a value.
    ReplaceAll(text, "\\n", "\n");
    ReplaceAll(text, "\\t", "\t");
    return text;
}

bool PallixLocalization::NoLocalizationKey(const std::string& key) { return !localizationTexts.contains(key); }

void PallixLocalization::OverrideLanguage(PallixLanguages language) { currentLanguage = language; }

void PallixLocalization::Reset() {
    currentLanguage = PallixLanguages::English;
    localizationTexts.clear();
    keyNotFound = false;
}

} // namespace PallixSpace
