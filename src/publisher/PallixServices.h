// Plugs the ads manager (PallixAds) and the attribution bridge (PallixAttribution) into the
// publisher layer's service hooks. The program calls it once before PallixConfig::init.
#pragma once

namespace PallixSpace {

void InstallPublisherServices();

// Back to the initial state of the ads manager, consent popup and attribution bridge (tests).
void ResetPublisherServices();

} // namespace PallixSpace
