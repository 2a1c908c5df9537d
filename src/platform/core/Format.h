// Composite formatting with the placeholders the game's texts use: "{0}", "{1}", with the
// format specifiers F<n> (fixed decimals), D<n> (zero-padded integer) and N<n> (grouped).
// Floats without a specifier print in their shortest round-trip form (12.5, 0.1, 3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct FormatArg {
    enum class Kind { Int, Float, Text } kind;
    long long i = 0;
    double f = 0;
    std::string s;
    bool isSingle = false; // a float (shortest form of the float, not of the double)

    FormatArg(int v) : kind(Kind::Int), i(v) {}
    FormatArg(long v) : kind(Kind::Int), i(v) {}
    FormatArg(long long v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned long v) : kind(Kind::Int), i(static_cast<long long>(v)) {}
    FormatArg(bool v) : kind(Kind::Text), s(v ? "True" : "False") {}
    FormatArg(float v) : kind(Kind::Float), f(v), isSingle(true) {}
    FormatArg(double v) : kind(Kind::Float), f(v) {}
    FormatArg(const char* v) : kind(Kind::Text), s(v ? v : "") {}
    FormatArg(std::string v) : kind(Kind::Text), s(std::move(v)) {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
};

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view pattern, A&&... args) {
    return FormatArgs(pattern, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

// Shortest text that reads back as the same float ("0.1", "12.5", "3").
std::string FloatToString(float v);
std::string DoubleToString(double v);

} // namespace Engine
