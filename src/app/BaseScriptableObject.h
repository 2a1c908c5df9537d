// Base of the identified data assets (weapons): a stable GUID `Id` assigned when the asset is
// authored. Save records refer to such assets by it.
#pragma once

#include "platform/core/Asset.h"

#include <string>

namespace Framework {

// Marks a field that the authoring tools fill with a new GUID and show read-only. The running
// game only reads the field; the content validator checks its form and uniqueness.
struct ScriptableObjectIdAttribute {};

class BaseScriptableObject : public Engine::Asset {
public:
    std::string Id; // ScriptableObjectIdAttribute

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
