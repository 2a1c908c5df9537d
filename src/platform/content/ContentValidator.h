// The content validator: loads every file under a content folder and reports, one line each
// with file, line and column, what would go wrong at run time: JSON syntax, unknown types and
// members, fields of the wrong type, references that don't resolve or point at the wrong type,
// required references left empty (FieldVisitor::Required), GUID fields (FieldVisitor::Guid)
// that are not in the 36-character lower-case form, empty in a scene or data asset, or used
// twice across the content. Prefabs are templates: their GUIDs may be empty and are not counted
// (the scene instances that use them are).
//
// Every type the content names must be registered before (the modules' RegisterXxxTypes).
#pragma once

#include <string>
#include <vector>

namespace Engine {

// True when no error was found; errors are appended to `errors`.
bool ValidateContent(const std::string& root, std::vector<std::string>& errors);

} // namespace Engine
