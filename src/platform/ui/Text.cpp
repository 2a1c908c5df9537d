/*
 * Turns a string with simple markup into coloured glyph quads. Parse produces chars, BreakLines
 * splits them into lines for a given size and width, and PopulateMesh places one quad per visible
 * glyph. The size queries and the best-fit search share the same lines buffer, so its content is
 * valid only until the next BreakLines call. A snapshot of the inputs taken at build time lets
 * MeshOutdated tell when the quads no longer match.
 */
#include "platform/ui/Text.h"

#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

// ---- rich text -----------------------------------------------------------------------------
bool RichTextColor(const std::string& name, Color32& out) {
    struct Named {
        const char* name;
        std::uint8_t r, g, b;
    };
    static const Named table[] = {
        {"aqua", 0, 255, 255},    {"black", 0, 0, 0},       {"blue", 0, 0, 255},          {"brown", 165, 42, 42},
        {"cyan", 0, 255, 255},    {"darkblue", 0, 0, 160},  {"fuchsia", 255, 0, 255},     {"green", 0, 128, 0},
        {"grey", 128, 128, 128},  {"gray", 128, 128, 128},  {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},
        {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},    {"navy", 0, 0, 128},          {"olive", 128, 128, 0},
        {"orange", 255, 165, 0},  {"purple", 128, 0, 128},  {"red", 255, 0, 0},           {"silver", 192, 192, 192},
        {"teal", 0, 128, 128},    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},
    };
    // A leading # selects hex notation; other names must match the table exactly, in lower case.
    // On failure the caller shows the tag as plain text.
    if (!name.empty() && name[0] == '#') {
        Color c;
        if (!ParseHexColor(name.c_str(), c)) return false;
        out = ToColor32(c);
        return true;
    }
    for (const Named& n : table)
        if (name == n.name) {
            out = {n.r, n.g, n.b, 255};
            return true;
        }
    return false;
}

namespace {
// Decodes one UTF-8 sequence at s[i]; invalid bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte gives the number of continuation bytes; a stray continuation byte gives -1.
    // The mask below keeps the payload bits: with two extra bytes, 0x3F >> 2 leaves the low four.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes there and a cut-off sequence
        // doesn't swallow the next character.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}
} // namespace

