#include "user.h"

At colourCell(int index) { return {23 * ((index - 1) % 4) + 12, 103 + 23 * ((index - 1) / 4)}; }
At kindCell(int kind) { return {kind % 2 ? 20 : 70, 253 + 46 * ((kind - 1) / 2)}; }
At widthCell(int w) { return {10 * (w - 1) + 5, 437}; }
At patternCell(int p) { return {10 * p + 5, 483}; }

void choose(XSession& app, At cell) { app.click(1, cell.x, cell.y); }

void chooseStyle(XSession& app, int kind, int colour, int width, int pattern, bool filled) {
    choose(app, kindCell(kind));
    choose(app, colourCell(colour));
    choose(app, widthCell(width));
    choose(app, patternCell(pattern));
    choose(app, filled ? FILL : OUT);
}

// A right click opens the menu with its corner at the pointer, entries 25
// pixels apart; a submenu opens beside its entry, level with it. A right
// click on an entry chooses it.
void chooseFromMenu(XSession& app, int entry, int subentry, int atX, int atY) {
    app.click(3, atX, atY);
    int y = atY + 12 + 25 * entry;
    app.moveTo(atX + 20, y);
    app.settle(100);
    if (subentry >= 0) {
        app.moveTo(atX + 120, y);
        app.settle(100);
        app.moveTo(atX + 125, y + 25 * subentry);
        app.settle(100);
    }
    app.press(3);
    app.release(3);
    app.settle();
}
