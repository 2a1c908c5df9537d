#include "platform/core/JsonNesting.h"

namespace Engine {

std::size_t FindTooDeepNesting(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > limit) return i;
            break;
        case ']':
        case '}':
            // Unbalanced closers are the parser's to report; they never make the text deeper.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return std::string_view::npos;
}

} // namespace Engine
