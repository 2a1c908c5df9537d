// The publisher layer's tests build the layer without the game folders its game-side
// components need: their registration is left out here (tests/publisher/game covers them).
#include "publisher/game/PublisherGameTypes.h"

namespace PallixSpace {
void RegisterPublisherGameTypes() {}
} // namespace PallixSpace
