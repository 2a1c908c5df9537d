/*
 * Builds the canvas, layout, text and sprites of overlay screens. CreateCanvas makes the root;
 * callers hang children under it, position them with Place and add components. MakeSprite hands
 * ownership to the caller, who must keep the sprite while images point at it.
 */
#include "platform/sdk/OverlayUi.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine::OverlayUi {

GameObject* CreateCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject* go = world.Attach(GameObject::CreateDetachedWith(name, std::make_unique<RectTransform>()));
    world.scenes.DontDestroyOnLoad(go);
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand; // the whole screen fits any window
    canvas->UpdateRootRect();
    return go;
}

RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 anchored, Vector2 size,
                     Vector2 pivot) {
    RectTransform* rt = AsRect(go->transform);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // With stretched anchors this is added to the anchor span: -40 in a 440 wide parent gives 400.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

Text* AddText(GameObject* go, int size, TextAnchor alignment, Color color) {
    Text* t = go->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    // Keeps a label from taking the click meant for the button behind it.
    t->raycastTarget = false;
    return t;
}

std::unique_ptr<ProceduralSprite> MakeSprite(ProceduralSprite::Shape shape, float radius) {
    auto s = std::make_unique<ProceduralSprite>();
    s->shape = shape;
    // Shape and size have to be set before Generate draws from them.
    s->width = s->height = 96;
    s->radius = radius;
    s->Generate();
    return s;
}

} // namespace Engine::OverlayUi
