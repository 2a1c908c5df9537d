// Lookups the HUD shares: the database config of a resource key, and whether a counter pointer
// still belongs to the application's live counters (they can be rebuilt, e.g. between tests,
// while scene objects still hold a subscription).
#pragma once

#include <string>

namespace Framework {

class Resource;
class ResourceConfig;

namespace LiveResources {
// The first database ResourceConfig whose key equals `key`; null when there is none.
ResourceConfig* FindConfig(const std::string& key);
bool IsLive(const Resource* resource);
} // namespace LiveResources

} // namespace Framework
