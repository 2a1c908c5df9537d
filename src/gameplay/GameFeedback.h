// The on-foot gameplay's links to the rest of the game: the world dialog's floating
// indicators, the HUD's currency flight, sounds, haptics and the credit of a collected unit.
// Every function copes with a missing part (no dialog manager, no audio manager, no sound):
// feedback is then skipped, never the credit.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <string>

namespace Engine {
class Transform;
class World;
} // namespace Engine
namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class Destructable;
class FloatingHealthbar;
class ResourceConfig;
class TooLowLevelFloatingInfo;

namespace GameFeedback {

// The world dialog's indicators; null when the scene has no world dialog.
FloatingHealthbar* ShowHealthbar(Destructable* destructable, bool followTarget);
TooLowLevelFloatingInfo* ShowTooLowLevelInfo(int requiredLevel, Destructable* destructable);
void ShowDamageText(int amount, Destructable* hitObject);

// Flies one unit of `key` from a world position to its HUD counter and runs `onArrived` when
// it lands. Without a HUD the unit is not shown and `onArrived` runs at once.
void FlyToHud(const Engine::Vector3& worldPosition, const std::string& key, float duration, Engine::Action onArrived);

// Adds one collected unit of `key` to the live counter and to the saved amount, then stores the
// game record. False (logged) when the key has no counter or no saved entry.
bool CreditCollectedUnit(const std::string& key);

// Plays an effect in 3D at a position (volume multiplier 1); nothing for a missing effect.
void Play3D(OrrinAudio::SoundEffect* effect, const Engine::Vector3& position);
// The loot sounds of the audio manager's sound set (null when not set).
OrrinAudio::SoundEffect* LootTouchSound();
OrrinAudio::SoundEffect* LootDropSpawnSound();

// The game database's heavy-impact preset on the world's haptics.
void PlayHeavyImpact(Engine::World* world);

// The gameplay camera's forward vector (world +Z without a camera).
Engine::Vector3 CameraForward();
// The x Euler angle (degrees) of the camera rig, the pitch sprites tilt to.
float CameraPitch();

} // namespace GameFeedback
} // namespace Framework
