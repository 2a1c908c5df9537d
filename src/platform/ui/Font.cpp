/*
 * Turns characters into glyph quads: metrics come from stb_truetype in units of the font size, and
 * bitmaps are packed into an atlas texture that texts sample. Load has to succeed first; it parses
 * the font, empties the atlas and reads the glyph cache. GetGlyph then looks in three places in
 * turn: the glyphs already in the atlas, the cached bitmaps, and the rasteriser, whose result is
 * offered to the cache. Growing or resetting the atlas moves uvs and raises the generation, so
 * holders of uvs must compare it. The cache is written back before a reload and on destruction.
 */
#include "platform/ui/Font.h"

#include "platform/core/CacheFile.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
constexpr int ATLAS_START = 512;
constexpr int ATLAS_MAX = 2048;
// Free texels on each side of a glyph, so filtering at its edge does not pick up a neighbour's
// coverage. A 20 × 30 bitmap takes up 22 × 32.
constexpr int PADDING = 1;
// Remember tests this before it appends, so the records can pass the limit by the last one added.
constexpr std::size_t MAX_CACHE_BYTES = 8u << 20; // past that, new glyphs are rasterised every start

std::string glyphCacheFolder;

// One cached glyph in a cache file, then its w × h coverage bytes (top-down rows).
struct CachedGlyphHeader {
    std::uint64_t key;
    std::int16_t xoff, yoff;
    std::uint16_t w, h;
};
// Headers go to and from the file as raw bytes, so there must be no padding in them: 8 + 4 × 2 =
// 16.
static_assert(sizeof(CachedGlyphHeader) == 16);
} // namespace

struct Font::Impl {
    // info keeps a pointer into these bytes, so they must stay in place for as long as info is
    // used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // tried is set even when loading fails, so EnsureLoaded does not read a missing file again on
    // each use.
    bool loaded = false, tried = false;
    float emScale = 0; // font units → em
    float ascent = 0.8f, descent = -0.2f, lineHeight = 1.2f;
    float asciiAdvance[128] = {};

    std::unique_ptr<Texture2D> atlas;
    std::uint32_t generation = 1;
    // A row of the atlas: y is its bottom, height is set by the glyph that opened it, and x is the
    // next free column.
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    // Keyed by character, size and outline as packed in GetGlyph. Empty glyphs are stored too, so
    // a space is not worked out again on each call.
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::vector<unsigned char> scratch;
    Glyph none;

    // The cache file's records (read at load, grown by every glyph rasterised since) and where
    // each glyph's header starts in them.
    std::string cacheFile;
    std::vector<std::uint8_t> cache;
    // Offsets rather than pointers, because the vector may move its bytes as it grows.
    std::unordered_map<std::uint64_t, std::size_t> cached;
    bool cacheDirty = false;

    // Picks the cache file and indexes its records. data must be filled before, as the font's
    // bytes are part of the key. Without a folder cacheFile stays empty, which turns off Remember
    // and SaveGlyphCache.
    void ReadCache() {
        cache.clear();
        cached.clear();
        cacheDirty = false;
        cacheFile.clear();
        if (glyphCacheFolder.empty()) return;
        // This file's build time stands for the rasteriser's version.
        static constexpr char RASTERISER[] = __DATE__ " " __TIME__;
        std::uint64_t key = CacheHash(data.data(), data.size(), CacheHash(RASTERISER, sizeof RASTERISER));
        char name[40];
        std::snprintf(name, sizeof name, "%016llx.glyphs", static_cast<unsigned long long>(key));
        cacheFile = glyphCacheFolder + "/" + name;
        if (!ReadCacheFile(cacheFile, cache)) return;
        // Records lie end to end, so each size gives the next start: a 10 × 12 glyph at 0 takes 16
        // + 120 bytes and the next header is at 136. Only a walk that ends exactly at the last
        // byte keeps the index.
        for (std::size_t at = 0; at < cache.size();) {
            CachedGlyphHeader h;
            if (cache.size() - at < sizeof h) break;
            // Copied out rather than read in place, since a record can start at any byte and the
            // header may be misaligned.
            std::memcpy(&h, cache.data() + at, sizeof h);
            std::size_t end = at + sizeof h + static_cast<std::size_t>(h.w) * h.h;
            if (end > cache.size()) break;
            cached.emplace(h.key, at);
            at = end;
            if (at == cache.size()) return;
        }
        // Records that don't add up: a file of another layout. Rasterise afresh.
        cache.clear();
        cached.clear();
    }

