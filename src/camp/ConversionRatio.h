// Input units per output unit of a converter, from the economy values of the remote
// configuration: "Wood" and "Metal" have one; any other key logs "No key found" and gives 0.
#pragma once

namespace Framework {

class ResourceConfig;

int GetResourceConversionRatio(const ResourceConfig* convertFrom);

} // namespace Framework
