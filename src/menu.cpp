// SPDX-License-Identifier: MIT
// The context menu on the right button.
#include <GL/glut.h>

#include <cstdlib>

#include "kopelin.h"

// A menu entry: a leaf with its value, or a submenu of `count` entries.
struct MenuEntry {
    const char* label;
    int value;
    const MenuEntry* submenu;
    int count;
};

static const MenuEntry shapesMenu[] = {
    {"Point", 1, nullptr, 0},  {"Line", 2, nullptr, 0},    {"Circle", 3, nullptr, 0},
    {"Square", 4, nullptr, 0}, {"Polygon", 5, nullptr, 0}, {"Point Line", 6, nullptr, 0},
};
static const MenuEntry smoothMenu[] = {{"Enable", 10, nullptr, 0}, {"Disable", 11, nullptr, 0}};
static const MenuEntry fillMenu[] = {{"Yes", 12, nullptr, 0}, {"No", 13, nullptr, 0}};
static const MenuEntry mainMenu[] = {
    {"Shapes", 0, shapesMenu, 6}, {"Smooth", 0, smoothMenu, 2}, {"Fill/Outline", 0, fillMenu, 2},
    {"Undo", 14, nullptr, 0},     {"", -1, nullptr, 0},         {"Quit", 15, nullptr, 0},
};

// Builds a menu from the leaves up: GLUT adds entries to the menu created
// last, so every submenu has to exist before its parent is created.
static int buildMenu(const MenuEntry* entries, int count) {
    int submenuIds[8] = {};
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

void InitMenu() {
    buildMenu(mainMenu, sizeof mainMenu / sizeof mainMenu[0]);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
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
