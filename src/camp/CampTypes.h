// Registers the camp's content types.
#pragma once

namespace Framework {
void RegisterCampTypes();
}
