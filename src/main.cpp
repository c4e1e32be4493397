// SPDX-License-Identifier: MIT
// The program's entry: set up the window, then run GLUT's event loop.
#include <GL/glut.h>

#include "kopelin.h"

int main(int argc, char** argv) {
    startKopelin(&argc, argv);
    glutMainLoop();
    return 0;
}
