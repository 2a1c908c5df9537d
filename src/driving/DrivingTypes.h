// Registers the driving level's content types.
#pragma once

namespace Framework {
void RegisterDrivingTypes();
}
