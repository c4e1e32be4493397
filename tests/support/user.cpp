// SPDX-License-Identifier: MIT
#include "user.h"

At colourCell(int index) { return {23 * ((index - 1) % 4) + 12, 103 + 23 * ((index - 1) / 4)}; }
At kindCell(int kind) { return {kind % 2 ? 20 : 70, 253 + 46 * ((kind - 1) / 2)}; }
At widthCell(int w) { return {10 * (w - 1) + 5, 437}; }
At patternCell(int p) { return {10 * p + 5, 483}; }

void choose(XSession& app, At cell) { app.click(1, cell.x, cell.y); }

void drawThrough(XSession& app, const std::vector<At>& path, bool fixVertices) {
    app.moveTo(path.front().x, path.front().y);
    app.press(1);
    for (size_t i = 1; i < path.size(); i++) {
        app.moveTo(path[i].x, path[i].y);
        if (fixVertices && i + 1 < path.size()) app.type("c");
    }
    app.release(1);
}

void chooseStyle(XSession& app, int kind, int colour, int width, int pattern, bool filled) {
    choose(app, kindCell(kind));
    choose(app, colourCell(colour));
    choose(app, widthCell(width));
    choose(app, patternCell(pattern));
    choose(app, filled ? FILL : OUT);
}

bool drawMarker(XSession& app, At from, At to, Rgb colour) {
    app.drag(from.x, from.y, to.x, to.y);
    const int x = (from.x + to.x) / 2, y = (from.y + to.y) / 2;
    return app.waitFor([&] { return app.pixel(x, y) == colour; }, 3000, "the marker Line");
}

// A right click opens the menu with its corner at the pointer, entries 25
// pixels apart; a submenu opens beside its entry, level with it. A right
// click on an entry chooses it.
void chooseFromMenu(XSession& app, int entry, int subentry, int atX, int atY) {
    // Each level of the menu is a window of its own: wait for it to show
    // before the pointer goes on, or the motion lands on the window below.
    auto waitForChange = [&](int x, int y) {
        Rgb before = app.screenPixel(x, y);
        return [&app, x, y, before] {
            app.waitFor([&] { return app.screenPixel(x, y) != before; }, 3000, "a level of the menu to open");
        };
    };
    auto mainShown = waitForChange(atX + 20, atY + 12);
    app.click(3, atX, atY);
    mainShown();
    int y = atY + 12 + 25 * entry;
    auto subShown = waitForChange(atX + 125, y + 25);  // its first entry is lit, as white as the canvas
    app.moveTo(atX + 20, y);
    if (subentry >= 0) {
        subShown();
        app.moveTo(atX + 120, y);
        app.settle(100);
        app.moveTo(atX + 125, y + 25 * subentry);
    }
    app.settle(100);
    app.press(3);
    app.release(3);
    app.settle();
}
