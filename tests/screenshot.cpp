// SPDX-License-Identifier: MIT
// Draws a small picture with every kind in several styles, through the same
// X input as the end-to-end tests, and saves the window as a PNG.
#include <cstdio>

#include "user.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: screenshot OUTPUT.png\n");
        return 2;
    }
    XSession app;
    if (!app.hasWindow()) {
        fprintf(stderr, "screenshot: the program's window did not appear\n");
        return 1;
    }
    chooseStyle(app, 4, 13, 1, 0, true);  // a pale filled Square as a backdrop
    app.drag(480, 330, 760, 600);
    chooseStyle(app, 3, 3, 3, 0, false);  // outlined blue ellipse
    app.drag(270, 160, 380, 230);
    chooseStyle(app, 3, 4, 1, 0, true);  // filled yellow ellipse
    app.drag(620, 150, 690, 220);
    chooseStyle(app, 4, 11, 5, 3, false);  // patterned purple Square
    app.drag(130, 320, 400, 580);
    chooseStyle(app, 2, 1, 4, 0, false);  // a thick red Line
    app.drag(130, 60, 760, 90);
    chooseStyle(app, 2, 10, 2, 5, false);  // a patterned green Line
    app.drag(130, 110, 760, 140);
    chooseStyle(app, 5, 9, 3, 0, false);  // a Polygon, vertex by vertex
    drawThrough(app, {{520, 560}, {560, 380}, {620, 520}, {690, 360}, {740, 560}}, true);
    chooseStyle(app, 6, 12, 3, 0, false);  // an orange freehand Point Line
    std::vector<At> zigzag = {{180, 520}};
    for (int i = 0; i <= 40; i++) zigzag.push_back({180 + 5 * i, 520 - (i % 10 < 5 ? i % 5 : 5 - i % 5) * 18});
    drawThrough(app, zigzag);
    for (int i = 0; i < 6; i++) {  // Points of 9 pixels in six colours
        chooseStyle(app, 1, 1 + i, 9, 0, false);
        app.click(1, 450 + 30 * i, 270);
    }
    app.settle(300);
    if (!app.screenshot(argv[1])) return 1;
    app.type("q");
    return app.waitExit() == 0 ? 0 : 1;
}