    // The glyph's coverage into scratch (top-down rows) and its box; w or h 0 for an empty one.
    void Rasterise(char32_t c, int pixelSize, int outline, int& w, int& h, int& xoff, int& yoff) {
        // Scales the em, not the ascent-to-descent height, to pixelSize. This agrees with the
        // metrics: at size 32 an advance of 0.5 is 16 pixels.
        float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
        if (outline == 0) {
            // stb's box has y pointing down from the baseline, so yoff is negative for a glyph
            // that rises above it; GetGlyph flips it.
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBox(&info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
            w = x1 - x0;
            h = y1 - y0;
            xoff = x0;
            yoff = y0;
            if (w > 0 && h > 0) {
                scratch.assign(static_cast<size_t>(w) * h, 0);
                stbtt_MakeCodepointBitmap(&info, scratch.data(), w, h, w, scale, scale, static_cast<int>(c));
            }
        } else {
            // Distance field around the glyph, turned into the coverage of the dilated outline.
            int pad = outline + 2;
            // The field is 128 on the contour and falls by distScale per pixel outwards, so it
            // just fits a byte across the padding. For outline 2, pad is 4 and distScale is 31.75.
            float distScale = 127.0f / static_cast<float>(pad);
            unsigned char* sdf =
                stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), pad, 128, distScale, &w, &h, &xoff, &yoff);
            if (sdf && w > 0 && h > 0) {
                scratch.resize(static_cast<size_t>(w) * h);
                for (int i = 0; i < w * h; ++i) {
                    float inside = (static_cast<float>(sdf[i]) - 128.0f) / distScale;
                    // The added half pixel gives a soft edge. With outline 2, a point on the
                    // contour gets 2.5, clamped to full; one 2 pixels outside gets 0.5; one 3
                    // pixels outside gets nothing.
                    float cover = std::clamp(inside + static_cast<float>(outline) + 0.5f, 0.0f, 1.0f);
                    scratch[i] = static_cast<unsigned char>(cover * 255.0f + 0.5f);
                }
            }
            // stb returns null for a glyph without a shape, such as a space; the zero size then
            // marks it as empty.
            if (sdf)
                stbtt_FreeSDF(sdf, nullptr);
            else
                w = h = 0;
        }
        w = std::max(w, 0);
        h = std::max(h, 0);
    }

    // Appends a record to the cache so that this run, after an atlas reset, and later runs can
    // skip Rasterise. A glyph whose box does not fit the header's 16-bit fields is left out and
    // still drawn.
    void Remember(std::uint64_t key, int xoff, int yoff, int w, int h, const unsigned char* bitmap) {
        if (cacheFile.empty() || cache.size() > MAX_CACHE_BYTES || w > 0xFFFF || h > 0xFFFF ||
            xoff != static_cast<std::int16_t>(xoff) || yoff != static_cast<std::int16_t>(yoff))
            return;
        CachedGlyphHeader header{key, static_cast<std::int16_t>(xoff), static_cast<std::int16_t>(yoff),
                                 static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
        // The header's offset is the size before the append, so this has to come before the
        // inserts.
        cached.emplace(key, cache.size());
        const auto* p = reinterpret_cast<const std::uint8_t*>(&header);
        cache.insert(cache.end(), p, p + sizeof header);
        cache.insert(cache.end(), bitmap, bitmap + static_cast<std::size_t>(w) * h);
        cacheDirty = true;
    }

    // Empties the atlas and forgets its glyphs and shelves, since the old uvs point at nothing
    // now. The cached bitmaps stay, so glyphs still in use can be placed again without
    // rasterising.
    void ResetAtlas(int w, int h) {
        if (!atlas) atlas = std::make_unique<Texture2D>();
        atlas->SetName("Font Atlas");
        atlas->Resize(w, h);
        // White everywhere: filtering at glyph edges then never pulls in a dark colour.
        std::uint8_t* p = atlas->Data();
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = 255;
        atlas->Apply();
        shelves.clear();
        nextShelfY = 0;
        glyphs.clear();
        ++generation;
    }

    // Doubles the atlas keeping its pixels (the glyphs' uvs are recomputed).
    bool Grow() {
        int w = atlas->width(), h = atlas->height();
        if (w >= ATLAS_MAX && h >= ATLAS_MAX) return false;
        // The shorter side doubles, and the height when they are equal: 512 × 512, 512 × 1024,
        // 1024 × 1024, and so on up to the maximum.
        int nw = w, nh = h;
        (h <= w ? nh : nw) *= 2;
        // The pixels are copied out before Resize because a wider atlas has longer rows, and each
        // old row must be laid at its new start.
        std::vector<std::uint8_t> old(atlas->Data(), atlas->Data() + static_cast<size_t>(w) * h * 4);
        atlas->Resize(nw, nh);
        std::uint8_t* p = atlas->Data();
        for (size_t i = 0; i < static_cast<size_t>(nw) * nh; ++i)
            p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = 255;
        for (int y = 0; y < h; ++y)
            std::copy(old.begin() + static_cast<std::ptrdiff_t>(y) * w * 4,
                      old.begin() + static_cast<std::ptrdiff_t>(y + 1) * w * 4, p + static_cast<size_t>(y) * nw * 4);
        // Glyphs keep their pixel positions, so uvs shrink by the old size over the new: column
        // 256 is 0.5 at width 512 and 0.25 at 1024. Shelves stay valid for the same reason, and
        // gain room when the width doubles.
        float sx = static_cast<float>(w) / nw, sy = static_cast<float>(h) / nh;
        for (auto& [key, g] : glyphs)
            g.uv = {g.uv.x * sx, g.uv.y * sy, g.uv.z * sx, g.uv.w * sy};
        atlas->Apply();
        ++generation;
        return true;
    }

    // Finds room for a bitmap and gives the corner inside its padding. False leaves the shelves as
    // they were, so the caller can grow the atlas and try again.
    bool Place(int w, int h, int& x, int& y) {
        int pw = w + 2 * PADDING, ph = h + 2 * PADDING;
        // A shelf is used when the padded height fills at least three quarters of it, which limits
        // the waste above short glyphs. A shelf of 40 takes heights 30 to 40; a glyph of 20 opens
        // its own.
        for (Shelf& s : shelves)
            if (ph <= s.height && ph * 4 >= s.height * 3 && s.x + pw <= atlas->width()) {
                x = s.x + PADDING;
                y = s.y + PADDING;
                s.x += pw;
                return true;
            }
        if (nextShelfY + ph <= atlas->height() && pw <= atlas->width()) {
            shelves.push_back({nextShelfY, ph, pw});
            x = PADDING;
            y = nextShelfY + PADDING;
            nextShelfY += ph;
            return true;
        }
        return false;
    }

    // Copies a top-down coverage bitmap into the atlas (rows bottom-up, coverage in alpha).
    void Blit(const unsigned char* src, int w, int h, int stride, int x, int y) {
        std::uint8_t* p = atlas->Data();
        int aw = atlas->width();
        for (int r = 0; r < h; ++r) {
            // The first source row is the top one and goes to the highest atlas row: with y 10 and
            // h 3, rows 0, 1, 2 land on 12, 11, 10.
            int row = y + (h - 1 - r);
            for (int c = 0; c < w; ++c)
                p[(static_cast<size_t>(row) * aw + x + c) * 4 + 3] = src[r * stride + c];
        }
    }
};

