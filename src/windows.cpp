// SPDX-License-Identifier: MIT
// The window on Windows. Its name and icon: freeglut gives its window class
// the icon resource GLUT_ICON, which kopelin.rc builds into the program, and
// the task bar takes both from there. Its menus: freeglut closes an open one
// when the window loses the focus, as a click on another program does.
#include <windows.h>

#include "kopelin.h"

void identifyWindow() {}

void holdInputForMenu(bool) {}

// A press far outside every menu, which freeglut answers by closing the
// open one; the window keeps the keyboard while a menu is open.
void closeMenus() {
    const short outside = -30000;
    if (HWND window = GetFocus())
        PostMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(outside), static_cast<WORD>(outside)));
}

bool sizeLearntAtSwap() { return false; }
