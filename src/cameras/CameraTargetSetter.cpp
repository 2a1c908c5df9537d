/*
 * Hands the scene's camera rig a follow target and its framing config once a delay has run out,
 * looking the rig up only at that moment.
 */
#include "cameras/CameraTargetSetter.h"

#include "app/Async.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Framework {

void DelayedCameraTargetSetter::SetCameraTarget() {
    // The callback holds a Ref and tests it first, because the component can be gone when the
    // delay ends.
    Engine::Ref<DelayedCameraTargetSetter> self(this);
    Async::Delay(delay, [self] {
        if (!self) return;
        CameraBehaviour* rig = CameraBehaviour::Instance();
        if (!rig) {
            Engine::Log::Error("DelayedCameraTargetSetter: the scene has no camera rig", self.Get());
            return;
        }
        rig->SetFollowTarget(self->followTarget.Get(), self->followTargetConfig.Get(), false, false, false);
    });
}

void DelayedCameraTargetSetter::Fields(Engine::FieldVisitor& f) {
    AbstractCameraTargetSetter::Fields(f);
    f.Required("followTarget", followTarget);
    f.Required("followTargetConfig", followTargetConfig);
    f("delay", delay);
}

} // namespace Framework
