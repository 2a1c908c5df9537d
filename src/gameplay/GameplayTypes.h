// Registers the on-foot gameplay's content types and injection methods.
#pragma once

namespace Framework {
void RegisterGameplayTypes();
}
