// What the on-foot gameplay asks of the heads-up display: a collected unit flies from the world
// to its counter before it is credited. The HUD implements it; gameplay finds it among the
// scene's dialogs, so it never includes the HUD.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <string>

namespace Framework {

class ICurrencyFlights {
public:
    virtual ~ICurrencyFlights() = default;
    // One unit of `key` flies from worldPos to its counter; onCompleted runs at arrival.
    virtual void MoveCurrencyWorldToUIPos(Engine::Vector3 worldPos, const std::string& key, Engine::Action onCompleted,
                                          float duration) = 0;
};

} // namespace Framework
