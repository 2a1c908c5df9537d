/*
 * Creates the player through the factory, which must not be null, and copies only this object's
 * position, not its rotation.
 */
#include "gameplay/SpawnPoint.h"

#include "gameplay/GameplayFactories.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/GameObject.h"

namespace Framework {

void SpawnPoint::Construct(Infrastructure::Services::ICharacterFactory* characterFactory) {
    PlayerBehaviour* player = characterFactory->CreatePlayer();
    if (player) player->transform()->SetPosition(transform()->position());
}

} // namespace Framework
