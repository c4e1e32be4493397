// SPDX-License-Identifier: MIT
// The window's name and icon on Windows: freeglut gives its window class the
// icon resource GLUT_ICON, which kopelin.rc builds into the program, and the
// task bar takes both from there. Nothing is left to do at run time.
#include "kopelin.h"

void identifyWindow() {}
