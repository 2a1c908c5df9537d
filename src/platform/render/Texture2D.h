// A CPU-side RGBA image, 8 bits per channel (colours) or half floats per channel (data the
// shaders read, such as baked vertex animation). Renderers upload it lazily and again whenever
// `version` changes, so the UI (font atlases, procedural icons) and content can fill textures
// without a GPU. Rows are stored bottom-up (row 0 is texture coordinate y = 0).
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class TextureFormat : unsigned char {
    RGBA32,   // 4 × 8 bits, normalised
    RGBAHalf, // 4 × 16-bit IEEE half floats
};

class Texture2D : public Asset {
public:
    Texture2D() = default;
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const { return w; }
    int height() const { return h; }
    TextureFormat format() const { return pixelFormat; }
    int BytesPerPixel() const { return pixelFormat == TextureFormat::RGBAHalf ? 8 : 4; }
    void Resize(int width, int height); // clears to transparent, keeps the format
    void Resize(int width, int height, TextureFormat format);
    // Out-of-range reads give transparent black and writes are ignored. The colour forms
    // convert for half textures (clamped to 0..1); the float forms keep half values whole.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    Vector4 GetPixelValue(int x, int y) const;
    void SetPixelValue(int x, int y, const Vector4& value);
    // width × height × BytesPerPixel bytes, rows bottom-up; half textures hold 4 uint16 per pixel.
    std::uint8_t* Data() { return pixels.data(); }
    const std::uint8_t* Data() const { return pixels.data(); }
    std::size_t DataSize() const { return pixels.size(); }
    // Marks the pixels changed; renderers re-upload on the next draw.
    void Apply() { ++version; }
    std::uint32_t Version() const { return version; }

    bool filterLinear = true;
    bool wrapRepeat = false;
    // Content may give an image file (relative to the content folder) instead of pixels: a
    // PNG (8-bit) or a KTX texture (RGBA8 or RGBA16F, see KtxFile.h).
    std::string file;

    void Fields(FieldVisitor& f) override;
    // Loads `file` when set; false with a log line naming the file when it can't be read.
    bool LoadFile(const std::string& contentRoot);

private:
    int w = 0, h = 0;
    TextureFormat pixelFormat = TextureFormat::RGBA32;
    std::vector<std::uint8_t> pixels;
    std::uint32_t version = 1;
};

} // namespace Engine
