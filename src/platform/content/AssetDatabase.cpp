/*
 * Gives the game its content by name, passing loading, lookup and scene building to an AssetStore
 * that each database owns. One process-wide pointer names the main database, which Resources::Load
 * uses; it is not owned, and a database clears it on destruction if it is the one registered. The
 * pointer has no lock.
 */
#include "platform/content/AssetDatabase.h"

#include "platform/content/detail/AssetStore.h"
#include "platform/content/detail/JsonVisitors.h"
#include "platform/core/Log.h"

namespace Engine {
namespace {
AssetDatabase* mainDatabase = nullptr;
}

AssetDatabase::AssetDatabase(std::string contentRoot) : AssetDatabase(std::move(contentRoot), Options{}) {}

AssetDatabase::AssetDatabase(std::string contentRoot, Options options) {
    // Decided before the options are moved into the store, but registered only after the store
    // exists, so Main() never returns a database without one. An existing main database is kept.
    bool becomeMain = options.registerAsMain && !mainDatabase;
    store = std::make_unique<ContentDetail::AssetStore>(*this, std::move(contentRoot), std::move(options));
    if (becomeMain) mainDatabase = this;
}

AssetDatabase::~AssetDatabase() {
    if (mainDatabase == this) mainDatabase = nullptr;
}

AssetDatabase* AssetDatabase::Main() { return mainDatabase; }
void AssetDatabase::SetMain(AssetDatabase* database) { mainDatabase = database; }

const std::string& AssetDatabase::Root() const { return store->Root(); }

Object* AssetDatabase::LoadObject(const std::string& name) { return store->Load(name, nullptr); }

bool AssetDatabase::Exists(const std::string& name) const {
    using Kind = ContentDetail::AssetStore::Kind;
    Kind k = store->KindOf(name);
    if (k == Kind::DataAsset || k == Kind::Prefab) return true;
    // A sub-asset has no file of its own: for "Items/Axe" this asks whether "Items" is a data
    // asset. It doesn't check that the bundle really contains "Axe".
    auto slash = name.rfind('/');
    return slash != std::string::npos && store->KindOf(name.substr(0, slash)) == Kind::DataAsset;
}

void AssetDatabase::ReportWrongType(const std::string& name, Object* found, const std::string& wanted) {
    store->Report("Content: \"" + name + "\" is " + ContentDetail::DescribeObject(found) + ", not a " + wanted);
}

bool AssetDatabase::ReadBuildList(std::vector<std::string>& sceneNames) { return store->ReadBuildList(sceneNames); }

bool AssetDatabase::BuildScene(std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots) {
    std::string file = store->SceneFile(sceneName);
    if (file.empty()) {
        store->Report("Content: no scene file for \"" + sceneName + "\" (looked for scenes/" + sceneName +
                      ".scene.json and " + sceneName + ".scene.json)");
        return false;
    }
    return store->BuildSceneFile(file, sceneName, roots, nullptr);
}

void Resources::ReportNoDatabase(const std::string& name) {
    Log::Error("Content: can't load \"" + name + "\": no asset database has been created");
}

} // namespace Engine
