// Colours as the tests compare them.
#pragma once

#include <ostream>
#include <string>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::string describe(const Rgb& c);
inline void PrintTo(const Rgb& c, std::ostream* os) { *os << describe(c); }

constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb PANELBLUE = {217, 217, 255};
