// The asset database: the game's authored content under one folder, found by the name the game
// uses — the path relative to the content folder without its extension ("Database", "AppBoot",
// "Prefabs/Characters/Player"). Assets are loaded on first use and kept for the process.
//
// File kinds (all JSON):
//   <name>.asset.json   a data asset: {"type": "<registered type>", "fields": {...}}, or a bundle
//                       {"assets": {"<sub>": {"type": ..., "fields": ...}, ...}} whose
//                       sub-assets are named "<name>/<sub>"
//   <name>.prefab.json  a prefab: one object tree (a template, never in a scene, no lifecycle)
//   <name>.scene.json   a scene: {"name": "<scene name>", "objects": [object trees]}; looked up
//                       as scenes/<name>.scene.json, then <name>.scene.json
//   build.json          the build list: {"scenes": ["Intro", "Driving", "Camp"]}
// The object tree format is described in ContentModule.h.
//
// One database per process, created by main with the content folder; the first one created
// becomes Main() unless its options say otherwise (the validator's does not).
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Asset;
namespace ContentDetail {
class AssetStore;
}

class AssetDatabase {
public:
    struct Options {
        bool registerAsMain = true;
        // Receives every error line; unset: the engine log.
        std::function<void(const std::string&)> errorSink;
        // Validation: unknown members are errors, and file positions are kept for later checks.
        bool strict = false;
    };

    explicit AssetDatabase(std::string contentRoot);
    AssetDatabase(std::string contentRoot, Options options);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The process's database (null before main made one).
    static AssetDatabase* Main();
    static void SetMain(AssetDatabase* database);

    const std::string& Root() const;

    // The asset as a T: a data asset of that type, a prefab's root object (T = GameObject) or a
    // component of a prefab's root. Null, with an error line, when missing or of another type.
    template <class T>
    T* Load(const std::string& name) {
        Object* o = LoadObject(name);
        if (!o) return nullptr;
        Object* fit = FieldVisitor::Accept<T>(o);
        if (!fit) {
            ReportWrongType(name, o, TypeNameOf<T>());
            return nullptr;
        }
        return dynamic_cast<T*>(fit);
    }
    // A data asset or a prefab root; null (with an error line) when there is none.
    Object* LoadObject(const std::string& name);
    // True when a file for the name exists (nothing is loaded or logged).
    bool Exists(const std::string& name) const;

    // Scene names of build.json, in build order; false (logged) when it is missing or broken.
    bool ReadBuildList(std::vector<std::string>& sceneNames);
    // Builds the root objects of a scene file (detached, no lifecycle). `sceneName` is the
    // build-list entry and receives the file's "name" when it has one. False (logged) when the
    // file is missing or not a scene; single bad objects or fields are logged and skipped.
    bool BuildScene(std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots);

    // Raised once per data asset after its fields are loaded (textures read their files here).
    Event<Asset&> assetLoaded;

    ContentDetail::AssetStore& Store() { return *store; }

private:
    void ReportWrongType(const std::string& name, Object* found, const std::string& wanted);
    std::unique_ptr<ContentDetail::AssetStore> store;
};

// Loading by name through the process's database, like the engine's Resources.Load.
namespace Resources {
void ReportNoDatabase(const std::string& name);
template <class T>
T* Load(const std::string& name) {
    AssetDatabase* db = AssetDatabase::Main();
    if (!db) {
        ReportNoDatabase(name);
        return nullptr;
    }
    return db->Load<T>(name);
}
} // namespace Resources

} // namespace Engine
