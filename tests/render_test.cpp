// SPDX-License-Identifier: MIT
// The canvas as pixels: items drawn by a real GL and read back.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"
#include "kopelin.h"

namespace {

using Render = DrawingTest;

TEST_F(Render, AnEmptyDrawingIsAWhiteCanvas) {
    Frame f = renderFrame();
    EXPECT_EQ(notAll(f, WHITE, PANELWIDTH, 0, f.w - 1, f.h - 1), "") << "the empty canvas";
}

TEST_F(Render, EachKindLiesWhereItsCoordinatesPutIt) {
    gOutlineSmooth = false;
    addItem(1, {150, 100, 300, 300}, 1, 5);       // Point: a 5 x 5 dot at its first point
    addItem(2, {200, 200, 400, 200});             // Line
    Item& circle = addItem(3, {500, 150, 0, 0});  // Circle, radii 60 x 40 pixels
    circle.coords[2] = 60.0 / 706, circle.coords[3] = 40.0 / 640;
    addItem(4, {600, 300, 700, 400});                 // Square, outlined
    addItem(4, {600, 450, 700, 550}, 1, 1, 0, true);  // Square, filled
    addItem(5, {150, 400, 250, 400, 250, 500});       // Polygon: open strip
    addItem(6, {300, 450, 400, 450, 400, 550});       // Point Line
    Frame f = renderFrame();
    f.savePng(picturePath("kinds.png"));
    const struct {
        const char* what;
        int x, y;
        Rgb expected;
    } probes[] = {
        {"Point centre", 150, 100, RED},
        {"Point corner", 148, 98, RED},
        {"beside the Point", 153, 100, WHITE},
        {"Point's second point is not drawn", 300, 300, WHITE},
        {"Line middle", 300, 200, RED},
        {"above the Line", 300, 198, WHITE},
        {"Circle rightmost vertex", 560, 150, RED},
        {"Circle top", 500, 110, RED},
        {"outlined Circle inside", 500, 150, WHITE},
        {"outlined Square edge", 650, 300, RED},
        {"outlined Square side", 700, 350, RED},
        {"outlined Square inside", 650, 350, WHITE},
        {"filled Square inside", 650, 500, RED},
        {"Polygon first edge", 200, 400, RED},
        {"Polygon second edge", 250, 450, RED},
        {"Polygon is not closed", 200, 450, WHITE},
        {"Point Line first segment", 350, 450, RED},
        {"Point Line second segment", 400, 500, RED},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_PIXEL(f, p.x, p.y, p.expected);
    }
}

TEST_F(Render, FilledCirclesAreFullAndOutlinedOnesHollow) {
    for (bool filled : {false, true}) {
        itemCt = 0;
        Item& c = addItem(3, {400, 300, 0, 0}, 3, 1, 0, filled);
        c.coords[2] = 100.0 / 706, c.coords[3] = 50.0 / 640;
        Frame f = renderFrame();
        EXPECT_PIXEL(f, 400, 300, (filled ? BLUE : WHITE));
        EXPECT_PIXEL(f, 480, 300, (filled ? BLUE : WHITE));
        EXPECT_PIXEL(f, 400, 252, (filled ? BLUE : WHITE));
        EXPECT_PIXEL(f, 520, 300, WHITE);
    }
}

TEST_F(Render, ColourIndicesGiveTheirExactColours) {
    addItem(4, {100, 100, 790, 630}, 3, 1, 0, true);  // blue under the swatches
    for (int i = 1; i <= 16; i++) addItem(4, {100 + 40 * i, 200, 130 + 40 * i, 230}, i, 1, 0, true);
    Frame f = renderFrame();
    for (int i = 1; i <= 16; i++) {
        SCOPED_TRACE(i);
        EXPECT_PIXEL(f, 115 + 40 * i, 215, COLOURS[i]);
    }
}

TEST_F(Render, TheRandomColourTakesNewDrawsEveryFrame) {
    addItem(4, {200, 200, 300, 300}, 0, 1, 0, true);
    addItem(4, {400, 200, 500, 300}, 0, 1, 0, true);
    srand(2024);
    std::vector<int> draws;
    for (int i = 0; i < 12; i++) draws.push_back(rand() % 256);
    srand(2024);
    Frame first = renderFrame();
    Frame second = renderFrame();
    // Each item draws blue, then green, then red; earlier items first.
    EXPECT_PIXEL(first, 250, 250, (Rgb{draws[2], draws[1], draws[0]}));
    EXPECT_PIXEL(first, 450, 250, (Rgb{draws[5], draws[4], draws[3]}));
    EXPECT_PIXEL(second, 250, 250, (Rgb{draws[8], draws[7], draws[6]}));
    EXPECT_PIXEL(second, 450, 250, (Rgb{draws[11], draws[10], draws[9]}));
}

TEST_F(Render, PatternsPutOnAndOffPixelsAlongALine) {
    gOutlineSmooth = false;
    for (int p = 0; p <= 8; p++) addItem(2, {150, 100 + 20 * p, 500, 100 + 20 * p}, 1, 1, p);
    Frame f = renderFrame();
    for (int p = 0; p <= 8; p++) {
        std::string expected, observed;
        for (int i = 0; i < 48; i++) {
            expected += (PATTERNS[p] >> (i % 16)) & 1 ? 'x' : '.';
            Rgb c = f.at(150 + i, 100 + 20 * p);
            observed += c == RED ? 'x' : c == WHITE ? '.' : '?';
        }
        EXPECT_EQ(observed, expected) << "pattern " << p << " from window pixel (150, " << 100 + 20 * p << ")";
    }
}

// Items that reach beyond the canvas are drawn up to its edge. What a wide
// line or point (and, on some of Mesa's paths, a polygon) leaves outside
// the canvas's viewport is the GL's to decide; the panel, drawn after the
// items over its whole strip, shows as it does over an empty drawing.
TEST_F(Render, GeometryOffTheCanvasEndsAtItsEdgeUnderThePanel) {
    const Frame empty = renderFrame();
    gOutlineSmooth = false;
    Item& line = addItem(2, {0, 0, 0, 0}, 1, 9);
    line.coords[0] = -0.5, line.coords[1] = 0.5, line.coords[2] = 0.5, line.coords[3] = 0.5;
    Item& tall = addItem(4, {0, 0, 0, 0}, 3, 1, 0, true);
    tall.coords[0] = -0.2, tall.coords[1] = 0.1, tall.coords[2] = 0.1, tall.coords[3] = 0.2;
    const Frame items = renderFrame(false), f = renderFrame();
    EXPECT_PIXEL(items, 94, 320, RED);
    EXPECT_PIXEL(items, 94, 550, BLUE);
    EXPECT_PIXEL(f, 94, 320, RED);
    EXPECT_PIXEL(f, 94, 550, BLUE);
    EXPECT_EQ(differences(f, empty, 0, 0, PANELWIDTH - 1, f.h - 1), "") << "the panel over items beyond the canvas";
}

TEST_F(Render, StyleFunctionsSetGlState) {
    auto pattern = [] {
        GLint p = 0;
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &p);
        return p;
    };
    glChangeStripes(3);
    EXPECT_EQ(pattern(), 0x3039);
    glDisableStripes();
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    glChangeStripes(0);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE)) << "stippling is on even for the solid pattern";
    EXPECT_EQ(pattern(), 0xFFFF);
    glChangeStripes(7);
    for (int bad : {9, -1, 1000}) {
        glDisableStripes();
        glChangeStripes(bad);
        EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE)) << bad;
        EXPECT_EQ(pattern(), 0xFFB0) << "index " << bad << " keeps the last pattern";
    }
    glDisableStripes();

    auto colour = [] {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        return Rgb{static_cast<int>(c[0] * 255 + 0.5f), static_cast<int>(c[1] * 255 + 0.5f),
                   static_cast<int>(c[2] * 255 + 0.5f)};
    };
    glChangeColor(12);
    EXPECT_EQ(colour(), COLOURS[12]);
    for (int bad : {17, -1, 255}) {
        glChangeColor(bad);
        EXPECT_EQ(colour(), COLOURS[12]) << "index " << bad << " keeps the colour";
    }
}

