// SPDX-License-Identifier: MIT
// The tool panel's commands: a press on the panel chooses a setting, clears
// the drawing or takes back its newest item.
#include "panel.h"

#include <GL/glut.h>

#include "kopelin.h"

// The cell of a row that x falls in, or -1 for none.
static int cellAt(const PanelCells& c, int x) {
    if (c.count == 0) return 0;
    int offset = x - c.firstX;
    if (offset < 0 || offset / c.pitch >= c.count || offset % c.pitch >= c.cellWidth) return -1;
    return offset / c.pitch;
}

static void carryOut(const PanelRow& row, int cell) {
    const int value = row.firstValue + cell;
    switch (row.command) {
        case PanelCommand::Clear:
            itemCt = 0;
            glutPostRedisplay();
            break;
        case PanelCommand::Undo:
            undoItem();
            break;
        case PanelCommand::Colour:
            gCurrentColor = value;
            break;
        case PanelCommand::Kind:
            gCurrentObject = value;
            break;
        case PanelCommand::FillOrOutline:
            gFilled = cell == 0;
            break;
        case PanelCommand::Width:
            gLineWidth = value;
            break;
        case PanelCommand::Pattern:
            gLineStripe = value;
            break;
    }
}

void handleMenuMouse(int x, int y) {
    int fromTop = height - y;
    for (const PanelRow& row : panelRows) {
        if (fromTop >= row.bottom) continue;
        int cell = cellAt(row.cells, x);
        if (cell >= 0) carryOut(row, cell);
        return;
    }
}
