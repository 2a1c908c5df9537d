// Small shared helpers: the world-to-canvas projection.
#pragma once

#include "platform/core/Math.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class Helper {
public:
    // The main camera's viewport position of worldPosition, relative to the canvas centre in
    // the canvas rectangle's units; zero (logged) without a canvas or a main camera.
    static Engine::Vector2 ConvertWorldPositionToCanvasPosition(const Engine::RectTransform* canvasRect,
                                                                Engine::Vector3 worldPosition);
};

} // namespace Framework
