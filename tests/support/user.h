// SPDX-License-Identifier: MIT
// What a user does with the panel and the menu, through the X server.
#pragma once

#include <string>
#include <vector>

#include "xsession.h"

// Centres of the panel's cells, in window pixels.
struct At {
    int x, y;
};
constexpr At CLEAR{40, 20}, UNDO{40, 60}, RND{20, 200}, FILL{20, 391}, OUT{70, 391};
At colourCell(int index);
At kindCell(int kind);
At widthCell(int w);
At patternCell(int p);

void choose(XSession& app, At cell);
// Presses the left button at the first point, moves through the others and
// releases at the last; with `fixVertices`, types c at every point between,
// as a Polygon is drawn.
void drawThrough(XSession& app, const std::vector<At>& path, bool fixVertices = false);
void chooseStyle(XSession& app, int kind, int colour, int width, int pattern, bool filled);
// Drags a Line from `from` to `to` with the style in hand (the Line tool must
// be in hand) and waits until `colour` shows halfway: then the program has
// drawn a frame after every event sent before it, so that what is missing
// from that frame really is missing. False if it never showed.
bool drawMarker(XSession& app, At from, At to, Rgb colour);

enum MainEntry { SHAPES, SMOOTH, FILLOUTLINE, MENUUNDO, BLANK, QUIT };
// Where a menu opened by a right click at `at` shows an entry of its own
// (subentry -1), or an entry of the submenu that entry opens: its corner is
// at the pointer, its entries are 25 pixels apart, and a submenu opens
// beside its entry, level with it, 120 pixels to the right.
At menuEntry(At at, int entry, int subentry = -1);
constexpr At MENUAT{400, 200};  // where the stories open the menu
// Opens the menu at `at` and chooses an entry, or an entry of its submenu,
// each level once its window shows it drawn and the entry lit, and waits
// until the menu has gone; every wait as much longer as the program is
// slower (KOPELIN_PATIENCE). False, with a line on standard error saying
// what it waited for, where it gave up.
bool chooseFromMenu(XSession& app, int entry, int subentry = -1, At at = MENUAT);

// Opens the menu at MENUAT and chooses an entry of its own, watching the
// menu's own window, as on Xwayland, whose root window shows nothing.
void chooseInMenuWindow(XSession& app, int entry);

// Resizes the window and waits until it has the size; says whether it has.
bool resizeTo(XSession& app, int w, int h);
// Covers the window with another, then takes that away; says whether the
// cover was seen.
bool coverAndUncover(XSession& app);
// Iconifies the window as a window manager does, or unmaps it by hand where
// none manages it; and shows it again. Each waits until it is done, and
// says whether it was.
bool iconify(XSession& app);
bool restore(XSession& app);
bool iconifyAndRestore(XSession& app);

// Something a person does to the window; `act` does it and waits until the
// X server, and the window manager where one manages the window, has done it.
struct WindowAction {
    const char* what;
    bool needsWindowManager;  // only a window manager can do it (maximise)
    // False where the desktop did not do it: the story then fails.
    bool (*act)(XSession& app);
};
extern const std::vector<WindowAction> WINDOWACTIONS;
// Does each action as the first thing after start-up, to a program of its
// own, and expects the window to show then what it shows after a redraw:
// all of them where a window manager manages the window, the rest where
// none does, or only those named in `only`. What is wrong fails the running test.
void expectFirstActionsRedrawn(bool windowManager, const std::vector<std::string>& only = {});
// The window's picture once it has stayed the same for half a second (or
// as much longer as the program is slower).
std::vector<uint8_t> settledPicture(XSession& app);
// "" where the window, once its picture stays the same, shows what it shows
// after a redraw; else where the two differ.
std::string unlikeARedraw(XSession& app);

// On a Wayland desktop's Xwayland: a Line dragged across the canvas must
// show where the pointer went, and the right button's menu must open and
// take it away with its Undo. What is wrong fails the running test.
void dragAndUndoThroughXwayland(XSession& app);
