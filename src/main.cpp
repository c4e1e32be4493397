// SPDX-License-Identifier: MIT
// The program's entry: set up the window, then run GLUT's event loop.
#include "kopelin.h"

#include <GL/glut.h>

int main(int argc, char** argv) {
    startKopelin(&argc, argv);
    glutMainLoop();
    return 0;
}
