// Base of data assets: authored records loaded from content by name and shared by everyone
// who refers to them. Assets live for the whole process (owned by the asset database).
#pragma once

#include "platform/core/Object.h"

namespace Engine {

class Asset : public Object {
public:
    // Name under which the content database knows the asset ("Database", "Prefabs/Items/LootDrop").
    const std::string& AssetPath() const { return assetPath; }
    void SetAssetPath(std::string path) { assetPath = std::move(path); }

private:
    std::string assetPath;
};

} // namespace Engine
