// The weapon screen opened from the HUD's weapon button: the current level and damage and the
// object kinds the weapon can break, those unlocked by the last level-up tagged "new" once.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

namespace Framework {

class GameObjectPool;

class WeaponInfoDialog : public Dialog {
public:
    static constexpr float CLOSE_BUTTON_FADE = 0.2f; // seconds

    Engine::GameObject* TutorialText() const { return tutorialText.Get(); }
    Engine::Image* BackgroundImage() const { return backgroundImage.Get(); }
    Engine::Image* DimImage() const { return dimImage.Get(); }
    Engine::Transform* TutorialClickTransform() const { return tutorialClickTransform.Get(); }
    Engine::Text* LevelText() const { return levelText.Get(); }
    Engine::Text* DamageText() const { return damageText.Get(); }
    GameObjectPool* DestructiblePool() const { return destructiblePool.Get(); }

    // Rebuilds the list of breakable kinds for `weaponLevel` unless it is already final.
    void PopulateDestructibles(int weaponLevel);
    // true: fade the close button in (0.2 s); false: transparent at once (the tutorial's use).
    void SetCloseButtonActive(bool active);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void BeforeOpen() override;
    void OpenOver() override;

private:
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<Engine::Text> damageText;
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Engine::Transform> tutorialClickTransform;
    Engine::Ref<Engine::Image> dimImage;
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::GameObject> tutorialText;
    Engine::Ref<Engine::Image> closeButtonImage;
    Engine::Ref<GameObjectPool> destructiblePool;
    int lastCheckedLevel = -1; // the level whose list is built and final
};

} // namespace Framework
