// The platform locale's language: on desktop the POSIX locale of the environment (LC_ALL, then
// LC_MESSAGES, then LANG), reduced to its lower-case language code ("de_DE.UTF-8" → "de").
// Empty for the C/POSIX locale or when nothing is set. QA and tests can override it.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Locale {

std::string LanguageCode();
// Replaces what LanguageCode reports until ClearOverride (any text, "" included).
void SetOverride(std::string languageCode);
void ClearOverride();

// The language code of a POSIX locale name ("pt_BR.UTF-8@euro" → "pt"); "" for C and POSIX.
std::string LanguageCodeOf(std::string_view localeName);

} // namespace Engine::Locale
