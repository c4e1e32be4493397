// SPDX-License-Identifier: MIT
// The program's entry: answer --help and --version, or set up the window and
// run GLUT's event loop.
#include <GL/glut.h>

#include <cstdio>
#include <cstring>

#include "kopelin.h"

static const char USAGE[] =
    "Usage: kopelin [X options]\n"
    "       kopelin --help | --version\n"
    "\n"
    "A small drawing program: drag out points, lines, ellipses, rectangles,\n"
    "polygons and freehand lines on a white canvas. The drawing lives in\n"
    "memory only.\n"
    "\n"
    "X options, for freeglut:\n"
    "  -display DISPLAY   the X server to use\n"
    "  -iconic            open the window iconified\n"
    "  -direct            insist on direct rendering\n"
    "  -indirect          use indirect rendering\n"
    "  -gldebug           check for OpenGL errors and report them\n"
    "  -sync              talk to the X server synchronously\n"
    "The window always opens 800x640 at (10, 10).\n"
    "\n"
    "Mouse and keys:\n"
    "  left button        on the canvas: press, drag and release to draw;\n"
    "                     on the tool panel: Clear, Undo, colour, kind,\n"
    "                     fill, width or pattern\n"
    "  middle button      on the tool panel: the same as the left button\n"
    "  right button       the menu: kinds, smoothing, fill, Undo, Quit\n"
    "  c                  fix a polygon's vertex during a drag\n"
    "  q, Escape          quit; with the menu open, Escape closes the menu\n"
    "\n"
    "The manual: man kopelin\n";

static const char VERSION[] = "kopelin " KOPELIN_VERSION "\n";

// What the first argument asks to be printed instead of opening a window.
static const struct {
    const char* option;
    const char* text;
} INFORMATION[] = {{"--help", USAGE}, {"--version", VERSION}};

int main(int argc, char** argv) {
    for (const auto& info : INFORMATION) {
        if (argc > 1 && std::strcmp(argv[1], info.option) == 0) {
            // Output that could not be written is a failure, as for any command.
            return std::fputs(info.text, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
        }
    }
    startKopelin(&argc, argv);
    glutMainLoop();
    return 0;
}
