// Registers the updatables of its object and of its active descendants with the scene's update
// service while it is enabled.
#pragma once

#include "app/IUpdatable.h"
#include "platform/core/Component.h"

#include <vector>

namespace Framework {

namespace Infrastructure::Services {
class IUpdateService;
}

class UpdatableGameObject : public Engine::Component {
public:
    void Construct(Infrastructure::Services::IUpdateService* updateService);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Infrastructure::Services::IUpdateService* updateService = nullptr; // the scene's; outlives this
    std::vector<IUpdatable*> registered;                               // the set added at enable, removed at disable
};

} // namespace Framework
