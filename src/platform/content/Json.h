// JSON text of plain records (save records, settings): one member per field in field order,
// written indented; strings are never null ("" for an empty string). Reading matches members by
// name: missing members keep the record's values (its construction defaults for a new record),
// unknown members are ignored. Formats of values are those of content files (Fields.h types).
//
//     std::string text = Engine::Json::ToText(App::gameSaveData);
//     GameSaveData data;
//     std::string error;
//     if (!Engine::Json::FromText(text, data, &error)) Log::Error(error);
#pragma once

#include "platform/core/Fields.h"

#include <functional>
#include <string>
#include <string_view>

namespace Engine::Json {

using FieldsFunction = std::function<void(FieldVisitor&)>;

// Text of the fields that `fields` visits; indent < 0 writes one compact line. Written in one
// pass (no document tree), the same bytes as the JSON library's dump of those members.
std::string FieldsToText(const FieldsFunction& fields, int indent = 2);
// The same into `out` (cleared first), which keeps its capacity between calls.
void FieldsToText(const FieldsFunction& fields, int indent, std::string& out);
// Loads the members of a JSON object into the fields. False when the text is not a JSON object
// (nothing is loaded then; also when it nests deeper than MAX_JSON_DEPTH) or a member has the
// wrong type (that member keeps its value, the others load); `error` receives
// "line:column: what" for the first problem, never a quote of the text.
bool FieldsFromText(std::string_view text, const FieldsFunction& fields, std::string* error = nullptr);

template <HasFields T>
std::string ToText(const T& record, int indent = 2) {
    // Saving only reads the fields; Fields is not const because the same function loads.
    T& r = const_cast<T&>(record);
    return FieldsToText([&r](FieldVisitor& f) { r.Fields(f); }, indent);
}

template <HasFields T>
void ToText(const T& record, int indent, std::string& out) {
    T& r = const_cast<T&>(record);
    FieldsToText([&r](FieldVisitor& f) { r.Fields(f); }, indent, out);
}

template <HasFields T>
bool FromText(std::string_view text, T& record, std::string* error = nullptr) {
    return FieldsFromText(text, [&record](FieldVisitor& f) { record.Fields(f); }, error);
}

} // namespace Engine::Json
