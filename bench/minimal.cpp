// SPDX-License-Identifier: MIT
// The least a GLUT program can do in the program's place: open the same
// window and draw one white frame. Built as same_picture, it draws instead
// the program's first frame, replaying the GL calls recorded in the file
// its argument names. The start-up benchmark's two yardsticks.
#include <GL/glut.h>

#include <cstdlib>

#ifdef KOPELIN_REPLAY
#include "gl_trace.h"
static const char* recording = nullptr;
#endif

static void display() {
#ifdef KOPELIN_REPLAY
    replayFile(recording);
#else
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
#endif
    glutSwapBuffers();
}

static void keyboard(unsigned char key, int, int) {
    if (key == 'q') exit(0);
}

int main(int argc, char** argv) {
#ifdef KOPELIN_REPLAY
    if (argc != 2) return 2;
    recording = argv[1];
    argc = 1;
#endif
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
