// SpriteRenderer: draws a sprite as a textured quad, alpha blended, sized by the sprite's pixel
// rectangle and pixels per unit. A billboard faces the camera; a flat sprite lies in its
// object's XY plane and turns with the object (the game sets its rotation).
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    Ref<Sprite> sprite;
    bool flipX = false;
    bool flipY = false;
    bool billboard = false;

    // The quad's four corners in world space (bottom-left, bottom-right, top-right, top-left)
    // for a camera with the given right and up vectors (used only by billboards).
    void WorldCorners(const Vector3& cameraRight, const Vector3& cameraUp, Vector3 out[4]) const;
    Bounds bounds() const override;

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
