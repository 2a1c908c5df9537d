// The player's weapon (one per scene); the scene controller calls Init after the player's.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

namespace Infrastructure::Services {
class IBoostsService;
}

class WeaponSystem : public Engine::Component {
public:
    static WeaponSystem* Instance();

    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    virtual void Init() {}

protected:
    void Awake() override;

    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
};

} // namespace Framework
