/*
 * Puts the UI framework's components into the engine's type registry, each under a fixed name
 * string, and then tells the injector which method to use for two of the dialogs. The function
 * records types and function pointers only; it creates no dialog itself.
 */
#include "ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"
#include "ui/Button.h"
#include "ui/ButtonAnimations.h"
#include "ui/CommingSoonDialog.h"
#include "ui/DefaultDialogAnimation.h"
#include "ui/Dialog.h"
#include "ui/FadeDialog.h"
#include "ui/FloatingDialog.h"
#include "ui/FpsDialog.h"
#include "ui/StorageNoticeDialog.h"
#include "ui/JoystickDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/OverlayDialog.h"
#include "ui/PauseDialog.h"
#include "ui/ProgressBar.h"
#include "ui/ResourceInfoWidget.h"
#include "ui/TimerWidget.h"
#include "ui/Toggle.h"
#include "ui/UIManager.h"
#include "ui/WorldDialog.h"
#include "ui/WorldSpaceDialog.h"

#include "app/SceneChangeService.h"
#include "app/ScenePools.h"

namespace Framework {

void RegisterUiTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    // The string is the name a type is registered under and is independent of the C++ identifier:
    // renaming a class leaves it unchanged, so both have to be edited together if they are to
    // agree.
    r.Register<UIManager>("Framework::UIManager");
    r.Register<Dialog>("Framework::Dialog");
    r.Register<DefaultDialogAnimation>("Framework::DefaultDialogAnimation");
    r.Register<FadeDialog>("Framework::FadeDialog");
    r.Register<LoadingDialog>("Framework::LoadingDialog");
    r.Register<OverlayDialog>("Framework::OverlayDialog");
    r.Register<PauseDialog>("Framework::PauseDialog");
    r.Register<FpsDialog>("Framework::FpsDialog");
    r.Register<StorageNoticeDialog>("Framework::StorageNoticeDialog");
    r.Register<JoystickDialog>("Framework::JoystickDialog");
    r.Register<FloatingDialog>("Framework::FloatingDialog");
    r.Register<WorldDialog>("Framework::WorldDialog");
    r.Register<WorldSpaceDialog>("Framework::WorldSpaceDialog");
    r.Register<CommingSoonDialog>("Framework::CommingSoonDialog");

    r.Register<Button>("Framework::Button");
    r.Register<DefaultButtonAnimation>("Framework::DefaultButtonAnimation");
    r.Register<UIButtonAnimation>("Framework::UIButtonAnimation");
    r.Register<ProgressBar>("Framework::ProgressBar");
    r.Register<Toggle>("Framework::Toggle");
    r.Register<ResourceInfoWidget>("Framework::ResourceInfoWidget");
    r.Register<TimerWidget>("Framework::TimerWidget");

    // These two dialogs receive what they need through Construct. For WorldDialog that is the
    // FloatingInfoPool, without which its Show logs an error and returns null; WorldSpaceDialog
    // has no entry because its pool arrives as a field.
    Engine::Inject::Register<LoadingDialog>(&LoadingDialog::Construct);
    Engine::Inject::Register<WorldDialog>(&WorldDialog::Construct);
}

} // namespace Framework
