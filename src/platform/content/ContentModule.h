// The content module of a world: scenes come from content files and copies without a parent
// land in this world's active scene.
//
// Object tree format (prefab files, the "objects" of scene files):
//   {
//     "name": "Player",                 default: a prefab's file name, else "GameObject"
//     "id": "player",                   optional, unique within the file; target of {"ref": ...}
//     "active": true, "layer": 8, "tag": "Player",
//     "transform": {"type": "RectTransform", "fields": {"localPosition": [0, 1, 0]}},
//                                       type optional (a registered Transform kind)
//     "components": [{"type": "Framework.PlayerBehaviour", "id": "pb", "enabled": true,
//                     "fields": {...}}],
//     "children": [ object trees ]
//   }
// A nested prefab instance is a node with "prefab": it starts as a copy of that prefab (named
// like it) and may change "name", "active", "layer", "tag", the transform's fields, add
// "components" and "children", and override parts of the copy:
//   {"prefab": "Prefabs/Tree", "id": "tree1", "transform": {"fields": {"localPosition": [4, 0, 2]}},
//    "overrides": [{"path": "Trunk", "component": "Framework.ResourceBehaviour",
//                   "enabled": true, "active": true, "fields": {"Id": "..."}}]}
// "path" is a child path below the instance root ("" or absent: the root itself); override
// fields only change the members they list.
//
// References in fields: {"ref": "<id>"} to an object or component of the same file,
// {"ref": "<id>/<child path>"} to an object inside it (a nested instance's parts),
// {"ref": "<id>", "component": "<type>"} to a particular component, {"asset": "<name>"} to a
// data asset or prefab, null for none. References are resolved after the whole file is built.
#pragma once

#include "platform/core/World.h"

namespace Engine {

class AssetDatabase;

class ContentModule : public WorldModule {
public:
    ContentModule(World& world, AssetDatabase& database);
    ~ContentModule() override;

    AssetDatabase& database() const { return db; }

private:
    World& world;
    AssetDatabase& db;
};

// Installs the build list (build.json) and the scene builder into the world's SceneManager, so
// LoadScene/LoadSceneAsync build scenes from content, and makes the world the target of copies
// of prefabs made without a parent. False (logged) when the build list can't be read; the
// builder is installed anyway. Calling it again replaces the module's database.
bool InstallContent(World& world, AssetDatabase& database);

} // namespace Engine
