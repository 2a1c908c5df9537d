#include "platform/content/detail/SourceText.h"

#include <cstdint>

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

std::string JoinPath(const JsonPath& path) {
    std::string key;
    for (const auto& segment : path) {
        key += '\x1f'; // cannot occur in member names of valid content
        key += segment;
    }
    return key;
}

SourceText::SourceText(std::string name, std::string t) : displayName(std::move(name)), text(std::move(t)) {}

namespace {

// Scanner over text that the JSON parser has already accepted: it records where each value
// (and each member's key) starts.
class PositionScanner {
public:
    PositionScanner(const std::string& t, std::unordered_map<std::string, std::size_t>& out) : text(t), offsets(out) {}

    void Run() {
        Skip();
        std::string key;
        Value(key);
    }

private:
    void Skip() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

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
                if (cp >= 0xD800 && cp < 0xDC00 && pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == 'u') {
                    pos += 2;
                    std::uint32_t low = Hex4();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: out += e; break;
            }
        }
        ++pos; // closing quote
        return out;
    }

    void Value(std::string& path) {
        Skip();
        if (pos >= text.size()) return;
        char c = text[pos];
        if (c == '{') {
            ++pos;
            Skip();
            if (pos < text.size() && text[pos] == '}') {
                ++pos;
                return;
            }
            while (pos < text.size()) {
                Skip();
                std::size_t keyAt = pos;
                std::string key = String();
                std::size_t mark = path.size();
                path += '\x1f';
                path += key;
                offsets.emplace(path, keyAt);
                Skip();
                ++pos; // ':'
                Skip();
                Value(path);
                path.resize(mark);
                Skip();
                if (pos < text.size() && text[pos] == ',') {
                    ++pos;
                    continue;
                }
                ++pos; // '}'
                return;
            }
        } else if (c == '[') {
            ++pos;
            Skip();
            if (pos < text.size() && text[pos] == ']') {
                ++pos;
                return;
            }
            for (std::size_t index = 0; pos < text.size(); ++index) {
                Skip();
                std::size_t mark = path.size();
                path += '\x1f';
                path += std::to_string(index);
                offsets.emplace(path, pos);
                Value(path);
                path.resize(mark);
                Skip();
                if (pos < text.size() && text[pos] == ',') {
                    ++pos;
                    continue;
                }
                ++pos; // ']'
                return;
            }
        } else if (c == '"') {
            String();
        } else {
            while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']' && text[pos] != ' ' &&
                   text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\t')
                ++pos;
        }
    }

    const std::string& text;
    std::unordered_map<std::string, std::size_t>& offsets;
    std::size_t pos = 0;
};

} // namespace

void SourceText::Index() const {
    if (indexed) return;
    indexed = true;
    offsets.emplace(std::string(), 0);
    PositionScanner(text, offsets).Run();
}

LineColumn SourceText::PositionOf(const JsonPath& path) const {
    if (text.empty()) return {};
    Index();
    JsonPath p = path;
    while (true) {
        auto it = offsets.find(JoinPath(p));
        if (it != offsets.end()) {
            // The document itself starts at its first non-blank character.
            std::size_t at = it->second;
            if (p.empty())
                while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
                    ++at;
            return LineColumnOf(text, at);
        }
        if (p.empty()) return {};
        p.pop_back();
    }
}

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
