/*
 * Reads the boot asset and places a copy of its application template in the world; the creation
 * step of that copy starts AppBase::Awake and with it the rest of the start-up.
 */
#include "app/AppBoot.h"

#include "app/App.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Framework {

void AppBoot::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f.Required("app", app);
}

void AppBoot::BootUp(Engine::World& world) {
    AppBoot* boot = nullptr;
    Engine::AssetDatabase* db = Engine::AssetDatabase::Main();
    if (db && db->Exists("AppBoot")) boot = dynamic_cast<AppBoot*>(db->LoadObject("AppBoot"));
    if (!boot || !boot->app || !boot->app->gameObject()) {
        Engine::Log::Error("No AppBoot found! Please create one in Resources root and attach App object to it!");
        return;
    }
    Engine::Scene* scene = world.scenes.GetActiveScene();
    // Before the first scene loads there may be no active scene, so the persistent one takes the
    // copy.
    if (!scene) scene = &world.scenes.PersistentScene();
    Engine::AttachDetached(Engine::CloneDetached(*boot->app->gameObject()), nullptr, scene);
}

} // namespace Framework
