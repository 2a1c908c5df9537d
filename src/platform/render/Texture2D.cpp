/*
 * Keeps an image in memory as one byte array that Resize, the pixel setters and LoadFile fill, in
 * one of two formats. The byte and float accessors pass a pixel to each other when the stored
 * format is not their own. Resize and the PNG path of LoadFile count the version up themselves;
 * the pixel setters don't, so a caller that writes pixels has to call Apply for renderers to see
 * them.
 */
#include "platform/render/Texture2D.h"

#include "platform/core/Fields.h"
#include "platform/core/Half.h"
#include "platform/core/Log.h"
#include "platform/render/KtxFile.h"

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <stb/stb_image.h>

namespace Engine {

Texture2D::Texture2D(int width, int height, TextureFormat format) { Resize(width, height, format); }

void Texture2D::Resize(int width, int height) { Resize(width, height, pixelFormat); }

void Texture2D::Resize(int width, int height, TextureFormat format) {
    pixelFormat = format;
    w = std::max(0, width);
    h = std::max(0, height);
    // BytesPerPixel reads pixelFormat, so the format has to be set before this line. The cast
    // makes the product a size_t before it can overflow an int.
    pixels.assign(static_cast<size_t>(w) * h * BytesPerPixel(), 0);
    Apply();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    if (pixelFormat == TextureFormat::RGBAHalf) return ToColor32(glm::clamp(GetPixelValue(x, y), Vector4(0), Vector4(1)));
    // Pixel (3, 2) of an image 10 wide starts at byte (2 * 10 + 3) * 4 = 92; in a half texture the
    // factor is 8, giving 184.
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    if (pixelFormat == TextureFormat::RGBAHalf) {
        SetPixelValue(x, y, ToColor(c));
        return;
    }
    std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Vector4 Texture2D::GetPixelValue(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return Vector4(0);
    if (pixelFormat == TextureFormat::RGBA32) return ToColor(GetPixel(x, y));
    // Copied out with memcpy because the storage is a byte array, which may not be read through a
    // uint16 pointer.
    std::uint16_t half[4];
    std::memcpy(half, &pixels[(static_cast<size_t>(y) * w + x) * 8], sizeof half);
    return {HalfToFloat(half[0]), HalfToFloat(half[1]), HalfToFloat(half[2]), HalfToFloat(half[3])};
}

void Texture2D::SetPixelValue(int x, int y, const Vector4& value) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    if (pixelFormat == TextureFormat::RGBA32) {
        SetPixel(x, y, ToColor32(glm::clamp(value, Vector4(0), Vector4(1))));
        return;
    }
    const std::uint16_t half[4] = {FloatToHalf(value.x), FloatToHalf(value.y), FloatToHalf(value.z),
                                   FloatToHalf(value.w)};
    std::memcpy(&pixels[(static_cast<size_t>(y) * w + x) * 8], half, sizeof half);
}

void Texture2D::Fields(FieldVisitor& f) {
    f("file", file);
    f("filterLinear", filterLinear);
    f("wrapRepeat", wrapRepeat);
    int width = w, height = h;
    f("width", width);
    f("height", height);
    // Resize clears the pixels, so it runs only on a real change of size. With a file set, the
    // size comes from the image in LoadFile instead.
    if (f.IsLoading() && file.empty() && (width != w || height != h)) Resize(width, height);
}

bool Texture2D::LoadFile(const std::string& contentRoot) {
    // A texture without a file counts as loaded and keeps its pixels.
    if (file.empty()) return true;
    std::string path = (std::filesystem::path(contentRoot) / file).string();
    if (std::filesystem::path(file).extension() == ".ktx") {
        std::string error;
        if (!ReadKtx(path, *this, error)) {
            Log::Error(error);
            return false;
        }
        return true;
    }
    int iw = 0, ih = 0, n = 0;
    // Rows are stored bottom-up so that texture coordinates have y up.
    stbi_set_flip_vertically_on_load(1);
    // The last argument asks for four channels whatever the file holds, so the buffer is iw * ih *
    // 4 bytes; n receives the file's own channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, 4);
    // No member has been changed yet, so a failed read leaves the earlier image in place.
    if (!data) {
        Log::Error(path + ": can't read image: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return false;
    }
    w = iw;
    h = ih;
    pixelFormat = TextureFormat::RGBA32;
    pixels.assign(data, data + static_cast<size_t>(iw) * ih * 4);
    stbi_image_free(data);
    Apply();
    return true;
}

} // namespace Engine
