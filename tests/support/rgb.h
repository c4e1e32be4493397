// SPDX-License-Identifier: MIT
// Colours as the tests compare them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::string describe(const Rgb& c);
inline void PrintTo(const Rgb& c, std::ostream* os) { *os << describe(c); }

// Counts the pixels of the rectangle x0..x1, y0..y1 that `wrong` finds fault
// with (it says how, or ""), and names the first: "" where there is none.
std::string mismatches(int x0, int y0, int x1, int y1, const std::function<std::string(int x, int y)>& wrong);
// Where a rectangle of an RGB picture (rows from the top, w pixels wide) is
// not all `expected`, or where two such pictures differ: "" or as mismatches() says.
std::string notAll(const std::vector<uint8_t>& rgb, int w, Rgb expected, int x0, int y0, int x1, int y1);
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0, int y0, int x1,
                        int y1);

constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb PANELBLUE = {217, 217, 255};

// Saves w x h pixels, RGB rows from the top, as a PNG; false, with a line on
// standard error, if it cannot.
bool savePicture(const std::string& pngPath, int w, int h, const std::vector<uint8_t>& rgbTopDown);
// Where a test keeps the pictures it saves: `name` in a folder "pictures"
// beside the test program, in the build tree.
std::string picturePath(const std::string& name);
// A template for mkstemp or mkdtemp, "NAME-XXXXXX", in TMPDIR, where the
// wrapper that runs the test has its own folder, or else in /tmp.
std::string tempTemplate(const std::string& name);
