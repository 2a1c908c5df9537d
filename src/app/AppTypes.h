// Registers the application core's content types and injection methods.
#pragma once

namespace Framework {
void RegisterAppTypes();
}
