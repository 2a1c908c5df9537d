// The boot asset ("AppBoot") and the boot step that makes the application object before the
// first scene loads.
#pragma once

#include "platform/core/Asset.h"

namespace Engine {
class World;
}

namespace Framework {

class App;

class AppBoot : public Engine::Asset {
public:
    Engine::Ref<App> app; // the template of the application object

    // Run once per process before the first scene loads: loads "AppBoot" and copies its `app`
    // into the world (the copy's creation step runs at once). Without the asset nothing starts.
    static void BootUp(Engine::World& world);

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
