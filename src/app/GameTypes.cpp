/*
 * Runs the type registration of each game module in a fixed order, once per process; later calls
 * return at once.
 */
#include "app/GameTypes.h"

#include "app/AppTypes.h"
#include "audio/AudioTypes.h"
#include "camp/CampTypes.h"
#include "driving/DrivingTypes.h"
#include "enemies/EnemiesTypes.h"
#include "gameplay/GameplayTypes.h"
#include "publisher/PublisherTypes.h"
#include "ui/UiTypes.h"

namespace Framework {

void RegisterGameTypes() {
    // Set before the calls below, so a repeated or nested call registers nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAppTypes();
    RegisterGameplayTypes();
    RegisterCampTypes();
    RegisterEnemiesTypes();
    RegisterDrivingTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    PallixSpace::RegisterPublisherTypes();
}

} // namespace Framework
