// SPDX-License-Identifier: MIT
// The tool panel's rows and cells, shared by its picture and its hit test.
#pragma once

// Cells of a row: `count` cells of `width` pixels, the first starting at
// x = firstX, one every `pitch` pixels. A row with no cells takes any x.
struct PanelCells {
    int firstX;
    int width;
    int pitch;
    int count;
};

// A row spans the window rows from the previous row's `bottom` down to
// its own `bottom` - 1, counted from the top edge. Its separator line in
// the picture lies at `bottom` + 1. Cell k chooses firstValue + k * valueStep.
struct PanelRow {
    int bottom;
    PanelCells cells;
    void (*choose)(int value);
    int firstValue;
    int valueStep;
};

extern const PanelRow panelRows[];
extern const int panelRowCount;

// The rows of the 4 x 4 colour grid.
constexpr int COLORROWFIRST = 2;
constexpr int COLORROWCOUNT = 4;
// The line width and line pattern rows.
constexpr int WIDTHROW = 11;
constexpr int PATTERNROW = 12;

// x of the centre line of a cell
inline int cellCentre(const PanelCells& c, int k) { return c.firstX + k * c.pitch + c.width / 2; }
