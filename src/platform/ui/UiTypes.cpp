/*
 * Enters the UI components and assets in the shared type registry under their qualified names, in
 * one call that may be repeated.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Engine {

void RegisterUiTypes() {
    auto& r = TypeRegistry::Instance();
    // RectTransform stands for the whole list: once it is found, nothing below runs. It therefore
    // has to stay in this function, and registering it elsewhere first would leave the other types
    // out. A new serialisable UI type needs its own line below.
    if (r.Find(typeid(RectTransform))) return; // registered already
    r.Register<RectTransform>("Engine::RectTransform");
    r.Register<Canvas>("Engine::Canvas");
    r.Register<CanvasScaler>("Engine::CanvasScaler");
    r.Register<CanvasGroup>("Engine::CanvasGroup");
    r.Register<Graphic>("Engine::Graphic");
    r.Register<Image>("Engine::Image");
    r.Register<Text>("Engine::Text");
    r.Register<Font>("Engine::Font");
    r.Register<Slider>("Engine::Slider");
    r.Register<ScrollRect>("Engine::ScrollRect");
    r.Register<Mask>("Engine::Mask");
    r.Register<RectMask2D>("Engine::RectMask2D");
    r.Register<LayoutElement>("Engine::LayoutElement");
    r.Register<LayoutGroup>("Engine::LayoutGroup");
    r.Register<HorizontalLayoutGroup>("Engine::HorizontalLayoutGroup");
    r.Register<VerticalLayoutGroup>("Engine::VerticalLayoutGroup");
    r.Register<GridLayoutGroup>("Engine::GridLayoutGroup");
    r.Register<ContentSizeFitter>("Engine::ContentSizeFitter");
    r.Register<ProceduralSprite>("Engine::ProceduralSprite");
}

} // namespace Engine
