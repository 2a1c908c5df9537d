// A CPU-side RGBA8 image. Renderers upload it lazily and again whenever `version` changes, so
// the UI (font atlases, procedural icons) and content can fill textures without a GPU.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Texture2D : public Asset {
public:
    Texture2D() = default;
    Texture2D(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    void Resize(int width, int height); // clears to transparent
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    std::uint8_t* Data() { return pixels.data(); }
    const std::uint8_t* Data() const { return pixels.data(); }
    // Marks the pixels changed; renderers re-upload on the next draw.
    void Apply() { ++version; }
    std::uint32_t Version() const { return version; }

    bool filterLinear = true;
    bool wrapRepeat = false;
    // Content may give a PNG file (relative to the content folder) instead of pixels.
    std::string file;

    void Fields(FieldVisitor& f) override;
    // Loads `file` when set; false with a log line naming the file when it can't be read.
    bool LoadFile(const std::string& contentRoot);

private:
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    std::uint32_t version = 1;
};

} // namespace Engine
