// The cinematic service of a gameplay scene: while a cinematic (or a camera pan) shows, the
// gameplay update loop is switched off and the start/end events tell the HUD to hide.
#pragma once

#include "platform/core/Event.h"

#include <memory>

namespace Engine {
class Transform;
}

namespace Framework {
class CameraBehaviour;
class CameraFollowTargetConfig;
} // namespace Framework

namespace Framework::Infrastructure::Services {

class IUpdateService;

class ICinematicsService {
public:
    virtual ~ICinematicsService() = default;
    virtual Engine::Event<>& OnIntroCinematicStart() = 0;
    virtual Engine::Event<>& OnIntroCinematicEnd() = 0;
    virtual bool IsShowingCinematic() const = 0;
    // Gameplay updates stop; the rig moves to `target` framed by `config`, `flash` runs 0.5 s
    // later, the rig returns to its cached target 0.7 s after that and updates resume 0.3 s
    // later (game time). A pan requested while one runs is ignored.
    virtual void PlayObjectiveCameraPan(CameraBehaviour* rig, Engine::Transform* target, Engine::Action flash,
                                        CameraFollowTargetConfig* config) {}
    virtual bool IsPanning() const { return false; }
};

class CinematicsService final : public ICinematicsService {
public:
    explicit CinematicsService(IUpdateService* updateService);

    Engine::Event<>& OnIntroCinematicStart() override { return onStart; }
    Engine::Event<>& OnIntroCinematicEnd() override { return onEnd; }
    bool IsShowingCinematic() const override { return showing; }
    void PlayObjectiveCameraPan(CameraBehaviour* rig, Engine::Transform* target, Engine::Action flash,
                                CameraFollowTargetConfig* config) override;
    bool IsPanning() const override { return panning; }

    // The update-loop switch: on shows a cinematic (updates off, start event), off ends it.
    void SetShowingCinematic(bool value);

private:
    IUpdateService* const updateService;
    Engine::Event<> onStart;
    Engine::Event<> onEnd;
    bool showing = false;
    bool panning = false;
    // The pan's delayed steps outlive a scene change; they check this token first.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

} // namespace Framework::Infrastructure::Services
