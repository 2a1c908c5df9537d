// Internal to the content module: the text of one content file and the positions of its
// values, so that every error can say "file:line:column: what". Positions are found lazily
// (a second scan of the text, iterative, so no nesting can exhaust the stack) the first time an
// error needs one; files without errors pay nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::ContentDetail {

// Path of a value inside a document: member names and array indices as text.
using JsonPath = std::vector<std::string>;

// Receives finished error lines ("content/x.json:3:5: field "a": expected a number").
using ErrorSink = std::function<void(const std::string&)>;

struct LineColumn {
    int line = 0;   // 1-based; 0 when unknown
    int column = 0; // 1-based, in bytes
};

// 1-based line and column of a byte offset (0-based) of `text`.
LineColumn LineColumnOf(std::string_view text, std::size_t offset);

class SourceText {
public:
    SourceText() = default;
    SourceText(std::string displayName, std::string text);

    const std::string& DisplayName() const { return displayName; }
    const std::string& Text() const { return text; }

    // Position of the value at `path` (of a member: where its key starts). Walks up to the
    // closest known ancestor when the exact value does not exist (a missing member).
    LineColumn PositionOf(const JsonPath& path) const;
    // "name:line:column: message" (or "name: message" without a position).
    std::string Format(const JsonPath& path, std::string_view message) const;
    std::string Format(LineColumn at, std::string_view message) const;

    // Where each value starts, by its parent's node and its own segment: memory grows with the
    // size of the text, not with the depth of its nesting.
    struct Node {
        std::uint32_t id;
        std::size_t offset;
    };

private:
    void Index() const;

    std::string displayName;
    std::string text;
    mutable bool indexed = false;
    mutable std::unordered_map<std::string, Node> children; // parent id (4 bytes) + segment → node
};

} // namespace Engine::ContentDetail
