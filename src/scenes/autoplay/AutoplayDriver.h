// The built-in player of --autoplay: an input source that plays the game through the same paths
// as a person (the joystick axes and pointer taps on the buttons on screen), never by calling
// game code. Strategies decide what to do each frame (DrivingStrategy drives the driving level,
// OnFootStrategy plays the on-foot level);
// the driver carries out their taps and walks, logs one line per decision, tracks progress and
// ends the run: done (the game quits, status 0) or stuck (no progress for STUCK_SECONDS of game
// time, status 3).
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class World;
} // namespace Engine

namespace Framework::Autoplay {

class AutoplayDriver;

// One way of playing a kind of scene.
class IAutoplayStrategy {
public:
    virtual ~IAutoplayStrategy() = default;
    // True when this strategy plays the scene now showing.
    virtual bool Applies(Engine::World& world) const = 0;
    virtual void Step(AutoplayDriver& driver, Engine::World& world) = 0;
    // Everything this strategy plays is done.
    virtual bool Finished(Engine::World& world) const = 0;
    // A number that grows with the progress of the game (saved steps, resources, levels).
    virtual long ProgressMark(Engine::World& world) const = 0;
    // Lines for the end of the run (times, waits).
    virtual std::vector<std::string> Report(Engine::World& world) const { return {}; }
};

class AutoplayDriver final : public Engine::IInputSource {
public:
    static constexpr float STUCK_SECONDS = 300.0f; // game time without progress
    static constexpr float TAP_INTERVAL = 0.4f;    // game seconds between two taps

    AutoplayDriver();
    void AddStrategy(std::unique_ptr<IAutoplayStrategy> strategy);

    void Step(Engine::Input& input, Engine::World& world) override;

    // ---- what strategies ask for
    // Holds the stick towards a world direction (x, z); zero releases it.
    void Walk(const Engine::Vector3& worldDirection);
    void StopWalking() { Walk(Engine::Vector3(0)); }
    // Holds the stick at these axes as they are (-1..1 each), for proportional steering.
    void Stick(const Engine::Vector2& stickAxes) { axes = stickAxes; }
    // A tap on the centre of a UI object on screen; false (nothing sent) when it is not on
    // screen or a tap was sent less than TAP_INTERVAL ago.
    bool Tap(Engine::GameObject* target, const std::string& what);
    // A tap at a screen point (pixels, origin bottom-left).
    bool TapAt(const Engine::Vector2& screenPoint, const std::string& what);
    bool CanTap() const;
    // One "Autoplay: ..." log line, unless it repeats the last one.
    void Decide(const std::string& line);
    float GameTime() const { return now; }

    bool Stuck() const { return stuck; }
    bool Done() const { return done; }
    int ExitStatus() const { return stuck ? 3 : 0; }

private:
    void Finish(Engine::World& world, bool isStuck);

    std::vector<std::unique_ptr<IAutoplayStrategy>> strategies;
    Engine::Input* input = nullptr;
    Engine::World* world = nullptr;
    Engine::Vector2 axes{0};
    float now = 0.0f;
    float lastTap = -100.0f;
    float lastProgressTime = 0.0f;
    long lastMark = -1;
    std::string lastLine;
    bool stuck = false;
    bool done = false;
    bool anyApplied = false;
};

// The driver with every strategy the game has.
std::unique_ptr<AutoplayDriver> CreateAutoplay();

} // namespace Framework::Autoplay
