// Registers the weapon screens' content types (the info screen and its object lists).
#pragma once

namespace Framework {
void RegisterWeaponDialogTypes();
}