// Each item keeps the width and pattern it was started with, whatever the
// settings say when it is drawn.
TEST_F(Render, ItemsAreDrawnInTheirOwnStoredStyle) {
    gOutlineSmooth = false;
    gCurrentColor = 3, gLineWidth = 9, gLineStripe = 5, gFilled = true;
    addItem(2, {150, 100, 500, 100});                  // red, 1 pixel, solid
    addItem(6, {150, 200, 300, 200, 500, 200}, 1, 5);  // red, 5 pixels, solid
    addItem(4, {600, 100, 700, 200});                  // an outlined Square
    Frame f = renderFrame();
    EXPECT_PIXEL(f, 300, 100, RED);
    EXPECT_PIXEL(f, 300, 99, WHITE);
    EXPECT_PIXEL(f, 300, 101, WHITE);
    for (int x = 150; x < 500; x += 7) EXPECT_PIXEL(f, x, 100, RED);  // no pattern
    EXPECT_PIXEL(f, 400, 198, RED);
    EXPECT_PIXEL(f, 400, 202, RED);
    EXPECT_PIXEL(f, 400, 203, WHITE);
    EXPECT_PIXEL(f, 650, 150, WHITE);  // not filled
}

// Pattern 1 (.xx.xx..........) along one row: a Polygon's runs on through
// its corners, a Point Line's starts afresh at each of its points.
TEST_F(Render, PolygonPatternsRunOnAndPointLinePatternsRestart) {
    gOutlineSmooth = false;
    const std::vector<int> points = {150, 300, 160, 300, 171, 300, 205, 300};
    addItem(5, points, 1, 1, 1);
    Item& pointLine = addItem(6, points, 1, 1, 1);
    for (int i = 1; i < 8; i += 2) pointLine.coords[i] = canvasY(400);
    Frame f = renderFrame();
    auto along = [&](int y) {
        std::string s;
        for (int x = 150; x < 205; x++) s += f.at(x, y) == RED ? 'x' : f.at(x, y) == WHITE ? '.' : '?';
        return s;
    };
    auto expected = [](std::vector<int> starts) {
        std::string s;
        for (int x = 150; x < 205; x++) {
            int start = 150;
            for (int at : starts) start = x >= at ? at : start;
            s += (0x0036 >> ((x - start) % 16)) & 1 ? 'x' : '.';
        }
        return s;
    };
    EXPECT_EQ(along(300), expected({150})) << "the Polygon along window row 300";
    EXPECT_EQ(along(400), expected({150, 160, 171})) << "the Point Line along window row 400";
}

