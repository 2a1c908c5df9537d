// Colours, easing curves and durations of the game's visual feedback (amount colours, hit
// flashes, locked map chunks, currency flights) and the words of a refused spend. All values
// are content.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"

#include <string>

namespace Framework {

class ResourceConfig;

class DecorationConfig : public Engine::Asset {
public:
    Engine::Color white{1, 1, 1, 1};  // normal amount text
    Engine::Color red{1, 0, 0, 1};    // an amount the player can't afford
    Engine::Color green{0, 1, 0, 1};  // an affordable cost
    Engine::Color yellow{1, 1, 0, 1}; // no reader
    float resourceFlashValue = 0.0f;
    Engine::Color resourceFlashColor{1, 1, 1, 1};
    Engine::Color resourceHitColor{1, 1, 1, 1};
    Engine::Color chunkPlaneHiddenColor{1, 1, 1, 1};
    Engine::Color chunkObjectsHiddenColor{1, 1, 1, 1};
    Engine::Color chunkObjectsPadlockColor{1, 1, 1, 1};
    Engine::Color chunkObjectsFlashColor{1, 1, 1, 1};
    float chunkObjectsFlashValue = 0.0f;
    float chunkUnlockAnimationTime = 0.0f; // seconds
    Engine::AnimationCurve resourcePopoutCurve;
    Engine::AnimationCurve resourceFlyCurve;
    Engine::AnimationCurve resourceFlyScaleCurve;
    float resourcePopoutDuration = 0.0f;   // seconds
    float resourceFlyDuration = 0.0f;      // seconds
    float resourceFlyScaleDuration = 0.0f; // seconds
    Engine::AnimationCurve resourceFlyToUIScaleUpCurve;
    float resourceFlyToUIScaleUpDuration = 0.0f; // seconds
    std::string notEnoughText = "Not enough {0}"; // a refused spend; {0}: the resource's name

    // The refusal of a spend the stock of `resource` cannot pay (its display name in notEnoughText).
    std::string NotEnough(const ResourceConfig& resource) const;
    // NotEnough of the resource `key` with the game database's decoration (the key itself when
    // the resource is unknown; the default words without a database).
    static std::string NotEnoughOf(const std::string& key);

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
