// SPDX-License-Identifier: MIT
// The tool panel's rows and cells: the one table that both its picture and
// its hit test read, checked by the compiler where it can be.
#pragma once

// What a press in a row does with the cell it lands in.
enum class PanelCommand { Clear, Undo, Colour, Kind, FillOrOutline, Width, Pattern };

// Cells of a row: `count` cells of `cellWidth` pixels, the first starting
// at x = firstX, one every `pitch` pixels. A row with no cells takes any x.
struct PanelCells {
    int firstX;
    int cellWidth;
    int pitch;
    int count;
};

// A row spans the window rows from the previous row's `bottom` down to its
// own `bottom` - 1, counted from the top edge; the picture draws the line
// below it at `bottom` + 1. Cell k of a Colour, Kind, Width or Pattern row
// chooses firstValue + k; in the FillOrOutline row the left cell is FILL.
struct PanelRow {
    int bottom;
    PanelCells cells;
    PanelCommand command;
    int firstValue;
};

inline constexpr PanelCells ANYX = {0, 0, 0, 0};
inline constexpr PanelCells COLOURCELLS = {1, 22, 23, 4};
inline constexpr PanelCells LEFTHALF = {1, 45, 46, 1};
inline constexpr PanelCells HALVES = {1, 45, 46, 2};
inline constexpr PanelCells SAMPLECELLS = {2, 7, 10, 9};

enum PanelRowIndex {
    CLEARROW,
    UNDOROW,
    COLOURROW1,  // the first of the four rows of the colour grid
    COLOURROW4 = COLOURROW1 + 3,
    RNDROW,
    POINTLINEROW,
    CIRCLESQUAREROW,
    POLYGONPOINTLINEROW,
    FILLOUTROW,
    WIDTHROW,
    PATTERNROW,
    PANELROWCOUNT
};

inline constexpr PanelRow panelRows[PANELROWCOUNT] = {
    {46, ANYX, PanelCommand::Clear, 0},
    {92, ANYX, PanelCommand::Undo, 0},
    {115, COLOURCELLS, PanelCommand::Colour, 1},    // colours 1..4
    {138, COLOURCELLS, PanelCommand::Colour, 5},    // colours 5..8
    {161, COLOURCELLS, PanelCommand::Colour, 9},    // colours 9..12
    {184, COLOURCELLS, PanelCommand::Colour, 13},   // colours 13..16
    {230, LEFTHALF, PanelCommand::Colour, 0},       // RND
    {276, HALVES, PanelCommand::Kind, 1},           // Point, Line
    {322, HALVES, PanelCommand::Kind, 3},           // Circle, Square
    {368, HALVES, PanelCommand::Kind, 5},           // Polygon, Point Line
    {414, HALVES, PanelCommand::FillOrOutline, 0},  // FILL, OUT
    {460, SAMPLECELLS, PanelCommand::Width, 1},     // widths 1..9
    {506, SAMPLECELLS, PanelCommand::Pattern, 0},   // patterns 0..8
};

// The line below a row, in rows down from the top edge.
constexpr int separatorOf(int row) { return panelRows[row].bottom + 1; }
// x of the centre line of cell k.
constexpr int cellCentre(const PanelCells& c, int k) { return c.firstX + k * c.pitch + c.cellWidth / 2; }

// Every row is 46 pixels tall but those of the colour grid, 23; and every
// row's cells lie inside the frame, clear of its lines at x 1 and 93.
constexpr bool rowsAreWellFormed() {
    for (int row = 0; row < PANELROWCOUNT; row++) {
        const PanelRow& r = panelRows[row];
        const int rowHeight = r.bottom - (row == 0 ? 0 : panelRows[row - 1].bottom);
        if (rowHeight != (row >= COLOURROW1 && row <= COLOURROW4 ? 23 : 46)) return false;
        const PanelCells& c = r.cells;
        if (c.count > 0 && (c.firstX < 1 || c.firstX + (c.count - 1) * c.pitch + c.cellWidth > 92)) return false;
    }
    return true;
}
static_assert(rowsAreWellFormed(), "a panel row of the wrong height, or with cells outside the frame");
static_assert(panelRows[PATTERNROW].bottom == 506, "the cells span the top 506 pixel rows");
static_assert(COLOURCELLS.firstX + COLOURCELLS.count * COLOURCELLS.pitch == 93, "the colour grid spans the panel");