// The outline of an ellipse, pixel for pixel, against its 22 vertices
// computed here and drawn straight through the GL.
TEST_F(Render, AnEllipseIsTheLoopOfItsTwentyTwoVertices) {
    gOutlineSmooth = false;
    Item& e = addItem(3, {420, 330, 0, 0});
    e.coords[2] = 250.0 / 706, e.coords[3] = 230.0 / 640;
    Frame program = renderFrame(false);
    itemCt = 0;
    Frame reference = renderFrame(false, [&] {
        glColor3ub(255, 0, 0);
        glLineWidth(1);
        glDisable(GL_LINE_STIPPLE);
        glBegin(GL_LINE_LOOP);
        for (int j = 0; j < 22; j++) {
            float a = static_cast<float>(j * 6.2831853071796 / 22);
            glVertex2f(static_cast<float>(e.coords[0] + e.coords[2] * std::cos(a)),
                       static_cast<float>(e.coords[1] + e.coords[3] * std::sin(a)));
        }
        glEnd();
    });
    int red = 0;
    for (int y = 0; y < 640; y++)
        for (int x = 0; x < 800; x++) red += reference.at(x, y) == RED;
    EXPECT_GT(red, 1000);
    EXPECT_EQ(differences(program, reference, 0, 0, 799, 639), "")
        << "the ellipse (first) against the loop of its 22 vertices (second)";
}

// Smoothing as GL state, where pixels cannot tell: Mesa's software renderer
// draws the same smoothed lines whatever the hint.
TEST_F(Render, SmoothingAndItsHintFollowTheSetting) {
    auto hint = [] {
        GLint h = 0;
        glGetIntegerv(GL_LINE_SMOOTH_HINT, &h);
        return h;
    };
    addItem(2, {150, 100, 700, 500});
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glDisable(GL_LINE_SMOOTH);
    renderFrame(false);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH)) << "smoothing on";
    EXPECT_EQ(hint(), GL_NICEST);
    gOutlineSmooth = false;
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glEnable(GL_LINE_SMOOTH);
    renderFrame(false);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH)) << "smoothing off";
    EXPECT_EQ(hint(), GL_FASTEST) << "smoothing off leaves the hint alone";
}

}  // namespace
