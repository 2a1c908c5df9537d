// Installers fill a scene's container. MonoInstaller components placed in a scene run, in
// hierarchy order (inactive ones too), when the scene activates, before any object of the scene
// is injected or awake. Plain installers are objects that a MonoInstaller (or code) runs with
// container.Install<T>(...).
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class DiContainer;

class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(DiContainer& container) = 0;
};

class MonoInstaller : public Component {
public:
    virtual void InstallBindings(DiContainer& container) = 0;
};

} // namespace Engine
