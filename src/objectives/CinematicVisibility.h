// Hides an element while a cinematic shows: subscribed while its owner is enabled.
#pragma once

#include "platform/core/Event.h"

namespace Framework {
namespace Infrastructure::Services {
class ICinematicsService;
}

class CinematicVisibility {
public:
    // `hide` at a cinematic's start, `show` at its end; a second call while subscribed does nothing.
    void Subscribe(Infrastructure::Services::ICinematicsService* service, Engine::Action hide, Engine::Action show);
    void Unsubscribe();

private:
    Infrastructure::Services::ICinematicsService* service = nullptr;
    Engine::EventHandle startHandle = 0;
    Engine::EventHandle endHandle = 0;
};

} // namespace Framework
