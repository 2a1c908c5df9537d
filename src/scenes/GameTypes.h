// Registers every game type (all game folders and the publisher layer) with the type registry
// and the injection methods; the program calls it once before content is read. Idempotent.
#pragma once

namespace Framework {
void RegisterGameTypes();
}
