// SPDX-License-Identifier: MIT
// A scripted session of the real program under valgrind's memcheck, driven
// through the X server: valgrind ends the program with status 42 if it saw
// an error that the suppressions (GL driver, X libraries, freeglut) do not cover.
#include <gtest/gtest.h>

#include "user.h"

namespace {

TEST(Valgrind, ASessionOfEveryKindStyleAndCommandIsClean) {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    for (int kind = 1; kind <= 6; kind++) {
        chooseStyle(app, kind, kind == 6 ? 0 : kind, kind, kind, kind % 2);
        std::vector<At> path;
        for (int i = 0; i <= 3; i++) path.push_back({150 + 100 * kind + 8 * i, 300 + 12 * i});
        drawThrough(app, path, kind == 5);
    }
    app.click(1, 400, 500);  // a click that the release test takes back
    chooseFromMenu(app, SHAPES, 2);
    chooseFromMenu(app, FILLOUTLINE, 0);
    app.drag(300, 100, 360, 140);
    chooseFromMenu(app, SMOOTH, 1);
    chooseFromMenu(app, SMOOTH, 0);
    chooseFromMenu(app, MENUUNDO);
    chooseFromMenu(app, BLANK);

    // A drag that loses its item to Undo and Clear, and its canvas to a resize.
    choose(app, kindCell(6));
    app.moveTo(500, 100);
    app.press(1);
    app.moveTo(520, 120);
    app.moveTo(UNDO.x, UNDO.y);
    app.press(2);
    app.release(2);
    app.moveTo(CLEAR.x, CLEAR.y);
    app.press(2);
    app.release(2);
    app.moveTo(560, 150);
    app.type("c");
    app.resize(90, 300);
    app.moveTo(50, 50);
    app.resize(800, 640);
    app.release(1);
    for (int wheel : {4, 5}) app.click(wheel, CLEAR.x, CLEAR.y);
    choose(app, UNDO);
    app.type("q");
    EXPECT_EQ(app.waitExit(60000), 0) << "42 is valgrind's status for an error: its report is above";
    const std::string out = app.output();
    EXPECT_EQ(out.rfind("h: 640, w: 800", 0), 0u);
    size_t cs = 0;
    for (size_t at = out.find("c press\n"); at != std::string::npos; at = out.find("c press\n", at + 1)) cs++;
    EXPECT_EQ(cs, 3u) << "the session's three c keys (two Polygon vertices and one in a drag) all arrived: " << out;
}

}  // namespace
