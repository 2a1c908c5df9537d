/*
 * Keeps the injected pool that Show takes infos from, and logs the error when there is none.
 */
#include "ui/WorldDialog.h"

#include "platform/core/Log.h"

namespace Framework {

void WorldDialog::Construct(FloatingInfoPool* pool) { floatingInfoPool = pool; }

void WorldDialog::ReportNoPool() const {
    Engine::Log::Error("WorldDialog " + GetName() + ": no FloatingInfoPool was injected", this);
}

} // namespace Framework
