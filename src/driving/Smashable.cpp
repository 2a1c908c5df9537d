/*
 * Caches the zombie's animator on waking, with a fresh lookup in Animator while the cache is
 * empty.
 */
#include "driving/Smashable.h"

#include "driving/SmashableAnimator.h"

namespace Framework {

void Smashable::Awake() { smashableAnimator = GetComponent<SmashableAnimator>(); }

SmashableAnimator* Smashable::Animator() {
    if (!smashableAnimator) smashableAnimator = GetComponent<SmashableAnimator>();
    return smashableAnimator.Get();
}

} // namespace Framework
