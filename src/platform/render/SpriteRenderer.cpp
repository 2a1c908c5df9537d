/*
 * Places a sprite's quad in the world and gives the bounds it is culled by. WorldCorners and
 * bounds both start from LocalCorners, which sizes and flips the quad around its pivot, so a
 * change there moves the drawn quad and its bounds together. Nothing is cached here: each call
 * reads the sprite, the flags and the transform again.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Engine {

namespace {
// Corners relative to the object's origin in sprite units: bl, br, tr, tl.
void LocalCorners(const Sprite* s, bool flipX, bool flipY, Vector2 out[4]) {
    // A 64×32 pixel rectangle at 100 pixels per unit with a centred pivot spans -0.32..0.32 by
    // -0.16..0.16.
    Rect px = s ? s->PixelRect() : Rect{0, 0, 1, 1};
    float ppu = s && s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 1.0f;
    Vector2 pivot = s ? s->pivot : Vector2(0.5f);
    float w = px.width / ppu, h = px.height / ppu;
    float x0 = -pivot.x * w, y0 = -pivot.y * h;
    out[0] = {x0, y0};
    out[1] = {x0 + w, y0};
    out[2] = {x0 + w, y0 + h};
    out[3] = {x0, y0 + h};
    for (int i = 0; i < 4; ++i) {
        // The mirror line runs through the pivot, not the rectangle's middle. The array order
        // stays, so each corner keeps its texture coordinate and the picture turns over; one flip
        // alone reverses the winding.
        if (flipX) out[i].x = -out[i].x;
        if (flipY) out[i].y = -out[i].y;
    }
}
} // namespace

void SpriteRenderer::WorldCorners(const Vector3& cameraRight, const Vector3& cameraUp, Vector3 out[4]) const {
    Vector2 local[4];
    LocalCorners(sprite.Get(), flipX, flipY, local);
    const Transform* t = transform();
    if (billboard) {
        // The camera's axes replace the object's rotation; only its position and scale count.
        Vector3 origin = t->position();
        Vector3 s = t->lossyScale();
        for (int i = 0; i < 4; ++i) out[i] = origin + cameraRight * (local[i].x * s.x) + cameraUp * (local[i].y * s.y);
    } else {
        const Matrix4& m = t->localToWorldMatrix();
        for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i].x, local[i].y, 0, 1));
    }
}

Bounds SpriteRenderer::bounds() const {
    Vector2 local[4];
    LocalCorners(sprite.Get(), flipX, flipY, local);
    float r = 0;
    // The farthest corner from the pivot sets the radius, so an off-centre pivot enlarges the
    // bounds.
    for (auto& c : local) r = std::max(r, glm::length(c));
    Vector3 s = transform()->lossyScale();
    r *= std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    // A sphere around the origin holds the quad in any orientation, billboards included.
    return Bounds{transform()->position(), Vector3(r)};
}

void SpriteRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("sprite", sprite);
    f("flipX", flipX);
    f("flipY", flipY);
    f("billboard", billboard);
}

} // namespace Engine
