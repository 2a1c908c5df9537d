/*
 * Answers two lookups by linear scan: a config by its key, and a counter by its address.
 */
#include "app/LiveResources.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"

namespace Framework::LiveResources {

ResourceConfig* FindConfig(const std::string& key) {
    DatabaseConfig* db = AppBase::Database();
    if (!db) return nullptr;
    for (auto& config : db->resourcesConfigs)
        if (config && config->key == key) return config.Get();
    return nullptr;
}

bool IsLive(const Resource* resource) {
    if (!resource) return false;
    // Only addresses are compared, so a pointer to a counter that is already gone is not
    // dereferenced.
    for (auto& r : App::resources)
        if (r.get() == resource) return true;
    return false;
}

} // namespace Framework::LiveResources
