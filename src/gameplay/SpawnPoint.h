// Where the player starts: when the scene's container hands it the character factory, it makes
// the player and moves it to its own position.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

namespace Infrastructure::Services {
class ICharacterFactory;
}

class SpawnPoint : public Engine::Component {
public:
    void Construct(Infrastructure::Services::ICharacterFactory* characterFactory);
};

} // namespace Framework
