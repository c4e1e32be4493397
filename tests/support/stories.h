// SPDX-License-Identifier: MIT
// Stories a person lives with the menu open, and with the window at any
// moment, told the same way on every desktop. What is wrong fails the
// running test.
#pragma once

#include <string>
#include <vector>

#include "user.h"

// Opens the menu at MENUAT without choosing, and with `submenu` its Shapes
// submenu too; `before` gets the windows like menus that were shown before.
// False, failing the test, where a level did not open.
bool openMenu(XSession& app, bool submenu, std::vector<Window>* before);
// Whether the menus opened since `before` are all gone, within a deadline.
bool menusGone(XSession& app, const std::vector<Window>& before);

// Each story starts a program of its own.

// Keys typed with the menu open, and with a submenu open too: q, c and x
// neither end the program nor reach the drawing, Escape closes the menu,
// and the drawing is then pixel for pixel what it was; after it, the keys
// act as before (q quits, with status 0).
void expectKeysWithAMenuOpenToLeaveTheDrawing();

// A menu left open is closed by a click on another program's window, by a
// click on the desktop and, where the desktop iconifies windows, by the
// window being iconified; no entry acts after that.
void expectTheMenuToCloseWhenItShould(bool canIconify = true);

// Sequences of actions in one program, a menu among them, each ending in
// the picture a redraw gives: all of them where a window manager manages the
// window, the rest where none does, or only those named in `only`.
void expectSequencesRedrawn(bool windowManager, const std::vector<std::string>& only = {});
