/*
 * Registers the serialisable types of the engine's modules, one call per module, so that content
 * can name them. Runtime's Start calls it before it opens the asset database; the SDK's and the
 * game's types follow through RegisterGameTypes.
 */
#include "program/EngineTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/ContentTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/inject/InjectTypes.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/shake/Shake.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiTypes.h"

namespace Program {

void RegisterEngineTypes() {
    // Later calls return at once. The flag is a plain bool, so first calls must not overlap on two
    // threads.
    static bool done = false;
    if (done) return;
    done = true;
    Engine::RegisterContentTypes();
    Engine::RegisterInjectTypes();
    Engine::RegisterRoutineTypes();
    Engine::RegisterTweenTypes();
    Engine::RegisterPhysicsTypes();
    Engine::RegisterNavigationTypes();
    Engine::RegisterAnimationTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterUiTypes();
    Engine::RegisterInputTypes();
    Engine::RegisterAudioTypes();
    Engine::RegisterHapticsTypes();
    Engine::RegisterShakeTypes();
}

} // namespace Program
