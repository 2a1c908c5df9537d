/*
 * Fills numbered placeholders in a pattern from a list of tagged arguments. FormatArgs scans the
 * pattern once from left to right, copies plain text and splits each placeholder into an index and
 * an optional specifier. Apply renders the chosen argument by its kind, with Grouped adding the
 * thousands separators and the two number functions giving the shortest form. No state is kept
 * between calls.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Engine {

// NaN and the infinities are spelled out here because to_chars would write "nan" and "inf". It
// adds no terminator either, so the string ends at the returned pointer. Very large values come
// out in exponent form: 1e20f gives "1e+20".
std::string FloatToString(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string DoubleToString(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {
std::string Grouped(long long whole) {
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Counted from the right, a comma goes in before the 4th, 7th, ... digit: 1234567 becomes
        // "1,234,567".
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    if (whole < 0) out.insert(out.begin(), '-');
    return out;
}

std::string Apply(const FormatArg& a, std::string_view spec) {
    if (spec.empty()) {
        switch (a.kind) {
        case FormatArg::Kind::Int: return std::to_string(a.i);
        case FormatArg::Kind::Float: return a.isSingle ? FloatToString(static_cast<float>(a.f)) : DoubleToString(a.f);
        case FormatArg::Kind::Text: return a.s;
        }
    }
    char kind = static_cast<char>(spec[0] & ~0x20); // upper case
    // -1 means that the specifier has no number; F and N then use two decimals and D a width of
    // one.
    int digits = -1;
    if (spec.size() > 1) {
        digits = 0;
        for (char c : spec.substr(1)) digits = digits * 10 + (c - '0');
    }
    double value = a.kind == FormatArg::Kind::Int ? static_cast<double>(a.i) : a.f;
    char buf[128];
    switch (kind) {
    case 'F': {
        if (a.kind == FormatArg::Kind::Text) return a.s;
        int d = digits < 0 ? 2 : digits;
        // Round half away from zero like the original runtime's fixed-point formatting.
        double scale = std::pow(10.0, d);
        // Rounding first settles ties that printf would send to the even digit: 0.125 with F2
        // gives 0.13, not 0.12.
        double r = std::round(value * scale) / scale;
        std::snprintf(buf, sizeof buf, "%.*f", d, r);
        std::string s = buf;
        // -0.001 with F2 prints as "-0.00"; the sign goes when only zeros follow it.
        if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
        return s;
    }
    case 'D': {
        if (a.kind != FormatArg::Kind::Int) return a.kind == FormatArg::Kind::Text ? a.s : DoubleToString(value);
        std::snprintf(buf, sizeof buf, "%0*lld", digits < 0 ? 1 : digits, a.i);
        return buf;
    }
    case 'N': {
        if (a.kind == FormatArg::Kind::Text) return a.s;
        int d = digits < 0 ? 2 : digits;
        double scale = std::pow(10.0, d);
        double r = std::round(value * scale) / scale;
        long long whole = static_cast<long long>(std::trunc(r));
        std::string s = Grouped(whole);
        if (d > 0) {
            // The fraction prints with a leading zero that is cut off: 1234.5 with N2 joins
            // "1,234" and ".50".
            std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(r - static_cast<double>(whole)));
            s += std::string(buf).substr(1);
        }
        return s;
    }
    // An unknown letter formats as if no specifier were given; the empty one returns above, so
    // this recurses once.
    default: return Apply(a, {});
    }
}
} // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) {
                out += pattern.substr(i);
                break;
            }
            std::string_view inner = pattern.substr(i + 1, close - i - 1);
            std::string_view spec;
            size_t colon = inner.find(':');
            if (colon != std::string_view::npos) {
                spec = inner.substr(colon + 1);
                inner = inner.substr(0, colon);
            }
            int index = 0;
            bool ok = !inner.empty();
            for (char d : inner) {
                if (d < '0' || d > '9') ok = false;
                index = index * 10 + (d - '0');
            }
            if (ok && index < static_cast<int>(args.size()))
                out += Apply(args[index], spec);
            else
                out += pattern.substr(i, close - i + 1); // unknown placeholder stays visible
            // The loop's own increment steps past the brace. Inserted text is not scanned again,
            // so braces inside an argument stay literal.
            i = close;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Engine
