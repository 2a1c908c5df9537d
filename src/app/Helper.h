// Small shared helpers: the world-to-canvas projection and the converter ratios.
#pragma once

#include "platform/core/Math.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class ResourceConfig;

class Helper {
public:
    // The main camera's viewport position of worldPosition, relative to the canvas centre in
    // the canvas rectangle's units; zero (logged) without a canvas or a main camera.
    static Engine::Vector2 ConvertWorldPositionToCanvasPosition(const Engine::RectTransform* canvasRect,
                                                                Engine::Vector3 worldPosition);
    // Input units per output unit of a converter: "Wood" and "Metal" from the remote
    // configuration; any other key logs "No key found" and gives 0.
    static int GetResourceConversionRatio(const ResourceConfig* convertFrom);
};

} // namespace Framework
