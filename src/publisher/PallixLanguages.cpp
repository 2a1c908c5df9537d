/*
 * Gives each language its printable name and turns a locale's language code into a language. The
 * name list is indexed by the enum's numeric value, while the code table is searched from top to
 * bottom.
 */
#include "publisher/PallixLanguages.h"

#include <utility>

namespace PallixSpace {

Engine::EnumNames EnumNamesOf(PallixLanguages) {
    // The order must follow the enum's values, because ToString uses the value as the index: 10
    // gives "English" and 43 gives "Hindi".
    static const char* names[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Unknown",    "Hindi",
    };
    return {names, static_cast<int>(sizeof names / sizeof names[0])};
}

std::string ToString(PallixLanguages language) {
    Engine::EnumNames names = EnumNamesOf(language);
    int i = static_cast<int>(language);
    // A value outside the list is printed as its number: with 44 names, 44 gives "44".
    return i >= 0 && i < names.count ? names.names[i] : std::to_string(i);
}

PallixLanguages SystemLanguageOfCode(std::string_view code) {
    using L = PallixLanguages;
    // Several codes may lead to one language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian. "hi" has no row, so Hindi comes out as Unknown and PallixLocalization::Setup
    // checks for it.
    static const std::pair<const char*, L> table[] = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},     {"be", L::Belarusian},
        {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"zh", L::Chinese},    {"cs", L::Czech},
        {"da", L::Danish},        {"nl", L::Dutch},         {"en", L::English},    {"et", L::Estonian},
        {"fo", L::Faroese},       {"fi", L::Finnish},       {"fr", L::French},     {"de", L::German},
        {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},     {"hu", L::Hungarian},
        {"is", L::Icelandic},     {"id", L::Indonesian},    {"in", L::Indonesian}, {"it", L::Italian},
        {"ja", L::Japanese},      {"ko", L::Korean},        {"lv", L::Latvian},    {"lt", L::Lithuanian},
        {"nb", L::Norwegian},     {"nn", L::Norwegian},     {"no", L::Norwegian},  {"pl", L::Polish},
        {"pt", L::Portuguese},    {"ro", L::Romanian},      {"ru", L::Russian},    {"sh", L::SerboCroatian},
        {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian}, {"sk", L::Slovak},     {"sl", L::Slovenian},
        {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},       {"tr", L::Turkish},
        {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
    };
    // The match is exact, so "EN" or "en-US" gives Unknown.
    for (auto& [c, language] : table)
        if (code == c) return language;
    return L::Unknown;
}

} // namespace PallixSpace
