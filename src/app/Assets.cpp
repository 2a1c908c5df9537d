/*
 * Backs the templates in IAssets: LoadPrefab finds the source object by name, and
 * InstantiateObject has the container copy it, then fixes the copy's name and placement.
 */
#include "app/Assets.h"

#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/inject/IInstantiator.h"

namespace Framework::Infrastructure::Services {

std::string WithoutCloneSuffix(std::string name) {
    static const std::string CLONE = "(Clone)";
    // The search resumes at the place of the cut, since the rest has moved up:
    // "Crate(Clone)(Clone)" is cut twice at 5 and gives "Crate".
    for (std::size_t at = name.find(CLONE); at != std::string::npos; at = name.find(CLONE, at))
        name.erase(at, CLONE.size());
    return name;
}

void IAssets::ReportMissingPrefab(const std::string& path) {
    Engine::Log::Error("Couldn't load prefab from resources by path: " + path);
}

Assets::Assets(Engine::IInstantiator* i) : instantiator(i) {}

Engine::GameObject* Assets::InstantiateObject(const Engine::GameObject& prefab, Engine::Vector3 at,
                                              Engine::Transform* parent) {
    Engine::GameObject* copy = instantiator->InstantiatePrefab(prefab, parent);
    if (!copy) return nullptr;
    copy->SetName(WithoutCloneSuffix(copy->GetName()));
    copy->transform->SetPositionAndRotation(at, Engine::IdentityRotation());
    return copy;
}

Engine::Object* Assets::LoadPrefab(const std::string& path) {
    Engine::AssetDatabase* db = Engine::AssetDatabase::Main();
    // A missing name returns quietly here; GetPrefab writes the error line.
    if (!db || !db->Exists(path)) return nullptr;
    return db->LoadObject(path);
}

} // namespace Framework::Infrastructure::Services
