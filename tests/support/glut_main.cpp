// SPDX-License-Identifier: MIT
// Test entry: one real window for the whole test program.
#include <gtest/gtest.h>

#include "harness.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    openTestWindow(&argc, argv);
    return RUN_ALL_TESTS();
}
