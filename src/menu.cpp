// SPDX-License-Identifier: MIT
// The context menu on the right button.
#include <GL/glut.h>

#include <cstdlib>

#include "kopelin.h"

// A menu entry: a leaf with its value, or a submenu of `count` entries. The
// counts come from the arrays themselves, through submenu().
struct MenuEntry {
    const char* label;
    int value;
    const MenuEntry* submenu;
    int count;
};

constexpr MenuEntry leaf(const char* label, int value) { return {label, value, nullptr, 0}; }

template <int N>
constexpr MenuEntry submenu(const char* label, const MenuEntry (&entries)[N]) {
    return {label, 0, entries, N};
}

static constexpr MenuEntry shapesMenu[] = {
    leaf("Point", 1), leaf("Line", 2), leaf("Circle", 3), leaf("Square", 4), leaf("Polygon", 5), leaf("Point Line", 6),
};
static constexpr MenuEntry smoothMenu[] = {leaf("Enable", 10), leaf("Disable", 11)};
static constexpr MenuEntry fillMenu[] = {leaf("Yes", 12), leaf("No", 13)};
static constexpr MenuEntry mainMenu[] = {
    submenu("Shapes", shapesMenu),
    submenu("Smooth", smoothMenu),
    submenu("Fill/Outline", fillMenu),
    leaf("Undo", 14),
    leaf("", -1),
    leaf("Quit", 15),
};

// buildMenu keeps the ids of a menu's submenus on the stack.
constexpr int MAXENTRIES = 8;

constexpr bool fitsOnTheStack(const MenuEntry* entries, int count) {
    if (count > MAXENTRIES) return false;
    for (int i = 0; i < count; i++)
        if (entries[i].submenu && !fitsOnTheStack(entries[i].submenu, entries[i].count)) return false;
    return true;
}
static_assert(fitsOnTheStack(mainMenu, sizeof mainMenu / sizeof mainMenu[0]),
              "a menu with more than MAXENTRIES entries");

// Builds a menu from the leaves up: GLUT adds entries to the menu created
// last, so every submenu has to exist before its parent is created.
static int buildMenu(const MenuEntry* entries, int count) {
    int submenuIds[MAXENTRIES] = {};
    for (int i = 0; i < count; i++)
        if (entries[i].submenu) submenuIds[i] = buildMenu(entries[i].submenu, entries[i].count);
    int id = glutCreateMenu(MenuHandler);
    for (int i = 0; i < count; i++) {
        if (entries[i].submenu)
            glutAddSubMenu(entries[i].label, submenuIds[i]);
        else
            glutAddMenuEntry(entries[i].label, entries[i].value);
    }
    return id;
}

// Whether a menu is open: a key then belongs to the menu, and a click
// anywhere outside it closes it.
static bool gMenuShown = false;

bool menuShown() { return gMenuShown; }

static void menuStatus(int status, int, int) {
    gMenuShown = status == GLUT_MENU_IN_USE;
    holdInputForMenu(gMenuShown);
    contextRebound();
}

void InitMenu() {
    buildMenu(mainMenu, sizeof mainMenu / sizeof mainMenu[0]);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    glutMenuStatusFunc(menuStatus);
    contextRebound();  // building the menus bound the window's context again
}

void MenuHandler(int value) {
    if (value >= 1 && value <= 6) {
        gCurrentObject = value;
    } else if (value == 10 || value == 11) {
        gOutlineSmooth = value == 10;
        glutPostRedisplay();
    } else if (value == 12 || value == 13) {
        gFilled = value == 12;
    } else if (value == 14) {
        undoItem();
    } else if (value == 15) {
        exit(0);
    }
}
