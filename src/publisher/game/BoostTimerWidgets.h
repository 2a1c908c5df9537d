// The HUD countdowns of the two boosts: hidden until their boost starts, then counting down to
// its end (TimerWidget's display).
#pragma once

#include "platform/core/Event.h"
#include "ui/TimerWidget.h"

namespace Framework {

namespace Infrastructure::Services {
class IBoostsService;
}

class DoubleDamageTimerWidget : public TimerWidget {
public:
    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    void Init() override;

private:
    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
};

class DoubleResourceTimerWidget : public TimerWidget {
public:
    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    void Init() override;

private:
    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
};

} // namespace Framework
