// Named eases: functions mapping normalised time 0..1 to progress (0 at the start, 1 at the
// end; the Back and Elastic families overshoot). The tween system's default is OutQuad.
#pragma once

#include "platform/core/Fields.h"

namespace Engine {

// The Back eases overshoot by BACK_OVERSHOOT; content names them as written here.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// Progress at normalised time t (clamped to 0..1).
float EvaluateEase(Ease ease, float t);

// Names as content writes them ("InOutQuad").
EnumNames EnumNamesOf(Ease);

} // namespace Engine
