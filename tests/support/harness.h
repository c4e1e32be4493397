// SPDX-License-Identifier: MIT
// A real freeglut window under the test X server, with the program's own
// callbacks, plus helpers to observe frames, pixels and standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rgb.h"

// Opens the program's window (once per process) and waits for its first reshape.
void openTestWindow(int* argc, char** argv);

// Empty store, default settings, no drag, window at 800 x 640.
void resetDrawing();

// Handles pending window events; returns how many frames were drawn.
int pumpEvents();
// Runs `action`, then the event loop once; returns the frames it drew.
int framesAfter(const std::function<void()>& action);

// Resizes the real window and waits until the program has seen it.
void resizeWindow(int w, int h);

// Every test starts and ends with an empty drawing, default settings and
// the window at 800 x 640.
class DrawingTest : public testing::Test {
   protected:
    void SetUp() override { resetDrawing(); }
    void TearDown() override { resetDrawing(); }
};

// The frame the program would show now, read back from the GL's back buffer.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;         // rows bottom-up, as GL reads them
    Rgb at(int x, int y) const;       // window pixels: origin top-left, y down
    Rgb atPanel(int x, int y) const;  // panel units: origin bottom-left, y up
    bool savePng(const std::string& path) const;
};
// Without the panel, the canvas's items alone on white, so that what the
// panel would cover shows; `extra` draws after them in canvas coordinates.
Frame renderFrame(bool withPanel = true, const std::function<void()>& extra = nullptr);
// What the back buffer holds now, drawn by whoever drew it. A GL error
// raised while it was drawn fails the test.
Frame readFrame();

// Where a rectangle of a frame, window pixels x0..x1 and y0..y1, is not all
// `expected`: "" if it is, else how many pixels differ and the first of them.
std::string notAll(const Frame& f, Rgb expected, int x0, int y0, int x1, int y1);
// Where two frames differ in that rectangle, the same way.
std::string differences(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1);

#define EXPECT_PIXEL(frame, x, y, expected)                                                              \
    EXPECT_EQ((frame).at(x, y), expected) << "at window pixel (" << (x) << ", " << (y) << "): expected " \
                                          << describe(expected) << ", observed " << describe((frame).at(x, y))
#define EXPECT_PANEL_PIXEL(frame, x, y, expected)                                                 \
    EXPECT_EQ((frame).atPanel(x, y), expected)                                                    \
        << "at panel pixel (" << (x) << ", " << (y) << "), height " << (frame).h << ": expected " \
        << describe(expected) << ", observed " << describe((frame).atPanel(x, y))

// Standard output written while `action` runs.
std::string captureStdout(const std::function<void()>& action);

// Canvas coordinates of the centre of window pixel (x, y).
double canvasX(int x);
double canvasY(int y);

// Adds an item to the store whose points lie on the centres of the window
// pixels given as x, y pairs.
struct Item;
Item& addItem(int type, const std::vector<int>& pixels, int color = 1, int lineWidth = 1, int stripe = 0,
              bool filled = false);

// Makes the drawing n short red Lines, so that frames of it draw real items.
void fillStore(int n);

// "" where two records hold the same item, field by field, else the first
// field that differs.
std::string itemDifference(const Item& a, const Item& b);
