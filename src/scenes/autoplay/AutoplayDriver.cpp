/*
 * Turns strategies into input, one frame at a time. Step stores the input and the clock, lets the
 * first strategy that applies act, then writes the stick held in axes to the two scripted axes.
 * During its own Step a strategy calls back into Walk, Stick, Tap and Decide, which rely on the
 * input and time stored just before. A change of the strategy's mark counts as progress; Finish
 * ends the run, after which Step only refreshes what it stored.
 */
#include "scenes/autoplay/AutoplayDriver.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "scenes/autoplay/DrivingStrategy.h"
#include "scenes/autoplay/OnFootStrategy.h"

#include <cmath>

namespace Framework::Autoplay {

AutoplayDriver::AutoplayDriver() = default;

void AutoplayDriver::AddStrategy(std::unique_ptr<IAutoplayStrategy> strategy) {
    strategies.push_back(std::move(strategy));
}

void AutoplayDriver::Step(Engine::Input& in, Engine::World& w) {
    input = &in;
    world = &w;
    now = w.time.unscaledTime;
    if (done || stuck) return;
    IAutoplayStrategy* active = nullptr;
    // The first match wins, so the order of the AddStrategy calls is the priority.
    for (auto& s : strategies)
        if (s->Applies(w)) {
            active = s.get();
            break;
        }
    if (active) {
        anyApplied = true;
        if (active->Finished(w)) {
            for (const std::string& line : active->Report(w))
                Decide(line);
            Decide("done");
            Finish(w, false);
            return;
        }
        // Any difference counts, even a drop, as when resources are spent.
        long mark = active->ProgressMark(w);
        if (mark != lastMark) {
            lastMark = mark;
            lastProgressTime = now;
        }
        active->Step(*this, w);
    }
    // This stands outside the strategy's block so that time in scenes nobody can play runs out
    // too.
    if (now - lastProgressTime > STUCK_SECONDS) {
        Decide(std::string("stuck: no progress for ") + std::to_string(static_cast<int>(STUCK_SECONDS)) +
               " s of game time" + (anyApplied ? "" : " (no scene it can play)"));
        if (active)
            for (const std::string& line : active->Report(w))
                Decide(line);
        Finish(w, true);
        return;
    }
    in.SetScriptedAxis("Horizontal", axes.x);
    in.SetScriptedAxis("Vertical", axes.y);
}

void AutoplayDriver::Finish(Engine::World& w, bool isStuck) {
    stuck = isStuck;
    done = !isStuck;
    // Step returns early from now on and no longer writes the axes, so the stick is released here.
    axes = Engine::Vector2(0);
    if (input) {
        input->SetScriptedAxis("Horizontal", 0.0f);
        input->SetScriptedAxis("Vertical", 0.0f);
    }
    w.Quit();
}

void AutoplayDriver::Walk(const Engine::Vector3& d) {
    // Distance does not matter, only direction: (3, 0, 4) has length 5 and gives the stick (0.6,
    // 0.8).
    float length = std::sqrt(d.x * d.x + d.z * d.z);
    // The on-foot camera looks north, so the stick's up is the world's +Z.
    axes = length < 1e-4f ? Engine::Vector2(0) : Engine::Vector2(d.x / length, d.z / length);
}

bool AutoplayDriver::CanTap() const { return now - lastTap >= TAP_INTERVAL; }

bool AutoplayDriver::Tap(Engine::GameObject* target, const std::string& what) {
    if (!target || !target->activeInHierarchy() || !input || !CanTap()) return false;
    const Engine::IScreenPointLocator* locator = input->screenPointLocator();
    Engine::Vector2 point{0};
    if (!locator || !locator->ScreenPointOf(*target, point)) return false;
    return TapAt(point, what);
}

bool AutoplayDriver::TapAt(const Engine::Vector2& point, const std::string& what) {
    if (!input || !CanTap()) return false;
    if (point.x < 0 || point.y < 0 || point.x > input->screenWidth() || point.y > input->screenHeight()) return false;
    // Set after the bounds check, so a refused tap does not delay the next one.
    lastTap = now;
    Decide("tapping " + what);
    using T = Engine::PlatformEvent::Type;
    Engine::SendPointer(*input, T::MouseDown, point, -1);
    Engine::SendPointer(*input, T::MouseUp, point, -1);
    return true;
}

void AutoplayDriver::Decide(const std::string& line) {
    if (line == lastLine) return;
    lastLine = line;
    Engine::Log::Info("Autoplay: " + line);
}

std::unique_ptr<AutoplayDriver> CreateAutoplay() {
    auto driver = std::make_unique<AutoplayDriver>();
    driver->AddStrategy(std::make_unique<DrivingStrategy>());
    driver->AddStrategy(std::make_unique<OnFootStrategy>());
    return driver;
}

} // namespace Framework::Autoplay
