/*
 * Keeps the current dialog manager in one weak reference, so a destroyed manager reads as null.
 */
#include "app/IDialogManager.h"

#include "platform/core/Object.h"

namespace Framework {
namespace {
Engine::Ref<IDialogManager> current;
}

IDialogManager* IDialogManager::Current() { return current.Get(); }

void IDialogManager::MakeCurrent(IDialogManager* manager) { current = manager; }

} // namespace Framework
