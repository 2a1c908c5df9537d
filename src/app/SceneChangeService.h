// The scene change service of a scene's container: loads the next scene asynchronously on the
// application's routine host (so the load survives the unloading of the current scene), holds
// the activation until the engine reports 0.9, waits 0.5 s of scaled time, then lets it go.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"

#include <memory>

namespace Framework::Infrastructure::Services {

class ISceneChangeService {
public:
    virtual ~ISceneChangeService() = default;
    // True from the start of a change until the new scene may activate.
    virtual bool ChangingScene() const = 0;
    // The load's progress / 0.9 (1 when the new scene is ready); 0 before any load.
    virtual float NormalizedProgress() const = 0;
    virtual Engine::Event<>& OnSceneChangeStarted() = 0;
    virtual void LoadScene(int loadSceneIndex, Engine::LoadSceneMode loadMode) = 0;
};

class SceneChangeService final : public ISceneChangeService {
public:
    static constexpr float ACTIVATION_PROGRESS = 0.9f; // the engine's progress while activation is held
    static constexpr float ACTIVATION_DELAY = 0.5f;    // scaled seconds before activation

    SceneChangeService();

    bool ChangingScene() const override;
    float NormalizedProgress() const override;
    Engine::Event<>& OnSceneChangeStarted() override { return onSceneChangeStarted; }
    void LoadScene(int loadSceneIndex, Engine::LoadSceneMode loadMode) override;

    // What the load routine shares with the service; the routine may outlive the service.
    struct LoadState {
        bool changingScene = false;
        std::shared_ptr<Engine::AsyncOperation> loadSceneOperation;
    };

private:
    std::shared_ptr<LoadState> state;
    Engine::Event<> onSceneChangeStarted;
};

} // namespace Framework::Infrastructure::Services
