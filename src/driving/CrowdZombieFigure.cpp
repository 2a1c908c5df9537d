/*
 * Plays a road zombie's animations by finding the baked clip whose short name matches the request
 * and handing it to the crowd material controller.
 */
#include "driving/CrowdZombieFigure.h"

#include "enemies/BakedAnimationInfo.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Framework {
namespace {
// "Baked/ZombieCrowd/Idle" → "Idle"; the object's name when it has no path.
std::string ShortName(const BakedAnimationInfo& info) {
    const std::string& path = info.AssetPath();
    if (path.empty()) return info.GetName();
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

BakedAnimationInfo* CrowdZombieFigure::Find(const std::string& animation) const {
    // Case matters, empty entries are skipped, and the first of two clips with the same short name
    // wins.
    for (const auto& info : animations)
        if (info && ShortName(*info) == animation) return info.Get();
    return nullptr;
}

void CrowdZombieFigure::PlayAnimation(const std::string& animation, float speedOffset) {
    // Looked up on the first request and then kept; a failed lookup is tried again on the next
    // one.
    if (!controller) controller = GetComponentInChildren<ZombieMaterialControllerV2>(true);
    BakedAnimationInfo* info = Find(animation);
    if (!controller || !info) {
        // One flag covers both causes, so a figure that has logged a missing controller will not
        // log a missing clip later.
        if (!reportedUnknown)
            Engine::Log::Error("CrowdZombieFigure: no " + std::string(controller ? "baked clip \"" + animation + "\""
                                                                                 : "crowd controller"),
                               this);
        reportedUnknown = true;
        return;
    }
    controller->SetAnimation(info, speedOffset);
}

void CrowdZombieFigure::Fields(Engine::FieldVisitor& f) {
    ZombieFigure::Fields(f);
    f("controller", controller);
    f("animations", animations);
}

} // namespace Framework
