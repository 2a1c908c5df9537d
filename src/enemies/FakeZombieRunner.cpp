#include "enemies/FakeZombieRunner.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"

#include <algorithm>

namespace Framework {

void FakeZombieRunner::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("path", path);
    f("runSpeedMultiplier", runSpeedMultiplier);
    f("rotationSpeed", rotationSpeed);
}

void FakeZombieRunner::Awake() {
    originPosition = transform()->position();
    if (CoroutineManager* host = AppBase::Coroutines()) host->Begin(Run(this, path), routine);
}

void FakeZombieRunner::OnDestroy() { CoroutineManager::Stop(routine); }

Engine::Routine FakeZombieRunner::Run(Engine::Ref<FakeZombieRunner> self, std::vector<Engine::Vector3> points) {
    // Forwards, then the same points backwards, for ever. Every leg is a linear move played
    // here a step a frame, as a tween would play it (the first step at the start, then the
    // frame's time each frame, the next leg a frame after the end), without building a tween
    // and its callbacks for every leg of a run that never ends. Every leg takes at least a
    // frame, so a path of zero-length legs never spins (an empty one waits a frame).
    for (;;) {
        for (std::size_t index = 0; index < points.size(); ++index) {
            if (!self) co_return;
            const Engine::Vector3 start = self->transform()->position();
            const Engine::Vector3 target = self->originPosition + points[index];
            const Engine::Vector3 direction = target - start;
            const double duration = std::max(0.0f, glm::length(direction) * self->runSpeedMultiplier);
            double elapsed = 0.0;
            for (;;) {
                self->StepLeg(start, target, direction, duration > 0.0 ? elapsed / duration : 1.0);
                if (elapsed >= duration) break;
                co_await Engine::NextFrame();
                if (!self) co_return;
                elapsed = std::min(elapsed + self->world()->time.deltaTime, duration);
                if (duration - elapsed <= LEG_END_TOLERANCE) elapsed = duration;
            }
            co_await Engine::NextFrame();
        }
        std::reverse(points.begin(), points.end());
        if (points.empty()) co_await Engine::NextFrame();
    }
}

void FakeZombieRunner::StepLeg(const Engine::Vector3& start, const Engine::Vector3& target,
                               const Engine::Vector3& direction, double progress) {
    Engine::Transform& t = *transform();
    const float p = static_cast<float>(progress);
    // Exact ends: the end point itself, not start + (end - start).
    t.SetPosition(p >= 1.0f ? target : p <= 0.0f ? start : start + direction * p);
    Engine::World* w = world();
    if (!w || glm::length(direction) < 1e-6f) return;
    const float step = std::min(w->time.deltaTime * rotationSpeed, 1.0f);
    t.SetRotation(Engine::Rotation::Slerp(t.rotation(), Engine::Rotation::LookRotation(direction), step));
}

} // namespace Framework
