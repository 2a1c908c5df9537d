// The vehicle's floating dialog: one row per part (placed of required, a place button) and the
// assemble button once every part is complete; after the claim it shows moreContent instead.
#pragma once

#include "ui/FloatingDialog.h"

#include <vector>

namespace Engine {
class Animation;
class AnimationClip;
class GameObject;
class Text;
} // namespace Engine

namespace Framework {

class Button;
class GameObjectPool;
class VehicleBehaviour;
class VehicleItem;

class VehicleDialog : public FloatingDialog {
public:
    static constexpr float ASSEMBLE_APPEAR_DELAY = 1.0f; // seconds after the completing placement

    const std::vector<Engine::Ref<VehicleItem>>& Items() const { return items; }
    VehicleBehaviour* vehicleBehaviour() const;
    Button* ActionButton() const { return actionButton.Get(); }

    // Remembers the vehicle, follows its placements and rebuilds the rows.
    void SetTarget(Engine::Component* target) override;
    // Shows the assemble button (its appear clip after `delay` seconds) once every part is in.
    void UpdateActionButton(float delay);
    // Starts the assembly when the vehicle allows it.
    void ActionButtonClick();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void BeforeOpen() override;
    void OnDestroy() override;

private:
    void PlayClip(Engine::AnimationClip* clip);
    void ReleaseRows();
    void Unfollow();

    Engine::Ref<Engine::GameObject> mainContent;
    Engine::Ref<Engine::GameObject> moreContent;
    Engine::Ref<Button> actionButton;
    Engine::Ref<Engine::Text> actionButtonText;
    std::vector<Engine::Ref<VehicleItem>> items;
    Engine::Ref<GameObjectPool> itemsPool;
    Engine::Ref<Engine::AnimationClip> assembleButtonAppearClip;
    Engine::Ref<Engine::AnimationClip> openAssembleClip;
    Engine::Ref<Engine::AnimationClip> openClip;
    Engine::Ref<Engine::Animation> animation;

    Engine::Ref<VehicleBehaviour> followed; // whose OnResourcesPlaced calls UpdateActionButton
    Engine::EventHandle placedHandle = 0;
    Engine::EventHandle clickHandle = 0;
};

} // namespace Framework
