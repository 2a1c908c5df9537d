// The cinematic service of a gameplay scene: while a cinematic (or a camera pan) shows, the
// gameplay update loop is switched off and the start/end events tell the HUD to hide.
#pragma once

#include "platform/core/Event.h"

namespace Framework::Infrastructure::Services {

class IUpdateService;

class ICinematicsService {
public:
    virtual ~ICinematicsService() = default;
    virtual Engine::Event<>& OnIntroCinematicStart() = 0;
    virtual Engine::Event<>& OnIntroCinematicEnd() = 0;
    virtual bool IsShowingCinematic() const = 0;
};

class CinematicsService final : public ICinematicsService {
public:
    explicit CinematicsService(IUpdateService* updateService);

    Engine::Event<>& OnIntroCinematicStart() override { return onStart; }
    Engine::Event<>& OnIntroCinematicEnd() override { return onEnd; }
    bool IsShowingCinematic() const override { return showing; }

    // The update-loop switch: on shows a cinematic (updates off, start event), off ends it.
    void SetShowingCinematic(bool value);

private:
    IUpdateService* const updateService;
    Engine::Event<> onStart;
    Engine::Event<> onEnd;
    bool showing = false;
};

} // namespace Framework::Infrastructure::Services
