// SPDX-License-Identifier: MIT
// Line pattern indices to GL line stipples.
#include <GL/glut.h>

#include "kopelin.h"

// One bit per pixel along the line, bit 0 first; index 0 is solid.
static const GLushort stripePatterns[9] = {
    0xFFFF, 0x0036, 0x0005, 0x3039, 0x0018, 0x5732, 0x0045, 0xFFB0, 0x0001,
};

void glChangeStripes(int index) {
    // An unknown index keeps the pattern set last, but stippling is on
    // after every call all the same.
    if (index >= 0 && index <= 8) glLineStipple(1, stripePatterns[index]);
    glEnable(GL_LINE_STIPPLE);
}

void glDisableStripes() { glDisable(GL_LINE_STIPPLE); }
