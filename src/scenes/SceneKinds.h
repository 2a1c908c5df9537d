// The scene controller kinds: the intro, the on-foot level with the tutorial path (Game), the
// camp hub (CampScene) and the driving level (DrivingGame).
#pragma once

#include "app/BoostState.h"
#include "app/Scene.h"

namespace Framework {

class InputSystem;
class Map;

// Nothing beyond the common Init; its only behaviour is the hand-over to the next scene.
class Intro : public Scene {};

class Game : public Scene {
public:
    Engine::Ref<Map> map;

    static Game* Current();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnPausedChanged(bool paused) override;
};

class CampScene : public Scene {
public:
    Engine::Ref<Map> map;

    Engine::Event<BoostState> OnDoubleDamageChange;
    Engine::Event<BoostState> OnDoubleResourceChange;

    static CampScene* Current();

    BoostState DoubleDamageEnabled() const { return doubleDamageEnabled; }
    BoostState DoubleResourceEnabled() const { return doubleResourceEnabled; }
    // Writing a state raises its event.
    void SetDoubleDamageEnabled(BoostState state);
    void SetDoubleResourceEnabled(BoostState state);

    // Starts a timed boost of the remote configuration's duration (game time).
    void EnableDoubleDamage();
    void EnableDoubleResource();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnPausedChanged(bool paused) override;

private:
    BoostState doubleDamageEnabled;
    BoostState doubleResourceEnabled;
};

class DrivingGame : public Scene {
public:
    static DrivingGame* Current();
    InputSystem* GetInputSystem() const;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnPausedChanged(bool paused) override;

private:
    Engine::Ref<InputSystem> inputSystem;
};

} // namespace Framework
