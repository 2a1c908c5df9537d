// Registers the weapon screens' content types (upgrade panel, info screen, upgrade
// notification and their object lists).
#pragma once

namespace Framework {
void RegisterWeaponDialogTypes();
}
