/*
 * Looks up the component's key, changes the case if asked, and writes the result to the UI text.
 * The case change works on UTF-8 directly: ChangeCase decodes a character, MapCase maps it and
 * AppendUtf8 encodes it again. UpdateText runs at Start, so a later language change shows only
 * when it runs again.
 */
#include "publisher/PallixLocalizationText.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "publisher/PallixLocalization.h"

namespace PallixSpace {
namespace {
// Case mapping of one code point for the scripts of the supported languages: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic. Other code points stay as they are.
char32_t MapCase(char32_t c, bool upper) {
    if (upper) {
        if (c >= 'a' && c <= 'z') return c - 32;
        // 0xF7 is the division sign, which sits among the letters; 0xD7, the multiplication sign,
        // is its counterpart below.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
        // The capital of ÿ lies outside Latin-1, so the fixed distance of 32 does not fit.
        if (c == 0xFF) return 0x178;
        // Capitals and small letters alternate in this block; the excluded code points do not
        // follow that pairing.
        if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
            // True where the capital has the odd code point: 0x13A goes to 0x139 here, while
            // elsewhere 0x101 goes to 0x100.
            bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
            if (oddLower ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
            return c;
        }
        // Final sigma shares its capital with the ordinary sigma. It must come before the range
        // below, which would give the unassigned 0x3A2.
        if (c == 0x3C2) return 0x3A3;
        if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
        if (c >= 0x430 && c <= 0x44F) return c - 32;
        if (c >= 0x450 && c <= 0x45F) return c - 80;
        return c;
    }
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Only one- and two-byte sequences can change case here; longer ones are copied as they are.
std::string ChangeCase(const std::string& text, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            AppendUtf8(out, MapCase(b, upper));
            ++i;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // For "é", the bytes C3 A9 give 0xE9; its capital 0xC9 is written back as C3 89.
            char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            AppendUtf8(out, MapCase(c, upper));
            i += 2;
        } else {
            // Bytes of longer sequences and malformed ones pass through one at a time, so the loop
            // always advances.
            out += text[i++];
        }
    }
    return out;
}
} // namespace

Engine::EnumNames EnumNamesOf(TextTransformation) {
    static const char* names[] = {"AsIs", "ToLower", "ToUpper"};
    return {names, 3};
}

void PallixLocalizationText::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("key", key);
    f("textTransformation", textTransformation);
    f("textComponent", textComponent);
}

void PallixLocalizationText::UpdateText() {
    if (!textComponent) textComponent = GetComponent<Engine::Text>();
    std::string text = PallixLocalization::GetLocalizedText(key);
    // The authored text still goes through the case change below.
    if (PallixLocalization::keyNotFound) text = textComponent ? textComponent->GetText() : std::string();
    if (textTransformation == TextTransformation::ToLower)
        text = ChangeCase(text, false);
    else if (textTransformation == TextTransformation::ToUpper)
        text = ChangeCase(text, true);
    if (textComponent)
        textComponent->SetText(std::move(text));
    else
        Engine::Log::Error("No Text component attached!!", this);
}

} // namespace PallixSpace
