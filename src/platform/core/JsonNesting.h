// How deep a JSON text nests its arrays and objects, checked before any parser sees it: the
// parsers, copies and dumps of JSON trees recurse once per level, so a file of a few hundred
// kilobytes of "[" would otherwise exhaust the stack. No file the game reads comes close to
// the limit (content nests about 16 levels).
#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

inline constexpr int MAX_JSON_DEPTH = 256;

// Byte offset of the bracket that opens a level deeper than `limit` (brackets inside strings
// do not count); npos when the text stays within it. One pass, no allocation.
std::size_t FindTooDeepNesting(std::string_view text, int limit = MAX_JSON_DEPTH);

} // namespace Engine
