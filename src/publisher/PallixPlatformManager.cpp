/*
 * Passes both handle lookups on to PallixManager, so callers can get them without including the
 * manager's header.
 */
#include "publisher/PallixPlatformManager.h"

#include "publisher/PallixManager.h"

namespace PallixSpace {

Engine::PallixJavaPush* PallixPlatformManager::PallixJavaPush() { return PallixManager::PallixJavaPush(); }
Engine::PallixJava* PallixPlatformManager::PallixJava() { return PallixManager::PallixJava(); }

} // namespace PallixSpace
