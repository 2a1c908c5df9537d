/*
 * Moves its own transform each frame to the spot that PlayerBehaviour reads back when it turns the
 * standing player.
 */
#include "gameplay/PlayerLookPoint.h"

#include "gameplay/InputSystem.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/GameObject.h"

namespace Framework {

void PlayerLookPoint::Update() {
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    if (!player) return;
    if (Destructable* target = player->CurrentTarget()) {
        transform()->SetPosition(target->transform()->position());
        return;
    }
    Engine::Transform* body = player->transform();
    InputSystem* input = InputSystem::Current();
    if (InputIsIdle() || !input) {
        // Lies along the body's present forward, so without a target the turn towards it changes
        // nothing.
        transform()->SetPosition(body->position() + body->forward());
        return;
    }
    Engine::Vector2 d = input->inputDirection();
    transform()->SetPosition(body->position() + Engine::Vector3(d.x, 0, d.y));
}

} // namespace Framework
