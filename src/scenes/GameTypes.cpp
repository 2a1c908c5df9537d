/*
 * Registers the game's types in one pass, calling one registration function per area of the game
 * and then adding the scene controllers and installers itself. RegisterGameTypes is the entry
 * point and runs its body once in the life of the program.
 */
#include "scenes/GameTypes.h"

#include "app/AppTypes.h"
#include "audio/AudioTypes.h"
#include "cameras/CameraBehaviour.h"
#include "camp/CampTypes.h"
#include "driving/DrivingTypes.h"
#include "enemies/EnemiesTypes.h"
#include "gameplay/GameplayTypes.h"
#include "hud/HudTypes.h"
#include "platform/core/TypeRegistry.h"
#include "publisher/PublisherTypes.h"
#include "scenes/Installers.h"
#include "scenes/SceneKinds.h"
#include "ui/UiTypes.h"

namespace Framework {
namespace {

// The scene controllers and the installers placed in the scenes.
void RegisterSceneTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Intro>("Framework::Intro");
    r.Register<Game>("Framework::Game");
    r.Register<CampScene>("Framework::CampScene");
    r.Register<DrivingGame>("Framework::DrivingGame");

    using namespace Framework::Installers;
    // The shared base GameplaySceneMonoInstaller has no entry here; the game, camp hub and car
    // gameplay installers derived from it are the ones registered by name.
    r.Register<BootstrapMonoInstaller>("Framework::Installers::BootstrapMonoInstaller");
    r.Register<IntroSceneMonoInstaller>("Framework::Installers::IntroSceneMonoInstaller");
    r.Register<GameSceneMonoInstaller>("Framework::Installers::GameSceneMonoInstaller");
    r.Register<CampHubSceneMonoInstaller>("Framework::Installers::CampHubSceneMonoInstaller");
    r.Register<CarGameplaySceneMonoInstaller>("Framework::Installers::CarGameplaySceneMonoInstaller");
    r.Register<CarGameplayLocationMonoInstaller>("Framework::Installers::CarGameplayLocationMonoInstaller");
}

} // namespace

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a nested call from one of them would return at once instead of
    // starting the list again.
    done = true;
    RegisterAppTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    PallixSpace::RegisterPublisherTypes();
    RegisterCameraTypes();
    RegisterGameplayTypes();
    RegisterEnemiesTypes();
    RegisterHudTypes();
    RegisterCampTypes();
    RegisterDrivingTypes();
    RegisterSceneTypes();
}

} // namespace Framework
