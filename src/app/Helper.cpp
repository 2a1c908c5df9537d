/*
 * Projects a world point through the main camera and rescales the viewport result to canvas units
 * measured from the centre.
 */
#include "app/Helper.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Framework {

Engine::Vector2 Helper::ConvertWorldPositionToCanvasPosition(const Engine::RectTransform* canvasRect,
                                                             Engine::Vector3 worldPosition) {
    Engine::World* world = canvasRect ? canvasRect->world() : nullptr;
    Engine::Camera* camera = world ? Engine::Camera::Main(*world) : nullptr;
    if (!camera) {
        Engine::Log::Error("Helper: no canvas or no main camera to place a world position on");
        return Engine::Vector2(0.0f);
    }
    Engine::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    Engine::Rect rect = canvasRect->rect();
    // Half the size is subtracted to move the origin to the centre: on a rectangle 800 wide,
    // viewport x 0.75 gives 600 - 400 = 200, and 0.5 gives 0.
    return {viewport.x * rect.width - rect.width * 0.5f, viewport.y * rect.height - rect.height * 0.5f};
}

} // namespace Framework
