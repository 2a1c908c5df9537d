// The crowd baker's front: bakes the MultipleAnimationClipTextureBaker of a content prefab and
// stores what it made beside the content, so the game loads it like any asset:
//   <content>/<out>.asset.json       the textures (by file) and one BakedAnimationInfo per clip,
//                                    named by the clip ("Idle", "Run", ...)
//   <content>/<out>Textures/*.ktx    "{object}.{nameToSave}.posTex" / ".normTex" / ".tanTex"
//                                    and the clip table, half-float RGBA
#pragma once

#include <string>

namespace BakeTool {

struct BakeRequest {
    std::string contentDir;
    std::string prefab; // content name of the prefab, e.g. "Prefabs/Characters/ZombieModel"
    std::string out;    // content name of the asset bundle written, e.g. "Baked/ZombieCrowd"
};

// False with `error` (one line naming what and where) when the prefab can't be baked or a file
// can't be written. Files are replaced whole, never left half written.
bool BakePrefab(const BakeRequest& request, std::string& error);

} // namespace BakeTool
