/*
 * Lists the enabled shakers, which add and withdraw themselves, and has each take its offset off
 * and put it on once per frame.
 */
#include "platform/shake/ShakeWorld.h"

#include "platform/shake/Shaker.h"

#include <algorithm>

namespace Engine {

void ShakeWorld::Register(Shaker* s) {
    // Listed twice, a shaker would age its shakes twice per frame.
    if (std::find(shakers.begin(), shakers.end(), s) == shakers.end()) shakers.push_back(s);
}

void ShakeWorld::Unregister(Shaker* s) { std::erase(shakers, s); }

void ShakeWorld::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input) {
        for (Shaker* s : shakers) s->RemoveOffset();
    } else if (phase == FramePhase::AfterLateUpdate) {
        for (Shaker* s : shakers) s->ApplyOffset(world.time.deltaTime, world.time.unscaledDeltaTime);
    }
}

} // namespace Engine