Font::Font() : impl(std::make_unique<Impl>()) {}
// Defined here because Impl must be a complete type when the unique_ptr deletes it.
Font::~Font() { SaveGlyphCache(); }

void Font::SetCacheFolder(std::string folder) { glyphCacheFolder = std::move(folder); }

bool Font::SaveGlyphCache() {
    if (!impl->cacheDirty || impl->cacheFile.empty()) return false;
    // Cleared before the write, so a failed write is not repeated until another glyph is
    // remembered. The whole set of records is written, those read at load included.
    impl->cacheDirty = false;
    return WriteCacheFile(impl->cacheFile, impl->cache.data(), impl->cache.size());
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    if (!font) {
        font = std::make_unique<Font>();
        font->SetName("DejaVuSans-Bold");
        font->SetAssetPath("Fonts/Default");
    }
    return font->EnsureLoaded() ? font.get() : nullptr;
}

bool Font::isLoaded() const { return impl->loaded; }

bool Font::EnsureLoaded(const std::string& contentRoot) {
    if (!impl->tried) Load(contentRoot);
    return impl->loaded;
}

bool Font::Load(const std::string& contentRoot) {
    // This must run before data and cacheFile are replaced, as the records belong to the old
    // font's file.
    SaveGlyphCache(); // what the font rasterised before it is loaded again
    impl->tried = true;
    impl->loaded = false;
    std::string path = file.empty() ? DEFAULT_FILE : file;
    if (!file.empty() && !std::filesystem::path(file).is_absolute() && !contentRoot.empty())
        path = (std::filesystem::path(contentRoot) / file).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(path + ": can't read font file");
        return false;
    }
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Index 0 is the first font of a collection, or the font itself in a plain file; a negative
    // offset means the data is neither.
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::Error(path + ": not a TrueType font");
        return false;
    }
    // At a size of one pixel the scale is one over the units per em, which turns font units into
    // em units.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &a, &d, &gap);
    impl->ascent = a * impl->emScale;
    impl->descent = d * impl->emScale;
    // d is negative below the baseline, so subtracting it adds the depth. With 2000 units per em,
    // a 1600, d -400 and gap 200 give a line height of 1.1.
    impl->lineHeight = (a - d + gap) * impl->emScale;
    for (int c = 0; c < 128; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl->info, c, &adv, &lsb);
        impl->asciiAdvance[c] = adv * impl->emScale;
    }
    // A reload starts from an empty small atlas, because glyphs of the previous font share the
    // same keys.
    impl->ResetAtlas(ATLAS_START, ATLAS_START);
    impl->ReadCache();
    impl->loaded = true;
    return true;
}

