#include "ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/Dialog.h"
#include "ui/UIManager.h"

namespace Framework {

void RegisterUiTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<UIManager>("Framework::UIManager");
    r.Register<Dialog>("Framework::Dialog");
}

} // namespace Framework
