// The crashed motorcycle by the spawn: a building without a timed action whose dialog says
// whether the motorcycle still needs fixing (fixMotorcycle) or is done (moreContent).
#pragma once

#include "camp/BuildingBehaviour.h"
#include "ui/FloatingDialog.h"

namespace Engine {
class GameObject;
}

namespace Framework {

class FixMotorcycleBuilding : public BuildingBehaviour {
public:
    static constexpr const char* DIALOG = "Framework.FixMotorcycleDialog";
    std::string_view ActionDialog() const override { return DIALOG; }
    // Opens the dialog while the player is near (and no upgrade notification shows), closes it
    // when the player leaves.
    void Process() override;
};

class FixMotorcycleDialog : public FloatingDialog {
public:
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void BeforeOpen() override;

private:
    Engine::Ref<Engine::GameObject> fixMotorcycle;
    Engine::Ref<Engine::GameObject> moreContent;
};

} // namespace Framework
