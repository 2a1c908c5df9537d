// Types of the game-side publisher components (reward buttons, boost timers, the interstitial
// warning). RegisterPublisherTypes calls it.
#pragma once

namespace PallixSpace {

void RegisterPublisherGameTypes();

} // namespace PallixSpace
