/*
 * Appends quads to the vertex list as two triangles each, and lengthens the last draw command for
 * as long as texture, space, sort order and clip stay the same.
 */
#include "platform/render/UiDraw.h"

namespace Engine {

void UiDrawQueue::AddQuad(const Vector3 corners[4], const Vector2 uvs[4], Color32 color, const Texture2D* texture,
                          bool worldSpace, int sortOrder, const Rect* clip) {
    bool startNew = commands.empty();
    if (!startNew) {
        const UiDrawCommand& last = commands.back();
        // The clip matches when both have none, or when both have the same rectangle.
        bool sameClip = last.clip == (clip != nullptr) &&
                        (!clip || (last.clipRect.x == clip->x && last.clipRect.y == clip->y &&
                                   last.clipRect.width == clip->width && last.clipRect.height == clip->height));
        // Only the last command is compared, so quads alternating between two textures make one
        // command each and keep their drawing order.
        startNew = last.texture != texture || last.worldSpace != worldSpace || last.sortOrder != sortOrder || !sameClip;
    }
    if (startNew) {
        UiDrawCommand c;
        // Taken before the six vertices are pushed, so it points at this quad's first one.
        c.firstVertex = static_cast<std::uint32_t>(vertices.size());
        c.texture = texture;
        c.worldSpace = worldSpace;
        c.sortOrder = sortOrder;
        if (clip) {
            c.clip = true;
            c.clipRect = *clip;
        }
        commands.push_back(c);
    }
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) vertices.push_back(UiVertex{corners[i], uvs[i], color});
    commands.back().vertexCount += 6;
}

} // namespace Engine
