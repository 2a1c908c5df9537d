/*
 * Adds the pool to the base dialog's fields as a required one, and logs an error when a widget is
 * requested without it.
 */
#include "ui/WorldSpaceDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Framework {

void WorldSpaceDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("floatingInfoPool", floatingInfoPool);
}

void WorldSpaceDialog::ReportNoPool() const {
    Engine::Log::Error("WorldSpaceDialog " + GetName() + ": no floatingInfoPool is set", this);
}

} // namespace Framework
