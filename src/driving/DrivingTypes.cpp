/*
 * Makes the driving level's types known to the engine in two passes. The first enters each
 * component in the type registry under a string name; the second gives the injector the Construct
 * method of those that take services. A new driving component needs a line in the first pass, and
 * one in the second if it has a Construct.
 */
#include "driving/DrivingTypes.h"

#include "app/SceneChangeService.h"
#include "cameras/Cinematic.h"
#include "cameras/CinematicsService.h"
#include "enemies/DeathSplashVfxPool.h"

#include "driving/CarBehaviour.h"
#include "driving/CarCameras.h"
#include "driving/CarCinematicTrigger.h"
#include "driving/CarEffects.h"
#include "driving/CarMovement.h"
#include "driving/CarTutorialDialog.h"
#include "driving/CrowdZombieFigure.h"
#include "driving/EnableCarControlsOnTutorialFinish.h"
#include "driving/RoadGates.h"
#include "driving/RoadZombiesSpawner.h"
#include "driving/SmashHandler.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/ZombieFigure.h"
#include "driving/ZombiesChunk.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterDrivingTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    // The string is written out separately from the C++ type, so renaming the class does not
    // change it. Whatever refers to the type by this name depends on the text staying the same.
    r.Register<CarBehaviour>("Framework::CarBehaviour");
    r.Register<CarMovement>("Framework::CarMovement");
    r.Register<CarEffects>("Framework::CarEffects");
    r.Register<EnableCarControlsOnTutorialFinish>("Framework::EnableCarControlsOnTutorialFinish");
    r.Register<CarTutorialDialog>("Framework::CarTutorialDialog");
    r.Register<Smashable>("Framework::Smashable");
    r.Register<SmashableAnimator>("Framework::SmashableAnimator");
    r.Register<StandInZombieFigure>("Framework::StandInZombieFigure");
    // Its base ZombieFigure has no entry of its own in this function.
    r.Register<CrowdZombieFigure>("Framework::CrowdZombieFigure");
    r.Register<SmashTrigger>("Framework::SmashTrigger");
    r.Register<SmashHandler>("Framework::SmashHandler");
    r.Register<RoadZombiesSpawner>("Framework::RoadZombiesSpawner");
    r.Register<ZombiesChunk>("Framework::ZombiesChunk");
    r.Register<RoadGatesBehaviour>("Framework::RoadGatesBehaviour");
    r.Register<DisableWhenCarFar>("Framework::DisableWhenCarFar");
    r.Register<CarCameraBehaviour>("Framework::CarCameraBehaviour");
    r.Register<DrivingCameraShakeLauncher>("Framework::DrivingCameraShakeLauncher");
    r.Register<CarCinematicTrigger>("Framework::CarCinematicTrigger");
    r.Register<CompleteLevelAfterCarCinematic>("Framework::CompleteLevelAfterCarCinematic");
    r.Register<LoadGameSceneAfterCinematic>("Framework::LoadGameSceneAfterCinematic");

    // The pointer to the member function tells the injector which method to call, and its
    // parameter types show which services it takes.
    Engine::Inject::Register<SmashableAnimator>(&SmashableAnimator::Construct);
    Engine::Inject::Register<SmashTrigger>(&SmashTrigger::Construct);
    // The service pointer starts as null, so without this call the trigger logs an error and ends
    // the level with no cinematic.
    Engine::Inject::Register<CarCinematicTrigger>(&CarCinematicTrigger::Construct);
    // Here a missing service is not bridged: Load logs an error and the next scene is not loaded.
    Engine::Inject::Register<LoadGameSceneAfterCinematic>(&LoadGameSceneAfterCinematic::Construct);
}

} // namespace Framework
