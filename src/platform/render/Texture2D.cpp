#include "platform/render/Texture2D.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <stb/stb_image.h>

namespace Engine {

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

void Texture2D::Resize(int width, int height) {
    w = std::max(0, width);
    h = std::max(0, height);
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    Apply();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Texture2D::Fields(FieldVisitor& f) {
    f("file", file);
    f("filterLinear", filterLinear);
    f("wrapRepeat", wrapRepeat);
    int width = w, height = h;
    f("width", width);
    f("height", height);
    if (f.IsLoading() && file.empty() && (width != w || height != h)) Resize(width, height);
}

bool Texture2D::LoadFile(const std::string& contentRoot) {
    if (file.empty()) return true;
    std::string path = (std::filesystem::path(contentRoot) / file).string();
    int iw = 0, ih = 0, n = 0;
    // Rows are stored bottom-up so that texture coordinates have y up.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, 4);
    if (!data) {
        Log::Error(path + ": can't read image: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return false;
    }
    w = iw;
    h = ih;
    pixels.assign(data, data + static_cast<size_t>(iw) * ih * 4);
    stbi_image_free(data);
    Apply();
    return true;
}

} // namespace Engine
