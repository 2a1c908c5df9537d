/*
 * Keeps one car registered as the current instance and starts its drive. Awake settles which
 * component stays, Start waits for the scene through Scene::Ready, and the callback sets up
 * movement, effects and camera before it calls StartDriving. Update can also start the drive on
 * player input as long as driveStarted is unset.
 */
#include "driving/CarBehaviour.h"

#include "app/Scene.h"
#include "cameras/CameraTargetSetter.h"
#include "driving/CarEffects.h"
#include "driving/CarMovement.h"
#include "gameplay/InputSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Framework {
namespace {
Engine::Ref<CarBehaviour> instance;
}

CarBehaviour* CarBehaviour::Instance() { return instance.Get(); }

void CarBehaviour::Awake() {
    if (CarBehaviour* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("CarBehaviour already exists, deleting this component", this);
        // Start and Update test this flag, so a duplicate stays idle even if they still run after
        // Destroy was requested.
        removed = true;
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

// After every component of the level woke (in a scene loaded later the game is already ready).
void CarBehaviour::Start() {
    if (!removed) InitWhenReady();
}

void CarBehaviour::OnDestroy() {
    // A duplicate being destroyed must not unregister the car that stayed.
    if (instance.Get() == this) instance = nullptr;
}

void CarBehaviour::InitWhenReady() {
    Engine::Ref<CarBehaviour> self(this);
    Scene::Ready([self] {
        if (!self) return;
        // Missing movement is logged but does not stop the sequence; effects and the camera setter
        // are optional.
        if (CarMovement* movement = self->carMovement.Get())
            movement->Init(self.Get());
        else
            Engine::Log::Error("CarBehaviour: no car movement is set", self.Get());
        if (CarEffects* effects = self->carEffects.Get()) effects->Init(self.Get());
        if (AbstractCameraTargetSetter* setter = self->cameraTargetSetter.Get()) setter->SetCameraTarget();
        self->StartDriving();
        Engine::Log::Info("Car: the drive starts");
    });
}

void CarBehaviour::StartDriving() {
    driveStarted = true;
    OnDrivingStarted.Raise();
}

void CarBehaviour::Update() {
    if (driveStarted || removed) return;
    // Without an input system, or while it is idle, nothing happens and the next frame asks again.
    if (InputSystem* input = InputSystem::Current(); input && !input->IsIdle()) StartDriving();
}

void CarBehaviour::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("carMovement", carMovement);
    f("carEffects", carEffects);
    f("cameraTargetSetter", cameraTargetSetter);
}

} // namespace Framework
