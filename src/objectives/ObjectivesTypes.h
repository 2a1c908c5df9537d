// Registers the objectives' content types.
#pragma once

namespace Framework {
void RegisterObjectivesTypes();
}
