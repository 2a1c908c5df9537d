// A rectangle of a texture with a pivot and optional nine-slice borders: UI images, icons and
// world sprites use it.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

namespace Engine {

class Sprite : public Asset {
public:
    Ref<Texture2D> texture;
    Rect rect;                  // in texture pixels; empty means the whole texture
    Vector2 pivot{0.5f, 0.5f};  // normalised
    Vector4 border{0};          // nine-slice borders in pixels: left, bottom, right, top
    float pixelsPerUnit = 100.0f;

    // The rectangle in pixels, the whole texture when `rect` is empty.
    Rect PixelRect() const;
    // Normalised texture coordinates of the rectangle (x0, y0, x1, y1), y up.
    Vector4 UV() const;

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
