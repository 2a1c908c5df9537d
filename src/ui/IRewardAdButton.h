// What the HUD needs of a reward-ad button: Show() offers it (it decides itself whether it may
// appear). The ad buttons implement it next to Button.
#pragma once

namespace Framework {

class IRewardAdButton {
public:
    virtual ~IRewardAdButton() = default;
    virtual void Show() = 0;
};

} // namespace Framework
