// Keyboard helpers of the desktop build, on the UI root: one key shows and hides the frame
// counter, another grants a few of every resource through the ledger (live counter, saved
// amount, stored record), so the HUD can be tried without playing. Keys and amount are content.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Framework {

class UiDebugKeys : public Engine::Component {
public:
    std::string fpsKey = "f3";
    std::string grantResourcesKey = "f5";
    int grantAmount = 10;

    // Adds `amount` of every resource of the application, by the ledger rule.
    static void GrantEveryResource(int amount);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    int fpsKeyCode = 0;
    int grantKeyCode = 0;
};

} // namespace Framework
