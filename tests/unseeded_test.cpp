// SPDX-License-Identifier: MIT
// The random colour in a process of its own, whose generator nothing has
// touched: its first draws are the sequence an unseeded generator gives,
// the same in every run (the one srand(1) starts).
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.h"
#include "kopelin.h"

namespace {

using Render = DrawingTest;

TEST_F(Render, TheRandomColourComesFromAnUnseededGenerator) {
    // Only the process's first round starts from an untouched generator;
    // a repeat (--gtest_repeat, GTEST_REPEAT) continues its sequence.
    static int round = 0;
    if (round++ > 0) GTEST_SKIP() << "the generator is no longer untouched: only the first round checks it";
    addItem(4, {200, 200, 300, 300}, 0, 1, 0, true);
    Frame f = renderFrame();
    srand(1);
    int blue = rand() % 256, green = rand() % 256, red = rand() % 256;
    EXPECT_PIXEL(f, 250, 250, (Rgb{red, green, blue}));
}

}  // namespace
