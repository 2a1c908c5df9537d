/*
 * Turns the path of a value in a JSON document into a line and column and puts them in front of an
 * error message. The first PositionOf call runs PositionScanner over the whole text, filling a
 * table from parent id and segment to id and byte offset. PositionOf then follows the path through
 * that table one segment at a time, and LineColumnOf counts the offset it reaches into a line and
 * column. The table is filled inside const calls without a lock, so calls on one object must not
 * overlap between threads.
 */
#include "platform/content/detail/SourceText.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::ContentDetail {

LineColumn LineColumnOf(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    LineColumn lc{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            lc.line++;
            lc.column = 1;
        } else {
            lc.column++;
        }
    }
    return lc;
}

SourceText::SourceText(std::string name, std::string t) : displayName(std::move(name)), text(std::move(t)) {}

namespace {

// The id takes a fixed number of raw bytes, so two different pairs can't make the same key: parent
// 1 with "23" and parent 12 with "3" stay apart.
std::string ChildKey(std::uint32_t parent, std::string_view segment) {
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key += segment;
    return key;
}

// Scanner over text that the JSON parser has already accepted: it records where each value
// (and each member's key) starts. An explicit stack instead of recursion; on any other text it
// still ends (every step consumes a character or closes a level).
class PositionScanner {
public:
    using Table = std::unordered_map<std::string, SourceText::Node>;
    PositionScanner(const std::string& t, Table& out) : text(t), children(out) {}

    // Node 0 is the document. For {"a":[5]} the brace opens a level, the key at offset 1 becomes
    // node 1, its bracket opens a second level, and the 5 at offset 6 becomes node 2, stored under
    // node 1 as "0". The two closing brackets then pop both levels.
    void Run() {
        Skip();
        Value(0);
        while (!stack.empty() && pos < text.size()) {
            Skip();
            if (pos >= text.size()) break;
            Frame& f = stack.back();
            // Before its first element a container can only close or begin that element without a
            // comma; afterwards a comma or the closing bracket must come.
            if (f.first) {
                f.first = false;
                if (text[pos] == (f.isArray ? ']' : '}')) {
                    ++pos;
                    stack.pop_back();
                    continue;
                }
            } else if (text[pos] == ',') {
                ++pos;
                Skip();
            } else {
                ++pos; // the closing bracket
                stack.pop_back();
                continue;
            }
            std::uint32_t child;
            if (f.isArray) {
                child = Add(f.node, std::to_string(f.index++), pos);
            } else {
                std::size_t keyAt = pos;
                std::string key = String();
                child = Add(f.node, key, keyAt);
                Skip();
                ++pos; // ':'
                Skip();
            }
            Value(child); // may push a frame: `f` is not used after this
        }
    }

private:
    struct Frame {
        std::uint32_t node;
        bool isArray;
        bool first = true;
        std::size_t index = 0;
    };

    // Ids start at 1 because 0 stands for the document. For a repeated key, emplace keeps the
    // entry made first.
    std::uint32_t Add(std::uint32_t parent, const std::string& segment, std::size_t at) {
        std::uint32_t id = ++lastId;
        children.emplace(ChildKey(parent, segment), SourceText::Node{id, at});
        return id;
    }

    void Skip() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

    // One to four bytes, depending on the code point: 0xE9 takes the second branch and becomes C3
    // A9.
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Stops after four digits or at the end of the text, leaving `pos` behind what it read.
    std::uint32_t Hex4() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4 && pos < text.size(); ++i, ++pos) {
            char c = text[pos];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
        }
        return v;
    }

    // Expects `pos` on the opening quote and leaves it after the closing one. Escapes are decoded
    // because path segments hold plain member names: a key written with an escape must still
    // match.
    std::string String() {
        std::string out;
        ++pos; // opening quote
        while (pos < text.size() && text[pos] != '"') {
            char c = text[pos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= text.size()) break;
            char e = text[pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                std::uint32_t cp = Hex4();
                // Code points above 0xFFFF are written as two escapes. D83D and DE00 give 0x10000
                // + (0x3D << 10) + 0x200 = 0x1F600.
                if (cp >= 0xD800 && cp < 0xDC00 && pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == 'u') {
                    pos += 2;
                    std::uint32_t low = Hex4();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            // A quote, a backslash and a slash stand for themselves after the backslash.
            default: out += e; break;
            }
        }
        ++pos; // closing quote
        return out;
    }

    // Starts the value at `pos`: a container opens a level, a string or a scalar is skipped.
    void Value(std::uint32_t node) {
        Skip();
        if (pos >= text.size()) return;
        char c = text[pos];
        if (c == '{' || c == '[') {
            ++pos;
            stack.push_back(Frame{node, c == '['});
        } else if (c == '"') {
            // The result is dropped; the call only moves past the string, so that brackets and
            // commas inside it are not taken for structure.
            String();
        } else {
            // Stops on the delimiter without consuming it, since Run needs to see the comma or
            // closing bracket.
            while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']' && text[pos] != ' ' &&
                   text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\t')
                ++pos;
        }
    }

    const std::string& text;
    Table& children;
    std::vector<Frame> stack;
    std::uint32_t lastId = 0;
    std::size_t pos = 0;
};

} // namespace

void SourceText::Index() const {
    if (indexed) return;
    indexed = true;
    PositionScanner(text, children).Run();
}

LineColumn SourceText::PositionOf(const JsonPath& path) const {
    if (text.empty()) return {};
    Index();
    // Down the path while its values exist; a missing member points at its closest ancestor.
    std::uint32_t node = 0;
    std::size_t at = 0;
    for (const std::string& segment : path) {
        auto it = children.find(ChildKey(node, segment));
        if (it == children.end()) break;
        node = it->second.id;
        at = it->second.offset;
    }
    // The document itself starts at its first non-blank character.
    if (node == 0)
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    return LineColumnOf(text, at);
}

// Name "x.json" at 3:5 with "bad" gives "x.json:3:5: bad"; without a name it is "3:5: bad", and
// with neither name nor position just "bad".
std::string SourceText::Format(LineColumn at, std::string_view message) const {
    std::string out = displayName;
    if (at.line > 0) out += (out.empty() ? "" : ":") + std::to_string(at.line) + ":" + std::to_string(at.column);
    if (!out.empty()) out += ": ";
    out += message;
    return out;
}

std::string SourceText::Format(const JsonPath& path, std::string_view message) const {
    return Format(PositionOf(path), message);
}

} // namespace Engine::ContentDetail
