// Keeps the camp's dialog from opening by proximity while the unfinished tutorial shows its
// weapon-upgrade or click-the-objective hint.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class CampBehaviour;
class Dialog;
class UIManager;

// What the tutorial dialog tells about its hints; the tutorial dialog implements it.
class ITutorialHints {
public:
    virtual ~ITutorialHints() = default;
    virtual bool WeaponUpgradeTutorialShowing() const = 0;
    virtual bool ClickObjectiveTutorialShowing() const = 0;
};

class CampTutorial : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<CampBehaviour> campBehaviour;
    // Dialogs register once, when their manager initialises: the hints dialog is looked up once
    // per manager, not every frame.
    Engine::Ref<UIManager> hintsFrom;
    Engine::Ref<Dialog> hintsDialog;
};

} // namespace Framework