void Text::Parse() const {
    // Parsing depends on the text and the rich flag alone, so changes of font, size or rectangle
    // reuse the result.
    if (parsedOnce && parsedText == text && parsedRich == supportRichText) return;
    parsedOnce = true;
    parsedText = text;
    parsedRich = supportRichText;
    chars.clear();
    colorStack.clear();
    std::string tagName;
    size_t i = 0;
    while (i < text.size()) {
        if (supportRichText && text[i] == '<') {
            size_t close = text.find('>', i);
            // The length limit keeps a lone < in ordinary text from pairing with a distant >.
            // Whatever is not accepted as a tag falls through and is shown literally.
            if (close != std::string::npos && close - i < 40) {
                tagName.assign(text, i + 1, close - i - 1);
                bool known = true;
                Color32 c;
                if (tagName.rfind("color=", 0) == 0) {
                    std::string value = tagName.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    known = RichTextColor(value, c);
                    if (known) colorStack.push_back(c);
                } else if (tagName == "/color") {
                    // An unmatched closing tag is dropped without effect. Nested colours return to
                    // the enclosing one.
                    if (!colorStack.empty()) colorStack.pop_back();
                } else if (tagName == "b" || tagName == "/b" || tagName == "i" || tagName == "/i" ||
                           tagName == "/size" || tagName.rfind("size=", 0) == 0) {
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        char32_t cp = NextCodepoint(text, i);
        // Drops carriage returns, so Windows line ends break once, at the newline.
        if (cp == '\r') continue;
        Char ch{cp, {255, 255, 255, 255}, false};
        if (!colorStack.empty()) {
            // ownColor marks characters coloured by a tag; the others stay white with the flag
            // off.
            ch.color = colorStack.back();
            ch.ownColor = true;
        }
        chars.push_back(ch);
    }
}

// ---- layout --------------------------------------------------------------------------------
Font* Text::ResolvedFont() const {
    if (Font* f = font.Get()) {
        World* w = world();
        // A chosen font that fails to load gives null, not the default font, and the text is then
        // empty with size 0.
        return f->EnsureLoaded(w ? w->application.contentPath : std::string()) ? f : nullptr;
    }
    return Font::Default();
}

const Texture2D* Text::mainTexture() const {
    Font* f = ResolvedFont();
    return f ? f->atlas() : nullptr;
}

// Trailing spaces are left out so that they don't shift centred or right-aligned lines. Kerning
// applies between neighbours within the line, not before its first character.
float Text::LineWidth(Font& f, float size, int start, int end) const {
    while (end > start && chars[end - 1].code == ' ')
        --end;
    float x = 0;
    for (int i = start; i < end; ++i) {
        x += f.Advance(chars[i].code) * size;
        if (i > start) x += f.Kerning(chars[i - 1].code, chars[i].code) * size;
    }
    return x;
}

// Greedy wrapping at spaces, with forced breaks at newlines. With advances of 5, no kerning and a
// width of 20, "aa bb" would reach 25 at the last b, so it becomes two lines of width 10. Empty
// text still gives one empty line.
void Text::BreakLines(Font& f, float size, float maxWidth) const {
    lines.clear();
    int start = 0, lastSpace = -1;
    float x = 0;
    const int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
        char32_t c = chars[i].code;
        if (c == '\n') {
            lines.push_back({start, i, LineWidth(f, size, start, i)});
            start = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        float adv = f.Advance(c) * size + (i > start ? f.Kerning(chars[i - 1].code, c) * size : 0);
        // Spaces never trigger a break, and a word without a space before it on its line runs over
        // the width. The small tolerance keeps text that fits exactly from wrapping through
        // rounding.
        if (c != ' ' && x + adv > maxWidth + 1e-3f && lastSpace >= start) {
            lines.push_back({start, lastSpace, LineWidth(f, size, start, lastSpace)});
            start = lastSpace + 1;
            lastSpace = -1;
            // The part of the word already passed moves to the new line, so its width is measured
            // again, and the kerning of c depends on the new start.
            x = LineWidth(f, size, start, i);
            adv = f.Advance(c) * size + (i > start ? f.Kerning(chars[i - 1].code, c) * size : 0);
        }
        if (c == ' ') lastSpace = i;
        x += adv;
    }
    lines.push_back({start, n, LineWidth(f, size, start, n)});
}

// Line spacing applies between baselines only: three lines are two steps plus one
// ascent-to-descent height.
float Text::BlockHeight(Font& f, float size, int count) const {
    if (count <= 0) return 0;
    return (count - 1) * f.lineHeight() * size * lineSpacing + (f.ascent() - f.descent()) * size;
}

bool Text::Fits(Font& f, float size, const Rect& r) const {
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    BreakLines(f, size, wrap ? r.width : 1e30f);
    // The width is tested even when wrapping, because a single long word can still stick out.
    for (const Line& l : lines)
        if (l.width > r.width + 1e-3f) return false;
    return BlockHeight(f, size, static_cast<int>(lines.size())) <= r.height + 1e-3f;
}

float Text::preferredWidth() const {
    Font* f = ResolvedFont();
    if (!f) return 0;
    Parse();
    // Measured at fontSize without best fit and with practically unlimited width, so only newlines
    // break lines.
    BreakLines(*f, static_cast<float>(fontSize), 1e30f);
    float w = 0;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return w;
}

float Text::preferredHeight() const {
    Font* f = ResolvedFont();
    if (!f) return 0;
    Parse();
    const RectTransform* rt = rectTransform();
    // The height depends on the current width when wrapping, so the width has to be settled before
    // this is asked.
    float width = rt && horizontalOverflow == HorizontalWrapMode::Wrap ? rt->rect().width : 1e30f;
    BreakLines(*f, static_cast<float>(fontSize), width);
    return BlockHeight(*f, static_cast<float>(fontSize), static_cast<int>(lines.size()));
}

// ---- mesh ----------------------------------------------------------------------------------
void Text::TakeSnapshot(Snapshot& s) const {
    s.text = text;
    s.font = font.Get();
    s.fontSize = fontSize;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    s.lineSpacing = lineSpacing;
    s.outlineWidth = outlineWidth;
    s.rich = supportRichText;
    s.bestFit = resizeTextForBestFit;
    s.outline = outline;
    s.alignment = alignment;
    s.h = horizontalOverflow;
    s.v = verticalOverflow;
    s.outlineColor = ToColor32(outlineColor);
    Font* f = ResolvedFont();
    // The atlas generation is included because quads hold atlas coordinates, which go stale when
    // the atlas changes.
    s.generation = f ? f->atlasGeneration() : 0;
}

bool Text::SnapshotMatches(const Snapshot& s) const {
    Color32 oc = ToColor32(outlineColor);
    Font* f = ResolvedFont();
    return s.text == text && s.font == font.Get() && s.fontSize == fontSize && s.minSize == resizeTextMinSize &&
           s.maxSize == resizeTextMaxSize && s.lineSpacing == lineSpacing && s.outlineWidth == outlineWidth &&
           s.rich == supportRichText && s.bestFit == resizeTextForBestFit && s.outline == outline &&
           s.alignment == alignment && s.h == horizontalOverflow && s.v == verticalOverflow &&
           s.outlineColor.r == oc.r && s.outlineColor.g == oc.g && s.outlineColor.b == oc.b &&
           s.outlineColor.a == oc.a && s.generation == (f ? f->atlasGeneration() : 0);
}

// The rectangle and pixel scale are not compared, so a change in those does not show here.
bool Text::MeshOutdated() const { return !SnapshotMatches(built); }

void Text::PopulateMesh(std::vector<UiQuad>& quads, const Rect& rect, float pixelScale) {
    Font* f = ResolvedFont();
    // Taken before any glyph is requested, so that atlas growth during this build can be detected
    // at the end.
    TakeSnapshot(built);
    lines.clear();
    if (!f) return;
    Parse();
    if (pixelScale <= 0) pixelScale = 1;

    float size = static_cast<float>(fontSize);
    if (resizeTextForBestFit) {
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
        // Binary search for the largest whole size that fits. From 10 to 40 it tries 25, then
        // continues with 25 to 40 or 10 to 24. Rounding mid up guarantees progress when lo and hi
        // are neighbours. If nothing fits, the minimum is used.
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            if (Fits(*f, static_cast<float>(mid), rect))
                lo = mid;
            else
                hi = mid - 1;
        }
        size = static_cast<float>(lo);
    }
    usedSize = static_cast<int>(size);
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // The search leaves lines broken for the last size it tried, so they are broken again for the
    // chosen one.
    BreakLines(*f, size, wrap ? rect.width : 1e30f);

    // Glyphs are rasterised at screen resolution and scaled back: size 14 at scale 2 uses 28
    // pixels of 0.5 units each. Outside 4 to 256 pixels the quads are stretched instead, so the
    // layout size stays the same.
    int px = std::clamp(static_cast<int>(std::lround(size * pixelScale)), 4, 256);
    float unitsPerPixel = size / static_cast<float>(px);
    int outlinePx = outline ? std::clamp(static_cast<int>(std::lround(outlineWidth * pixelScale)), 1, 32) : 0;
    float lineStep = f->lineHeight() * size * lineSpacing;
    int count = static_cast<int>(lines.size());
    float block = BlockHeight(*f, size, count);
    // Places the block by the share of free height above it: height 100, block 40 and fraction 0.5
    // put the top 30 below the rectangle's upper edge. A block taller than the rectangle sticks
    // out by the same rule.
    float top = rect.y + rect.height - (rect.height - block) * VerticalFractionFromTop(alignment);
    float hx = HorizontalFraction(alignment);
    // Rounds to whole screen pixels to keep glyphs sharp: at scale 2, 10.3 becomes 10.5.
    auto snap = [pixelScale](float v) { return std::round(v * pixelScale) / pixelScale; };
    Color32 oc = ToColor32(outlineColor);

    // The outlines of the whole text go first, so that no outline covers the fill of a
    // neighbouring glyph. Without an outline the first pass is skipped.
    for (int pass = outlinePx > 0 ? 0 : 1; pass < 2; ++pass) {
        for (int li = 0; li < count; ++li) {
            const Line& line = lines[li];
            float baseline = snap(top - f->ascent() * size - li * lineStep);
            // Half a unit of tolerance keeps a line that just touches the lower edge. Lines run
            // downwards, so the first one outside ends the pass.
            if (verticalOverflow == VerticalWrapMode::Truncate && baseline + f->descent() * size < rect.y - 0.5f) break;
            float x = snap(rect.x + (rect.width - line.width) * hx);
            for (int i = line.start; i < line.end; ++i) {
                const Char& ch = chars[i];
                if (i > line.start) x += f->Kerning(chars[i - 1].code, ch.code) * size;
                if (ch.code != ' ' && ch.code != '\t') {
                    Font::Glyph g = f->GetGlyph(ch.code, px, pass == 0 ? outlinePx : 0);
                    if (!g.empty) {
                        // Only the drawn position is snapped; x keeps its fraction, so rounding
                        // doesn't build up along the line.
                        float gx = snap(x);
                        Rect r{gx + g.x0 * unitsPerPixel, baseline + g.y0 * unitsPerPixel,
                               (g.x1 - g.x0) * unitsPerPixel, (g.y1 - g.y0) * unitsPerPixel};
                        AddRectQuad(quads, r, g.uv);
                        UiQuad& q = quads.back();
                        if (pass == 0) {
                            q.color = oc;
                            q.ownColor = true;
                        } else {
                            q.color = ch.color;
                            q.ownColor = ch.ownColor;
                        }
                    }
                }
                x += f->Advance(ch.code) * size;
            }
        }
    }
    // Rasterising new glyphs may have grown the atlas, which moves every uv: build again.
    if (f->atlasGeneration() != built.generation && !rebuilding) {
        rebuilding = true;
        quads.clear();
        PopulateMesh(quads, rect, pixelScale);
        rebuilding = false;
    }
}

void Text::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("lineSpacing", lineSpacing);
    f("supportRichText", supportRichText);
    f("alignment", alignment);
    f("horizontalOverflow", horizontalOverflow);
    f("verticalOverflow", verticalOverflow);
    f("resizeTextForBestFit", resizeTextForBestFit);
    f("resizeTextMinSize", resizeTextMinSize);
    f("resizeTextMaxSize", resizeTextMaxSize);
    f("outline", outline);
    f("outlineColor", outlineColor);
    f("outlineWidth", outlineWidth);
}

} // namespace Engine
