// Font: a TrueType font and its glyph atlas. Glyphs are rasterised on first use at the pixel
// size they are drawn at (and, for outlined text, as a dilated outline from a distance
// field) into one RGBA texture: white with the coverage in alpha, so a text's colour tints it.
// When the atlas is full it grows (up to 2048×2048) or starts afresh; atlasGeneration()
// changes then, and texts rebuild their quads.
//
// With a cache folder set, the bitmaps of every glyph rasterised are kept in one cache file per
// font (keyed by the font file's bytes and the rasteriser's build) when the font goes away, and
// read when it loads: a later start places the same bitmaps without rasterising them (the
// outlined ones, from distance fields, took a few tens of milliseconds on the first screen).
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Texture2D;

class Font : public Asset {
public:
    static constexpr const char* DEFAULT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // TTF file: absolute, or relative to the content folder; empty means the default font.
    std::string file;

    Font();
    ~Font() override;

    // The process's default font (bold DejaVu), loaded on first use; null after one log line
    // when the file is missing.
    static Font* Default();
    // Where glyph caches go ("<data>/cache/glyphs"); empty (the default) keeps none. Fonts read
    // the folder when they load.
    static void SetCacheFolder(std::string folder);
    // Writes the glyphs rasterised since the font loaded into its cache file (the destructor
    // does it too); false when there was nothing to write or it could not be written.
    bool SaveGlyphCache();

    // Reads the font file; false with a log line naming the file when it can't be used.
    bool Load(const std::string& contentRoot = {});
    // Loads once on first need (later calls return the first result).
    bool EnsureLoaded(const std::string& contentRoot = {});
    bool isLoaded() const;

    // Vertical metrics in units of the font size (an em of 1): ascent above the baseline,
    // descent below it (negative), the distance between baselines.
    float ascent() const;
    float descent() const;
    float lineHeight() const;
    // Horizontal advance and kerning in units of the font size.
    float Advance(char32_t c) const;
    float Kerning(char32_t left, char32_t right) const;
    bool HasGlyph(char32_t c) const;

    struct Glyph {
        // Bitmap box in pixels relative to the pen on the baseline, y up.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Vector4 uv{0}; // x0, y0, x1, y1 in the atlas
        bool empty = true;
    };
    // The glyph at a pixel size (4..256), plain or as an outline `outlinePixels` wide.
    // The reference is valid until the next call.
    const Glyph& GetGlyph(char32_t c, int pixelSize, int outlinePixels = 0);
    Texture2D* atlas() const;
    std::uint32_t atlasGeneration() const;

    void Fields(FieldVisitor& f) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
