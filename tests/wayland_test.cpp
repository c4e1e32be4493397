// SPDX-License-Identifier: MIT
// The program on a Wayland desktop: an X client of Xwayland under sway,
// which tiles its window to the size of the screen. Xwayland's root window
// shows nothing, so the window's own pixels are read, as xwd -id reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "expected.h"
#include "stories.h"
#include "user.h"
#include "xsession.h"

namespace {

// sway's events, a line each, of the windows it made of the X window `w`.
std::vector<std::string> swayMade(Window w) {
    std::vector<std::string> made;
    std::ifstream events(env("KOPELIN_SWAY_EVENTS"));
    const std::string window = "\"window\": " + std::to_string(w) + ",";
    for (std::string line; std::getline(events, line);)
        if (line.find("\"change\": \"new\"") != std::string::npos && line.find(window) != std::string::npos)
            made.push_back(line);
    return made;
}

TEST(Wayland, UnderSwayTheTiledWindowShowsTheProgramAndTakesItsInput) {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared on sway's Xwayland";
    // sway makes a window of the X window once, from the start named.
    std::vector<std::string> made;
    ASSERT_TRUE(app.waitFor([&] { return !(made = swayMade(app.window())).empty(); }, 3000))
        << "sway made no window of the program's X window";
    EXPECT_NE(made.front().find("\"class\": \"Kopelin\""), std::string::npos)
        << "sway's first sight of the window: " << made.front();
    EXPECT_EQ(app.title(), "OpenGL - Kopelin v1.0");
    EXPECT_EQ(app.xprop("WM_CLASS"), "WM_CLASS(STRING) = \"kopelin\", \"Kopelin\"\n");

    // sway tiles the window; the program draws its picture at that size.
    int x, y, w = 800, h = 640;
    app.waitFor(
        [&] {
            app.geometry(&x, &y, &w, &h);
            return w != 800 || h != 640;
        },
        3000, "sway to size the window");
    EXPECT_EQ(unlikeARedraw(app), "") << "the window at the size sway gave it, against the same window redrawn";
    ASSERT_GT(h, 540) << "a screen too low for the probes below";
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(w - 1, h - 1) == WHITE; }))
        << "the canvas's far corner at the tiled size shows " << describe(app.pixel(w - 1, h - 1));
    const std::vector<uint8_t> frame = app.pixels();
    EXPECT_EQ(notAll(frame, w, WHITE, 94, 0, w - 1, h - 1), "") << "the canvas at " << w << " x " << h;
    EXPECT_EQ(notAll(frame, w, BLACK, 93, 0, 93, h - 1), "") << "the panel's right frame line";
    EXPECT_EQ(app.pixel(50, 530), PANELBLUE) << "the panel below its cells";
    EXPECT_EQ(app.pixel(12, 103), RED) << "the panel's first colour swatch";

    dragAndUndoThroughXwayland(app);
    EXPECT_EQ(swayMade(app.window()).size(), 1u) << "sway made more than one window of the program's X window";

    app.type("q");
    EXPECT_EQ(app.waitExit(), 0) << "q";
    // Its output, written at the end, says it saw the tiled size.
    const std::string size = "h: " + std::to_string(h) + ", w: " + std::to_string(w);
    EXPECT_EQ(app.output(), "h: 640, w: 800" + size) << "standard output";
}

TEST(Wayland, KeysWithTheMenuOpenLeaveTheDrawingAndEscapeClosesIt) { expectKeysWithAMenuOpenToLeaveTheDrawing(); }

// sway tiles the other program's window beside the program's, and has no
// iconified windows.
TEST(Wayland, TheMenuClosesOnAClickElsewhere) { expectTheMenuToCloseWhenItShould(false); }

}  // namespace