float Font::ascent() const { return impl->ascent; }
float Font::descent() const { return impl->descent; }
float Font::lineHeight() const { return impl->lineHeight; }

float Font::Advance(char32_t c) const {
    // Half an em per character until a font is loaded, so text still gets a width.
    if (!impl->loaded) return 0.5f;
    if (c < 128) return impl->asciiAdvance[c];
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(c), &adv, &lsb);
    return adv * impl->emScale;
}

float Font::Kerning(char32_t l, char32_t r) const {
    if (!impl->loaded) return 0;
    return stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(l), static_cast<int>(r)) * impl->emScale;
}

bool Font::HasGlyph(char32_t c) const {
    // Index 0 is the font's missing-glyph shape, so it counts as not having the character.
    return impl->loaded && stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c)) != 0;
}

Texture2D* Font::atlas() const { return impl->atlas.get(); }
std::uint32_t Font::atlasGeneration() const { return impl->generation; }

// Returns the glyph from the atlas, placing it there on first use. Any miss can grow or reset the
// atlas, which changes the uvs of glyphs fetched earlier.
const Font::Glyph& Font::GetGlyph(char32_t c, int pixelSize, int outline) {
    if (!impl->loaded) return impl->none;
    pixelSize = std::clamp(pixelSize, 4, 256);
    outline = std::clamp(outline, 0, 32);
    // Outline takes bits 0 to 7, size bits 8 to 16 and the character bits 24 and up. The clamps
    // above keep the parts from overlapping, as 256 needs nine bits.
    std::uint64_t key = (static_cast<std::uint64_t>(c) << 24) | (static_cast<std::uint64_t>(pixelSize) << 8) |
                        static_cast<std::uint64_t>(outline);
    if (auto it = impl->glyphs.find(key); it != impl->glyphs.end()) return it->second;

    Glyph g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const unsigned char* bitmap = nullptr;
    if (auto it = impl->cached.find(key); it != impl->cached.end()) {
        CachedGlyphHeader header;
        std::memcpy(&header, impl->cache.data() + it->second, sizeof header);
        w = header.w;
        h = header.h;
        xoff = header.xoff;
        yoff = header.yoff;
        bitmap = impl->cache.data() + it->second + sizeof header;
    } else {
        impl->Rasterise(c, pixelSize, outline, w, h, xoff, yoff);
        bitmap = impl->scratch.data();
        impl->Remember(key, xoff, yoff, w, h, bitmap);
    }
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        bool placed = impl->Place(w, h, x, y);
        // Growing is tried until the glyph fits or the atlas is at its largest, since it keeps the
        // glyphs already placed. bitmap stays valid throughout: it points into cache or scratch,
        // which neither Grow nor ResetAtlas touches.
        while (!placed && impl->Grow())
            placed = impl->Place(w, h, x, y);
        if (!placed) {
            // Full at its largest: start afresh; texts notice the new generation.
            impl->ResetAtlas(impl->atlas->width(), impl->atlas->height());
            placed = impl->Place(w, h, x, y);
        }
        if (placed) {
            impl->Blit(bitmap, w, h, w, x, y);
            impl->atlas->Apply();
            // Read after placing, because Grow may have changed the size.
            float aw = static_cast<float>(impl->atlas->width()), ah = static_cast<float>(impl->atlas->height());
            g.uv = {x / aw, y / ah, (x + w) / aw, (y + h) / ah};
            g.x0 = static_cast<float>(xoff);
            g.x1 = static_cast<float>(xoff + w);
            // Turns stb's downward y into the quad's upward one: yoff -20 and h 24 give y0 -4 and
            // y1 20, four pixels below the baseline.
            g.y0 = static_cast<float>(-(yoff + h));
            g.y1 = static_cast<float>(-yoff);
            g.empty = false;
        }
    }
    return impl->glyphs.emplace(key, g).first->second;
}

void Font::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("file", file);
    if (f.IsLoading()) impl->tried = false; // loads on first use, when the content root is known
}

} // namespace Engine
