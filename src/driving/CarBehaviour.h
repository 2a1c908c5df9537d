// The one live car of a driving level: once the scene is ready it sets up its movement and
// effects, points the camera at itself and starts the drive. The car then runs forward on its
// own; the player only steers (CarMovement).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class AbstractCameraTargetSetter;
class CarEffects;
class CarMovement;

class CarBehaviour : public Engine::Component {
public:
    Engine::Ref<CarMovement> carMovement;
    Engine::Ref<CarEffects> carEffects;
    Engine::Ref<AbstractCameraTargetSetter> cameraTargetSetter;

    Engine::Event<> OnDrivingStarted;

    static CarBehaviour* Instance();
    CarMovement* Movement() const { return carMovement.Get(); }
    bool DriveStarted() const { return driveStarted; }

    // DriveStarted becomes true, then OnDrivingStarted is raised.
    void StartDriving();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitWhenReady();
    bool driveStarted = false;
    bool removed = false; // a second car that took itself out
};

} // namespace Framework
