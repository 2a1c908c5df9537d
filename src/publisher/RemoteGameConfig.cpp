/*
 * Lists the eight economy settings for a field visitor, pairing each member with a key equal to
 * its name.
 */
#include "publisher/RemoteGameConfig.h"

#include "platform/core/Fields.h"

namespace PallixSpace {

// The keys are the contract with the delivered data: if a member is renamed, its string must stay.
void RemoteGameConfig::Fields(Engine::FieldVisitor& f) {
    f("craftRewardResourcePercent", craftRewardResourcePercent);
    f("convertWoodToWoodenPlanksRatio", convertWoodToWoodenPlanksRatio);
    f("convertMetalToMetalPartsRatio", convertMetalToMetalPartsRatio);
    f("conversionTimeMultiplier", conversionTimeMultiplier);
    f("doubleRewardButtonStayTime", doubleRewardButtonStayTime);
    f("doubleRewardAppearInterval", doubleRewardAppearInterval);
    f("doubleWeaponDamageRewardTime", doubleWeaponDamageRewardTime);
    f("doubleResourceRewardTime", doubleResourceRewardTime);
}

} // namespace PallixSpace
