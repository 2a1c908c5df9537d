// The cinematic service of a gameplay scene: while a cinematic (or a camera pan) shows, the
// gameplay update loop is switched off and the start/end events tell the HUD to hide.
#pragma once

#include "platform/core/Event.h"
#include "platform/routines/RoutineScheduler.h"

#include <memory>

namespace Engine {
class Transform;
}

namespace Framework {
class CameraBehaviour;
class CameraFollowTargetConfig;
class Cinematic;
} // namespace Framework

namespace Framework::Infrastructure::Services {

class IUpdateService;

class ICinematicsService {
public:
    virtual ~ICinematicsService() = default;
    // Plays the cinematic on the application's routine host; onCompleted may be empty.
    virtual void Play(Cinematic* cinematic, Engine::Action onCompleted) = 0;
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
    ~CinematicsService() override { *alive = false; }

    // Updates off, the rig off, the joystick and the pause button hidden; the animations play
    // for the longest clip, the fade covers the cut, then everything comes back and onCompleted
    // runs. A cinematic without animations logs its error and plays nothing (the update loop
    // stays on).
    void Play(Cinematic* cinematic, Engine::Action onCompleted) override;
    Engine::Event<>& OnIntroCinematicStart() override { return onStart; }
    Engine::Event<>& OnIntroCinematicEnd() override { return onEnd; }
    bool IsShowingCinematic() const override { return showing; }
    void PlayObjectiveCameraPan(CameraBehaviour* rig, Engine::Transform* target, Engine::Action flash,
                                CameraFollowTargetConfig* config) override;
    bool IsPanning() const override { return panning; }

    // The update-loop switch: on shows a cinematic (updates off, start event), off ends it.
    void SetShowingCinematic(bool value);

private:
    static Engine::Routine PlayRoutine(CinematicsService* service, Engine::Ref<Cinematic> cinematic,
                                       Engine::Action onCompleted, std::shared_ptr<bool> alive);

    IUpdateService* const updateService;
    Engine::Event<> onStart;
    Engine::Event<> onEnd;
    bool showing = false;
    bool panning = false;
    // Cleared when the service goes (a scene change), so a running cinematic or pan stops touching it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Framework::Infrastructure::Services
