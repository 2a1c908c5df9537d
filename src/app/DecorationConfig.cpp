/*
 * Lists the feedback settings for a field visitor and builds the message for a refused spend.
 * NotEnoughOf gathers the wording and the resource from the running application, puts a local
 * object in place of either one that isn't there, and leaves the text itself to NotEnough.
 */
#include "app/DecorationConfig.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/LiveResources.h"
#include "app/ResourceConfig.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"

namespace Framework {

void DecorationConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("white", white);
    f("red", red);
    f("green", green);
    f("yellow", yellow);
    f("resourceFlashValue", resourceFlashValue);
    f("resourceFlashColor", resourceFlashColor);
    f("resourceHitColor", resourceHitColor);
    f("chunkPlaneHiddenColor", chunkPlaneHiddenColor);
    f("chunkObjectsHiddenColor", chunkObjectsHiddenColor);
    f("chunkObjectsPadlockColor", chunkObjectsPadlockColor);
    f("chunkObjectsFlashColor", chunkObjectsFlashColor);
    f("chunkObjectsFlashValue", chunkObjectsFlashValue);
    f("chunkUnlockAnimationTime", chunkUnlockAnimationTime);
    f("resourcePopoutCurve", resourcePopoutCurve);
    f("resourceFlyCurve", resourceFlyCurve);
    f("resourceFlyScaleCurve", resourceFlyScaleCurve);
    f("resourcePopoutDuration", resourcePopoutDuration);
    f("resourceFlyDuration", resourceFlyDuration);
    f("resourceFlyScaleDuration", resourceFlyScaleDuration);
    f("resourceFlyToUIScaleUpCurve", resourceFlyToUIScaleUpCurve);
    f("resourceFlyToUIScaleUpDuration", resourceFlyToUIScaleUpDuration);
    f("notEnoughText", notEnoughText);
}

std::string DecorationConfig::NotEnough(const ResourceConfig& resource) const {
    // With the default text, a resource displayed as "Wood" gives "Not enough Wood".
    return Engine::Format(notEnoughText, resource.DisplayName());
}

std::string DecorationConfig::NotEnoughOf(const std::string& key) {
    DatabaseConfig* db = AppBase::Database();
    // A default-constructed config carries the initial notEnoughText, so a message can be built
    // before a database or its decoration asset exists.
    DecorationConfig fallback;
    // The condition groups as (db && db->decorationConfig), so a null database is not
    // dereferenced. The reference may bind to the local fallback, which lives until the function
    // returns its string by value.
    const DecorationConfig& words = db && db->decorationConfig ? *db->decorationConfig : fallback;
    ResourceConfig named;
    // Only the key is filled in, which leaves it as the one name an unknown resource can show.
    named.key = key;
    const ResourceConfig* resource = LiveResources::FindConfig(key);
    return words.NotEnough(resource ? *resource : named);
}

} // namespace Framework
