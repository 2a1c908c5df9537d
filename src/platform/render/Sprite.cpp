/*
 * Turns a sprite's pixel rectangle into texture coordinates and hands its fields to a visitor; UV
 * builds on PixelRect, so both treat the same rectangles as empty.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Fields.h"

namespace Engine {

Rect Sprite::PixelRect() const {
    if (rect.width > 0 && rect.height > 0) return rect;
    const Texture2D* t = texture.Get();
    return t ? Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())} : Rect{0, 0, 1, 1};
}

Vector4 Sprite::UV() const {
    const Texture2D* t = texture.Get();
    if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
    // A 64×64 rectangle at (64, 32) in a 256×128 texture gives (0.25, 0.25, 0.5, 0.75).
    Rect r = PixelRect();
    float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    return {r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th};
}

void Sprite::Fields(FieldVisitor& f) {
    f("texture", texture);
    // The visitor works on a copy, so loaded values reach `rect` only through the assignment back
    // below.
    Vector4 r{rect.x, rect.y, rect.width, rect.height};
    f("rect", r);
    rect = {r.x, r.y, r.z, r.w};
    f("pivot", pivot);
    f("border", border);
    f("pixelsPerUnit", pixelsPerUnit);
}

} // namespace Engine
