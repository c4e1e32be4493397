// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include "expected.h"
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

At menuEntry(At at, int entry, int subentry) {
    const At own = {at.x + 20, at.y + 12 + 25 * entry};
    return subentry < 0 ? own : At{at.x + 125, own.y + 25 * subentry};
}

// A right click on an entry chooses it.
void chooseFromMenu(XSession& app, int entry, int subentry, At at) {
    // Each level of the menu is a window of its own: wait for it to show
    // before the pointer goes on, or the motion lands on the window below.
    auto waitForChange = [&](At p) {
        Rgb before = app.screenPixel(p.x, p.y);
        return [&app, p, before] {
            app.waitFor([&] { return app.screenPixel(p.x, p.y) != before; }, 3000, "a level of the menu to open");
        };
    };
    auto mainShown = waitForChange(menuEntry(at, 0));
    app.click(3, at.x, at.y);
    mainShown();
    const At own = menuEntry(at, entry);
    auto subShown = waitForChange(menuEntry(at, entry, 1));  // its first entry is lit, as white as the canvas
    app.moveTo(own.x, own.y);
    if (subentry >= 0) {
        subShown();
        app.moveTo(menuEntry(at, entry, 0).x - 5, own.y);
        app.settle(100);
        const At sub = menuEntry(at, entry, subentry);
        app.moveTo(sub.x, sub.y);
    }
    app.settle(100);
    app.press(3);
    app.release(3);
    app.settle();
}

void dragAndUndoThroughXwayland(XSession& app) {
    // Xwayland 24.1 (Debian 13), built with libei, drops the first button
    // press and release that XTest hands it in a session; a person's buttons
    // come through the compositor's seat instead. A click below the panel's
    // cells, which chooses nothing, takes that loss.
    app.click(2, 50, 530);
    app.drag(300, 100, 600, 100);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(450, 100) == RED; }))
        << "the Line dragged through XTest; at (450, 100): " << describe(app.pixel(450, 100));
    EXPECT_EQ(app.pixel(450, 97), WHITE) << "the Line is not where the pointer went";
    // The menu is a window of its own; Xwayland shows no root window to read
    // it from. Undo is chosen once the menu has lit it under the pointer.
    const std::vector<Window> before = unmanagedWindows(app.display());
    app.click(3, MENUAT.x, MENUAT.y);
    Window menu = 0;
    EXPECT_TRUE(app.waitFor([&] { return (menu = newMenuWindow(app.display(), before)) != 0; }))
        << "no menu opened on the right button";
    const At undo = menuEntry(MENUAT, MENUUNDO), inMenu = {4, undo.y - MENUAT.y};  // beside its label
    const Rgb unlit = windowPixel(app.display(), menu, inMenu.x, inMenu.y);
    app.moveTo(undo.x, undo.y);
    app.waitFor([&] { return windowPixel(app.display(), menu, inMenu.x, inMenu.y) != unlit; }, 3000,
                "the menu to light Undo");
    app.press(3);
    app.release(3);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(450, 100) == WHITE; })) << "the menu's Undo";
}
