// Registers the enemies' content types and injection methods.
#pragma once

namespace Framework {
void RegisterEnemiesTypes();
}
