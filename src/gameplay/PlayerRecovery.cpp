/*
 * Heals the player gradually after a pause without damage, and brings a defeated player back at
 * the spawn point. Damage events restart the pause; the death event leads to Downed, which stops
 * attacks and walking and starts a timed routine ending in WakeUp. The downed flag spans that
 * whole stretch, holding back regeneration and a second start.
 */
#include "gameplay/PlayerRecovery.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/SpawnPoint.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "ui/FadeDialog.h"
#include "ui/UIManager.h"

#include <cmath>

namespace Framework {

void PlayerRecovery::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("regenDelay", regenDelay);
    f("regenPerSecond", regenPerSecond);
    f("fallDuration", fallDuration);
    f("downedDuration", downedDuration);
    f("fadeDuration", fadeDuration);
    f("model", model);
}

void PlayerRecovery::Awake() {
    player = GetComponent<PlayerBehaviour>();
    if (!player) return;
    damageHandle = player->OnDamageTaken.Add([this](int, Destructable*) {
        sinceDamage = 0.0f;
        regenCarry = 0.0f;
    });
    dieHandle = player->OnDie.Add([this] { Downed(); });
}

void PlayerRecovery::OnDestroy() {
    // Both handlers capture this component directly, so they must be gone before it is.
    if (PlayerBehaviour* p = player.Get()) {
        p->OnDamageTaken.Remove(damageHandle);
        p->OnDie.Remove(dieHandle);
    }
    CoroutineManager::Stop(routine);
}

void PlayerRecovery::Update() {
    PlayerBehaviour* p = player.Get();
    if (!p || downed || !p->Alive() || p->CurrentHealth() >= p->MaxHealth()) return;
    sinceDamage += world()->time.deltaTime;
    if (sinceDamage < regenDelay) return;
    // Heal takes whole points, so fractions are carried over: at 5 per second, 0.02 s frames add
    // 0.1 each and about every tenth heals one point.
    regenCarry += regenPerSecond * world()->time.deltaTime;
    const int whole = static_cast<int>(std::floor(regenCarry));
    if (whole <= 0) return;
    regenCarry -= static_cast<float>(whole);
    p->Heal(whole);
}

void PlayerRecovery::Downed() {
    if (downed) return;
    downed = true;
    Engine::Log::Info("Player is down: waking at the camp");
    // Remembered so that waking doesn't grant attacks to a player who wasn't yet allowed them.
    canAttackBefore = player && player->CanAttack();
    if (player) player->SetCanAttack(false);
    if (Movement* movement = player ? player->MovementBehaviour() : nullptr) movement->SetEnabled(false);
    if (Engine::Transform* body = model.Get())
        Engine::Tween::LocalRotate(*body, {-90.0f, 0.0f, 0.0f}, fallDuration).SetEase(Engine::Ease::InQuad);
    if (CoroutineManager* host = AppBase::Coroutines())
        host->Begin(DownedRoutine(this), routine);
    else
        WakeUp();
}

Engine::Routine PlayerRecovery::DownedRoutine(Engine::Ref<PlayerRecovery> self) {
    co_await Engine::WaitForSeconds(self->fallDuration + self->downedDuration);
    // The component may be destroyed during a wait, so the reference is tested after each one.
    if (!self) co_return;
    float cover = self->fadeDuration;
    if (UIManager* ui = UIManager::Instance(); ui && ui->GetDialog<FadeDialog>()) {
        ui->OpenDialog<FadeDialog>();
        // The dialog's own fade-in time replaces the default, so the player is moved only after
        // that fade has had time to finish.
        cover = ui->GetDialog<FadeDialog>()->FadeInDuration();
    }
    co_await Engine::WaitForSeconds(cover);
    if (!self) co_return;
    self->routine.Reset();
    self->WakeUp();
}

void PlayerRecovery::WakeUp() {
    PlayerBehaviour* p = player.Get();
    if (!p) return;
    if (Engine::Transform* body = model.Get()) body->SetLocalRotation(Engine::Rotation::Euler(0, 0, 0));
    // Without a spawn point the player wakes where they fell.
    if (SpawnPoint* camp = FindObjectOfType<SpawnPoint>()) p->transform()->SetPosition(camp->transform()->position());
    p->Heal(p->MaxHealth());
    if (Movement* movement = p->MovementBehaviour()) movement->SetEnabled(true);
    p->SetCanAttack(canAttackBefore);
    downed = false;
    sinceDamage = 0.0f;
    Engine::Log::Info("Player woke up at the camp");
    // Raised last, so listeners find the player already moved, healed and released.
    OnWokeUp.Raise();
}

} // namespace Framework
