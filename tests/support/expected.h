// SPDX-License-Identifier: MIT
// The drawing styles as a user must see them, written out here rather than
// taken from the program, so that a wrong entry there shows.
#pragma once

#include "rgb.h"

// Colour index 1..16; index 0, the random colour, has no fixed value.
constexpr Rgb COLOURS[17] = {
    {-1, -1, -1},   {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},
    {0, 255, 255},  {192, 128, 0},   {128, 192, 0},   {128, 0, 192},   {0, 192, 128},   {192, 0, 192},
    {241, 143, 56}, {249, 213, 136}, {128, 255, 128}, {128, 128, 255}, {255, 255, 255},
};
constexpr Rgb RED = COLOURS[1], GREEN = COLOURS[2], BLUE = COLOURS[3], YELLOW = COLOURS[4], MAGENTA = COLOURS[5],
              CYAN = COLOURS[6];

// Line pattern index 0..8: bit 0 is the first pixel along the line.
constexpr unsigned PATTERNS[9] = {0xFFFF, 0x0036, 0x0005, 0x3039, 0x0018, 0x5732, 0x0045, 0xFFB0, 0x0001};
