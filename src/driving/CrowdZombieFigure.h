// A road zombie drawn by the crowd renderer: the animator's named animations are the baked
// clips of `animations` (matched by their asset's last name: "Idle", "Run", "Death"), played
// through the crowd zombie's ZombieMaterialControllerV2 from their start.
#pragma once

#include "driving/ZombieFigure.h"

#include <vector>

namespace Framework {

class BakedAnimationInfo;
class ZombieMaterialControllerV2;

class CrowdZombieFigure : public ZombieFigure {
public:
    Engine::Ref<ZombieMaterialControllerV2> controller; // the crowd zombie's (its own or a child's by default)
    std::vector<Engine::Ref<BakedAnimationInfo>> animations;

    // Unknown names log once per figure and leave the clip as it is.
    void PlayAnimation(const std::string& animation, float speedOffset) override;
    // The clip of that name, or null.
    BakedAnimationInfo* Find(const std::string& animation) const;

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool reportedUnknown = false;
};

} // namespace Framework
