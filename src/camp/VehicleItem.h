// One part row of the vehicle dialog: picture, placed of required, a place button that places
// what the player holds, and a check mark once the part is complete. A pooled item.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <string>

namespace Engine {
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace Engine

namespace Framework {

class Button;
class VehicleBehaviour;

class VehicleItem : public Engine::Component, public IPoolable {
public:
    const std::string& Key() const { return key; }
    Button* FixButton() const { return fixButton.Get(); }
    Engine::Text* CollectedAmountText() const { return collectedAmountText.Get(); }

    void Setup(const std::string& key, VehicleBehaviour* vehicle, Engine::Sprite* sprite, int collected, int required);
    // A short pop of the picture, then the row shows the current placed count.
    void BounceItem();
    // Places the held units of this row's part.
    void PlaceItems();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Refresh(int collected, int required);

    Engine::Color completedBackground{0.55f, 0.75f, 0.35f, 1};
    Engine::Color completedOutline{0.3f, 0.5f, 0.2f, 1};
    Engine::Color uncompletedBackground{1, 1, 1, 1};
    Engine::Color uncompletedOutline{0.12f, 0.1f, 0.08f, 1};
    Engine::Ref<Engine::Image> tableImage;
    Engine::Ref<Engine::Image> outlineImage;
    Engine::Ref<Engine::Image> itemBackground;
    Engine::Ref<Engine::Image> itemImage;
    Engine::Ref<Engine::Text> collectedAmountText;
    Engine::Ref<Engine::RectTransform> itemImageRect;
    Engine::Ref<Engine::RectTransform> checkmarkRect;
    Engine::Ref<Engine::Sprite> defaultSprite;
    Engine::Ref<Engine::Sprite> nonInteractableSprite;
    Engine::Ref<Button> fixButton;
    Engine::Ref<Engine::Image> buttonImage;

    std::string key;
    Engine::Ref<VehicleBehaviour> vehicleBehaviour;
    Engine::EventHandle clickHandle = 0;
};

} // namespace Framework
