// Text: a string drawn with a Font in its rectangle: nine alignments, word wrapping, line
// spacing, best fit, a dark outline for numbers over the world, and rich-text colour tags
// (<color=#rrggbb[aa]> or <color=name> … </color>; <b>, <i> and <size> tags are accepted and
// ignored). Sizes are in local units (canvas units on a canvas).
//
// Overflow defaults: lines wrap at spaces (a word longer than the width stays whole), and
// text past the bottom still shows (VerticalWrapMode::Overflow) — a rectangle a little too
// small never hides a label.
#pragma once

#include "platform/core/Fields.h"

#include "platform/core/Object.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/TextAnchor.h"

#include <string>
#include <vector>

namespace Engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    Ref<Font> font; // null: the default font
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool resizeTextForBestFit = false; // largest size in min..max that fits the rectangle
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool outline = false;
    Color outlineColor{0.08f, 0.06f, 0.05f, 0.9f};
    float outlineWidth = 2.0f; // local units

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // Unwrapped width of the longest line, and the height of the text wrapped at the current
    // width, at fontSize (best fit ignored).
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Lines of the last built layout, and the font size it used (after best fit).
    int lineCount() const { return static_cast<int>(lines.size()); }
    int fontSizeUsedForBestFit() const { return usedSize; }

    Font* ResolvedFont() const;
    const Texture2D* mainTexture() const override;

    void Fields(FieldVisitor& f) override;

protected:
    void PopulateMesh(std::vector<UiQuad>& quads, const Rect& rect, float pixelScale) override;
    bool MeshOutdated() const override;

private:
    struct Char {
        char32_t code;
        Color32 color;
        bool ownColor;
    };
    struct Line {
        int start, end; // chars [start, end)
        float width;
    };
    struct Snapshot {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0, minSize = 0, maxSize = 0;
        float lineSpacing = 0, outlineWidth = 0;
        bool rich = false, bestFit = false, outline = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode h = HorizontalWrapMode::Wrap;
        VerticalWrapMode v = VerticalWrapMode::Overflow;
        Color32 outlineColor;
        std::uint32_t generation = 0;
    };
    void Parse() const;
    void BreakLines(Font& f, float size, float maxWidth) const;
    float LineWidth(Font& f, float size, int start, int end) const;
    float BlockHeight(Font& f, float size, int count) const;
    bool Fits(Font& f, float size, const Rect& r) const;
    bool SnapshotMatches(const Snapshot& s) const;
    void TakeSnapshot(Snapshot& s) const;

    mutable std::vector<Char> chars;
    mutable std::vector<Line> lines;
    mutable std::vector<Color32> colorStack;
    mutable std::string parsedText;
    mutable bool parsedRich = false, parsedOnce = false;
    Snapshot built;
    int usedSize = 0;
    bool rebuilding = false;
};

inline EnumNames EnumNamesOf(HorizontalWrapMode) {
    static const char* n[] = {"Wrap", "Overflow"};
    return {n, 2};
}
inline EnumNames EnumNamesOf(VerticalWrapMode) {
    static const char* n[] = {"Truncate", "Overflow"};
    return {n, 2};
}

// Colour of a rich-text colour name ("red", "orange", ...); false when unknown.
bool RichTextColor(const std::string& name, Color32& out);

} // namespace Engine
