// The program as a process: its window, its first output line, its keys.
#include <gtest/gtest.h>

#include "xsession.h"

namespace {

// Each test runs the program in its own XSession, sends it keys and waits for its exit status
// before comparing what it printed.
TEST(Program, OpensItsWindowAndReportsItsSize) {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "no window titled \"OpenGL - Kopelin v1.0\" appeared";
    EXPECT_EQ(app.title(), "OpenGL - Kopelin v1.0");
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(app.pixel(400, 300), WHITE) << "the canvas";
    EXPECT_EQ(app.pixel(50, 600), PANELBLUE) << "the panel";
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0);
    // Searching backwards from position 0 can match only at the start, so any output after the
    // size still passes.
    EXPECT_EQ(app.output().rfind("h: 640, w: 800", 0), 0u) << "output was: " << app.output();
}

TEST(Program, QAndEscapeQuitButUpperCaseQDoesNot) {
    for (const char* key : {"q", "Escape"}) {
        XSession app;
        ASSERT_TRUE(app.hasWindow());
        app.type("Q");
        // The text this key prints shows that the program was still running after Q.
        app.type("c");
        app.settle();
        app.type(key);
        EXPECT_EQ(app.waitExit(), 0) << key;
        EXPECT_EQ(app.output(), "h: 640, w: 800c press\n") << "after Q, c and " << key;
    }
}

}  // namespace
