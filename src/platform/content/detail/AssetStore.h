// Internal to the content module: the asset database's storage and the loaders of the three
// file kinds (data assets, prefabs, scenes), shared by the database and the validator.
#pragma once

#include "platform/content/AssetDatabase.h"
#include "platform/content/detail/SourceText.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::ContentDetail {

// What the validator needs to point at objects after loading: the file's text and the
// document path of every object node that was built from it.
struct FileInfo {
    SourceText source;
    std::unordered_map<const GameObject*, JsonPath> nodes;
    std::unordered_map<const Component*, JsonPath> components; // component nodes and overrides
    // Position of an object: its own node, or that of its closest ancestor with one.
    JsonPath PathOf(const GameObject* go) const;
};

class AssetStore {
public:
    enum class Kind { None, DataAsset, Prefab, Ambiguous };

    AssetStore(AssetDatabase& owner, std::string root, AssetDatabase::Options options);
    ~AssetStore();

    const std::string& Root() const { return root; }
    const AssetDatabase::Options& Options() const { return options; }

    // Null when it can't be had: with `why` the reason is returned, otherwise it is reported.
    Object* Load(const std::string& name, std::string* why);
    // A prefab root for a nested instance; null with `why` when missing or still loading (a cycle).
    GameObject* LoadPrefab(const std::string& name, std::string& why);
    Kind KindOf(const std::string& name) const;

    bool ReadBuildList(std::vector<std::string>& sceneNames);
    // Full path of a build-list entry's scene file; empty when there is none.
    std::string SceneFile(const std::string& entry) const;
    // Builds a scene file given by its full path. `info` (optional) receives positions.
    bool BuildSceneFile(const std::string& file, std::string& sceneName,
                        std::vector<std::unique_ptr<GameObject>>& roots, FileInfo* info);
    // Loads every asset of a data-asset file (one asset or a bundle), by the file's asset name.
    void LoadAssetFile(const std::string& name);

    // "content/Prefabs/Player.prefab.json" for a full path under the root.
    std::string DisplayName(const std::string& file) const;
    void Report(const std::string& line);

    struct Loaded {
        std::string name;
        Object* object;
        const FileInfo* info; // only with Options::strict
        JsonPath at;          // data assets: where their fields are
    };
    // Every loaded asset and prefab, in name order (validator).
    std::vector<Loaded> LoadedEntries() const;
    // Errors reported so far (broken files, bad fields, missing references).
    int ReportedCount() const { return reported; }

private:
    struct Entry {
        enum class State { Loading, Loaded, Failed };
        State state = State::Loading;
        std::unique_ptr<Object> owned;
        Object* object = nullptr;
        std::shared_ptr<FileInfo> info;
        JsonPath at;
    };

    static bool ValidName(const std::string& name);
    std::string FileOf(const std::string& name, Kind kind) const;
    Entry* LoadEntry(const std::string& name, std::string& why);
    void LoadDataAssetFile(const std::string& name, const std::string& file);
    void LoadPrefabFile(const std::string& name, const std::string& file);
    Object* ResolveAsset(const std::string& name, std::string& why);

    AssetDatabase& owner;
    std::string root;
    AssetDatabase::Options options;
    std::map<std::string, Entry> entries;
    int reported = 0;

    friend class ObjectTreeLoader;
};

} // namespace Engine::ContentDetail
