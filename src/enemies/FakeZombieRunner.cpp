#include "enemies/FakeZombieRunner.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <memory>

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
    // Forwards, then the same points backwards, for ever. Every leg waits for its tween, at
    // least a frame, so a path of zero-length legs never spins (an empty one waits a frame).
    for (;;) {
        for (std::size_t index = 0; index < points.size(); ++index) {
            if (!self) co_return;
            Engine::Transform& t = *self->transform();
            const Engine::Vector3 target = self->originPosition + points[index];
            const Engine::Vector3 direction = target - t.position();
            auto done = std::make_shared<bool>(false);
            Engine::Ref<Engine::Transform> moved(&t);
            Engine::Tween::Move(t, target, glm::length(direction) * self->runSpeedMultiplier)
                .SetEase(Engine::Ease::Linear)
                .OnUpdate([self, moved, direction] {
                    if (!self || !moved || glm::length(direction) < 1e-6f) return;
                    const float step = std::min(self->world()->time.deltaTime * self->rotationSpeed, 1.0f);
                    moved->SetRotation(Engine::Rotation::Slerp(
                        moved->rotation(), Engine::Rotation::LookRotation(direction), step));
                })
                .OnComplete([done] { *done = true; });
            while (!*done) {
                if (!self) co_return;
                co_await Engine::NextFrame();
            }
        }
        std::reverse(points.begin(), points.end());
        if (points.empty()) co_await Engine::NextFrame();
    }
}

} // namespace Framework
