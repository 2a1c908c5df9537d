// What the game database and the weapon screens read of a destructible kind's template: its
// picture and its level. The level's resource objects implement it.
#pragma once

namespace Engine {
class Sprite;
}

namespace Framework {

class IDestructibleKind {
public:
    virtual ~IDestructibleKind() = default;
    virtual Engine::Sprite* Icon() const = 0;
    virtual int Level() const = 0;
};

} // namespace Framework
