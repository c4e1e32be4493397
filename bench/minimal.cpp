// SPDX-License-Identifier: MIT
// The least a GLUT program can do in the program's place: open the same
// window and draw one white frame. The start-up benchmark's yardstick.
#include <GL/glut.h>

#include <cstdlib>

static void display() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void keyboard(unsigned char key, int, int) {
    if (key == 'q') exit(0);
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(800, 640);
    glutInitWindowPosition(10, 10);
    glutCreateWindow("OpenGL - Kopelin v1.0");
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutMainLoop();
    return 0;
}
