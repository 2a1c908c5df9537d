// Building blocks of the SDK stand-ins' own screens (the house ads, the rating prompt): plain UI
// objects on an overlay canvas of their own, above every game canvas.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/TextAnchor.h"

#include <memory>
#include <string>

namespace Engine {

class GameObject;
class RectTransform;
class Text;
class World;

namespace OverlayUi {
// A root object `name` kept across scene loads, with a canvas of `sortingOrder` scaled from a
// 540×960 layout to any window.
GameObject* CreateCanvas(World& world, const std::string& name, int sortingOrder);
// Anchors a UI object inside its parent.
RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 anchored, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f});
Text* AddText(GameObject* go, int size, TextAnchor alignment, Color color);
std::unique_ptr<ProceduralSprite> MakeSprite(ProceduralSprite::Shape shape, float radius);
} // namespace OverlayUi

} // namespace Engine
