/*
 * Connects a world to an asset database, so its scenes are built from content files and parentless
 * copies go to it. The module's lifetime bounds that default: its destructor clears it only if it
 * still names this world.
 */
#include "platform/content/ContentModule.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/Instantiate.h"

namespace Engine {

ContentModule::ContentModule(World& w, AssetDatabase& database) : world(w), db(database) {
    SetDefaultInstantiateWorld(&world);
}

ContentModule::~ContentModule() {
    if (DefaultInstantiateWorld() == &world) SetDefaultInstantiateWorld(nullptr);
}

bool InstallContent(World& world, AssetDatabase& database) {
    if (auto* existing = world.GetModule<ContentModule>(); !existing || &existing->database() != &database)
        world.AddModule(std::make_unique<ContentModule>(world, database), typeid(ContentModule));
    // Set again because a replaced module's destructor clears the default after the new module has
    // set it.
    SetDefaultInstantiateWorld(&world);
    std::vector<std::string> names;
    bool ok = database.ReadBuildList(names);
    world.scenes.SetBuildList(names);
    AssetDatabase* db = &database;
    // The builder keeps a plain pointer, so the database must outlive its use.
    world.scenes.SetBuilder([db](int, std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots) {
        return db->BuildScene(sceneName, roots);
    });
    return ok;
}

} // namespace Engine
