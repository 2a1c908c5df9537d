// The end of the road: once the car's X passes the trigger's, the car is switched off and the
// closing cinematic plays (once per level). Listeners of its completion: the level counts as
// completed (and is saved), then the on-foot level loads behind the loading screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class Cinematic;

namespace Infrastructure::Services {
class ICinematicsService;
class ISceneChangeService;
} // namespace Infrastructure::Services

class CarCinematicTrigger : public Engine::Component {
public:
    Engine::Ref<Cinematic> cinematic;

    Engine::Event<> OnCinematicCompleted;

    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);
    bool Triggered() const { return triggered; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;

private:
    void HandleCompleted();
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr; // the scene container's
    bool triggered = false;
};

// Raises the saved completedLevel by one and saves.
class CompleteLevelAfterCarCinematic : public Engine::Component {
public:
    Engine::Ref<CarCinematicTrigger> carCinematicTrigger;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::EventHandle handle = 0;
};

// Opens the loading screen, then loads the on-foot level (build index 2) in place of this one.
class LoadGameSceneAfterCinematic : public Engine::Component {
public:
    static constexpr int GAME_SCENE_INDEX = 2;

    Engine::Ref<CarCinematicTrigger> carCinematicTrigger;

    void Construct(Infrastructure::Services::ISceneChangeService* sceneChangeService);
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Load();
    Infrastructure::Services::ISceneChangeService* sceneChangeService = nullptr; // the scene container's
    Engine::EventHandle handle = 0;
};

} // namespace Framework
