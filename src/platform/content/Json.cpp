/*
 * Runs a record's field function against a visitor that writes JSON text, or against one that
 * loads from a parsed document. Loading parses and checks the whole text before the first field is
 * touched.
 */
#include "platform/content/Json.h"

#include "platform/content/detail/JsonTextWriter.h"
#include "platform/content/detail/JsonVisitors.h"

#include <nlohmann/json.hpp>

namespace Engine::Json {

void FieldsToText(const FieldsFunction& fields, int indent, std::string& out) {
    out.clear();
    ContentDetail::JsonTextVisitor visitor(out, indent);
    fields(visitor);
    // Called after the last field to complete the text in `out`.
    visitor.Finish();
}

std::string FieldsToText(const FieldsFunction& fields, int indent) {
    std::string out;
    FieldsToText(fields, indent, out);
    return out;
}

bool FieldsFromText(std::string_view text, const FieldsFunction& fields, std::string* error) {
    ContentDetail::SourceText source("", std::string(text));
    std::string first;
    // Later problems are dropped here, but the context still counts them for the result.
    auto sink = [&first](const std::string& line) {
        if (first.empty()) first = line;
    };
    ContentDetail::Json doc;
    if (!ContentDetail::ParseJson(source, doc, sink)) {
        if (error) *error = first;
        return false;
    }
    if (!doc.is_object()) {
        if (error) *error = source.Format(ContentDetail::JsonPath{}, "expected a JSON object");
        return false;
    }
    ContentDetail::LoadContext context;
    context.source = &source;
    context.errors = sink;
    {
        ContentDetail::JsonLoadVisitor visitor(doc, {}, context);
        fields(visitor);
    }
    // The fields that did load keep their new values even though the result is false.
    if (context.errorCount > 0) {
        if (error) *error = first;
        return false;
    }
    return true;
}

} // namespace Engine::Json
