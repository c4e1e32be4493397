// SPDX-License-Identifier: MIT
// A real freeglut window under the test X server, with the program's own
// callbacks, plus helpers to observe frames, pixels and standard output.
#pragma once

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
// What the back buffer holds now, drawn by whoever drew it.
Frame readFrame();

// Standard output written while `action` runs.
std::string captureStdout(const std::function<void()>& action);

// Canvas coordinates of the centre of window pixel (x, y).
double canvasX(int x);
double canvasY(int y);
