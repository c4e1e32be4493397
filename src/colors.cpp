// SPDX-License-Identifier: MIT
// Colour indices to GL colours.
#include <GL/glut.h>

#include <cstdlib>

#include "kopelin.h"

// Index 0 is the random colour; it has no fixed entry.
static const GLubyte colorTable[17][3] = {
    {0, 0, 0},      {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},
    {0, 255, 255},  {192, 128, 0},   {128, 192, 0},   {128, 0, 192},   {0, 192, 128},   {192, 0, 192},
    {241, 143, 56}, {249, 213, 136}, {128, 255, 128}, {128, 128, 255}, {255, 255, 255},
};

void glChangeColor(int index) {
    if (index < 0 || index > 16) return;
    if (index == 0) {
        // Drawn blue first, then green, then red.
        GLubyte blue = static_cast<GLubyte>(rand() % 256);
        GLubyte green = static_cast<GLubyte>(rand() % 256);
        GLubyte red = static_cast<GLubyte>(rand() % 256);
        glColor3ub(red, green, blue);
        return;
    }
    glColor3ub(colorTable[index][0], colorTable[index][1], colorTable[index][2]);
}
