// SPDX-License-Identifier: MIT
// The tool panel: its picture read back from real frames, and its cells.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "expected.h"
#include "harness.h"
#include "kopelin.h"

namespace {

using Panel = DrawingTest;

bool isBlack(const Rgb& c) { return c == BLACK; }

// ---- the picture

TEST_F(Panel, LinesAndFrameHangFromTheTopAtEveryHeight) {
    // Rows of the horizontal lines at height 640, and so their depth below the top.
    const int rowsAt640[] = {639, 593, 547, 524, 501, 478, 455, 409, 363, 317, 271, 225, 179, 133};
    for (int h : {640, 400, 900}) {
        resizeWindow(800, h);
        Frame f = renderFrame();
        f.savePng(picturePath("panel-" + std::to_string(h) + ".png"));
        for (int row : rowsAt640) {
            // Keeps the distance from the top edge. Row 593 lies 47 below the top of a 640-pixel
            // window, so at height 400 it is expected at 353; row 225 would land at -15 there and
            // is skipped.
            int y = h - (640 - row);
            if (y < 0) continue;  // below the bottom edge at this height
            EXPECT_PANEL_PIXEL(f, 88, y, BLACK);
            // The topmost line fills the last row of the frame, so there is no pixel above it to
            // read.
            if (y + 1 < h) {
                EXPECT_NE(f.atPanel(88, y + 1), BLACK) << "above the line at " << y << ", height " << h;
            }
        }
        for (int y : {1, h / 2, h - 1}) {
            EXPECT_PANEL_PIXEL(f, 1, y, BLACK);
            EXPECT_PANEL_PIXEL(f, 93, y, BLACK);
        }
        for (int x : {1, 47, 93}) EXPECT_PANEL_PIXEL(f, x, 1, BLACK);
        EXPECT_PANEL_PIXEL(f, 70, h - 210, PANELBLUE);  // right half of the RND row
        // At height 400 this probe would fall at row -130, outside the frame.
        if (h > 540) {
            EXPECT_PANEL_PIXEL(f, 50, h - 530, PANELBLUE);  // below the cells
        }
        EXPECT_PANEL_PIXEL(f, 94, h / 2, WHITE);  // the canvas begins
    }
}

// A line 2 pixels wide at x covers the columns x - 1 and x.
TEST_F(Panel, GridColumnsAndTheDividerStandOnTheirColumns) {
    // The depths in each list avoid the horizontal lines, which are black in every column and
    // would hide a missing vertical one. The first grid line below Undo takes depths 93 and 94,
    // for instance, so 95 is the first usable depth.
    Frame f = renderFrame();
    for (int depth : {95, 104, 120, 150, 175, 183}) {
        SCOPED_TRACE("colour grid, " + std::to_string(depth) + " rows from the top");
        for (int x : {23, 24, 46, 47, 69, 70}) EXPECT_PANEL_PIXEL(f, x, 640 - depth, BLACK);
        // The neighbouring columns belong to swatches of different colours, so they can only be
        // checked for not being black. In the two-half rows below, the neighbours are plain panel
        // and are checked exactly.
        for (int x : {22, 25, 45, 48, 68, 71}) EXPECT_NE(f.atPanel(x, 640 - depth), BLACK) << "at x " << x;
    }
    for (int depth : {200, 240, 300, 345, 380, 410}) {
        SCOPED_TRACE("two-half rows, " + std::to_string(depth) + " rows from the top");
        for (int x : {46, 47}) EXPECT_PANEL_PIXEL(f, x, 640 - depth, BLACK);
        for (int x : {45, 48}) EXPECT_PANEL_PIXEL(f, x, 640 - depth, PANELBLUE);
    }
    // The divider must not run through this row. Width sample 5 stands round x 45 and reaches
    // column 46, so the depths are taken above and below the samples, not across them.
    for (int depth : {419, 422, 455, 458}) {
        SCOPED_TRACE("the width row, clear of its samples, " + std::to_string(depth) + " rows from the top");
        for (int x : {46, 47}) EXPECT_PANEL_PIXEL(f, x, 640 - depth, PANELBLUE);
    }
}

TEST_F(Panel, SwatchesShowTheSixteenColours) {
    Frame f = renderFrame();
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            SCOPED_TRACE(4 * i + j + 1);
            // Colours are numbered from 1, left to right and then downwards, while y grows
            // upwards, so each further row subtracts 23. For i = 3 and j = 2 this gives colour 15
            // with its corner at (48, 456).
            int x = 2 + 23 * j, y = 640 - 115 + 23 * -i;  // lower-left corner of the swatch
            EXPECT_PANEL_PIXEL(f, x + 10, y + 10, COLOURS[4 * i + j + 1]);
            EXPECT_PANEL_PIXEL(f, x + 1, y + 1, COLOURS[4 * i + j + 1]);
            EXPECT_PANEL_PIXEL(f, x + 20, y + 19, COLOURS[4 * i + j + 1]);
        }
    EXPECT_PANEL_PIXEL(f, 3, 525, RED);  // colour 1 spans x 2..23 and y 525..546
    EXPECT_PANEL_PIXEL(f, 22, 545, RED);
}

TEST_F(Panel, EveryLabelDrawsInsideItsOwnCell) {
    // The boxes leave out the lines round each cell, because those are black too and would be
    // counted as ink.
    const struct {
        const char* text;
        int x0, x1, y0, y1;  // the cell's inside, panel pixels at height 640
    } labels[] = {
        {"Clear", 3, 91, 595, 636}, {"Undo", 3, 91, 549, 591}, {"RND", 3, 45, 411, 453},
        {"FILL", 3, 45, 227, 269},  {"OUT", 49, 91, 227, 269},
    };
    Frame f = renderFrame();
    for (const auto& l : labels) {
        int black = 0;
        for (int y = l.y0; y <= l.y1; y++)
            for (int x = l.x0; x <= l.x1; x++) black += isBlack(f.atPanel(x, y));
        EXPECT_GT(black, 40) << l.text << " leaves too few black pixels in its cell";
    }
    // This holds only while nothing has been drawn, as any stored item could leave ink on the
    // canvas.
    EXPECT_EQ(notAll(f, WHITE, PANELWIDTH, 0, f.w - 1, f.h - 1), "") << "the panel drew on the canvas";
}

// The icons against their vertices drawn here straight through the GL, in
// the state each is drawn in: the Point icon's dots one pixel, the Line and
// Circle icons smoothed (which,
// with blending off, changes which pixels a line covers), the Square and
// Polygon icons not.
TEST_F(Panel, IconsMatchTheirVerticesAndSmoothing) {
    const int H = 640;
    // Takes a column and a depth below the top and flips the depth for the GL, whose y grows
    // upwards: v(21, 251) is the point (21, 389).
    auto v = [&](int x, int d) { glVertex2f(static_cast<float>(x), static_cast<float>(H - d)); };
    const struct {
        const char* icon;
        int x0, x1, d0, d1;  // the icon's box, columns and rows down from the top
        std::function<void()> draw;
    } icons[] = {
        {"Point", 16, 31, 246, 261,
         [&] {
             glPointSize(1);
             glBegin(GL_POLYGON);
             v(21, 251), v(21, 257), v(27, 257), v(27, 251);
             glEnd();
             glBegin(GL_POINTS);
             // These dots make the rim, one row or column on each side of the square: rows 250 and
             // 257, then columns 20 and 27.
             for (int x = 22; x <= 25; x++) v(x, 250), v(x, 257);
             for (int d = 252; d <= 255; d++) v(20, d), v(27, d);
             glEnd();
         }},
        {"Line", 50, 90, 234, 273,
         [&] {
             glEnable(GL_LINE_SMOOTH);
             glLineWidth(3);
             glBegin(GL_LINES);
             v(54, 238), v(85, 269);
             glEnd();
         }},
        {"Circle", 4, 44, 280, 320,
         [&] {
             glEnable(GL_LINE_SMOOTH);
             glLineWidth(2);
             glBegin(GL_LINE_LOOP);
             // The circle is a closed loop of 22 chords round (24, H - 300) with radius 17. Its
             // first vertex, at angle 0, is (41, 340), the spot the next test probes as the
             // circle's right side.
             for (int i = 0; i < 22; i++) {
                 double a = static_cast<float>(i * 6.2831853071796 / 22);
                 glVertex2f(static_cast<float>(24 + 17 * std::cos(a)), static_cast<float>(H - 300 + 17 * std::sin(a)));
             }
             glEnd();
         }},
        {"Square", 50, 90, 280, 320,
         [&] {
             glBegin(GL_POLYGON);
             v(54, 284), v(54, 316), v(86, 316), v(86, 284);
             glEnd();
         }},
        {"Polygon", 4, 44, 326, 366,
         [&] {
             glLineWidth(2);
             glBegin(GL_LINE_LOOP);
             v(18, 330), v(8, 362), v(40, 362), v(40, 352), v(20, 352), v(28, 330);
             glEnd();
         }},
    };
    // The panel is captured once, before the loop paints over it with the reference drawings.
    Frame f = renderFrame();
    for (const auto& icon : icons) {
        // One GL unit is one panel pixel here, so the vertices can be given in pixel positions.
        // Changing the viewport or the projection alone would shift or scale the reference against
        // the panel.
        glViewport(0, 0, PANELWIDTH, H);
        initTransformation(0, PANELWIDTH, 0, H);
        // Line state persists between GL calls, so each reference starts with stipple and
        // smoothing off, and an icon that needs smoothing turns it on in its own draw function.
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_LINE_SMOOTH);
        glColor3f(0.85f, 0.85f, 1.0f);
        // Covers whatever the previous round drew, so that each reference holds a single icon.
        // Only black pixels are compared, so the fill just has to be some other colour.
        glRectf(0, 0, 94, static_cast<float>(H));
        glColor3f(0, 0, 0);
        icon.draw();
        // Reading pixels doesn't depend on this; it keeps the smoothing of the Line and Circle
        // icons from lasting beyond their own round.
        glDisable(GL_LINE_SMOOTH);
        Frame reference = readFrame();
        int differ = 0;
        std::string first;
        for (int d = icon.d0; d <= icon.d1; d++)
            for (int x = icon.x0; x <= icon.x1; x++)
                if (isBlack(f.atPanel(x, H - d)) != isBlack(reference.atPanel(x, H - d)) && differ++ == 0)
                    first = "at panel pixel (" + std::to_string(x) + ", " + std::to_string(H - d) +
                            ") the panel shows " + describe(f.atPanel(x, H - d)) + ", the vertices drawn alone " +
                            describe(reference.atPanel(x, H - d));
        EXPECT_EQ(differ, 0) << "black pixels of the " << icon.icon
                             << " icon that differ from its vertices drawn alone; the first " << first;
    }
}

TEST_F(Panel, IconsStandWhereTheirVerticesPutThem) {
    const int H = 640;
    // Fixed points that follow from the vertices, checked without a second drawing. The circle's
    // sides are 24 + 17 = 41 and 24 - 17 = 7, and its top is at depth 300 - 17 = 283. The Point
    // Line icon has no reference drawing in the test above, so its shape is checked by the three
    // probes here.
    const struct {
        const char* what;
        int x, y;
        Rgb expected;
    } probes[] = {
        {"Point icon square", 24, H - 254, BLACK},
        {"Point icon rim", 23, H - 250, BLACK},
        {"beside the Point icon", 30, H - 254, PANELBLUE},
        {"Line icon middle", 69, H - 254, BLACK},
        {"Line icon start", 55, H - 240, BLACK},
        {"below the Line icon", 60, H - 265, PANELBLUE},
        {"Circle icon right", 41, H - 300, BLACK},
        {"Circle icon left", 7, H - 300, BLACK},
        {"Circle icon top", 24, H - 283, BLACK},
        {"Circle icon centre", 24, H - 300, PANELBLUE},
        {"Square icon", 70, H - 300, BLACK},
        {"Square icon corner", 55, H - 315, BLACK},
        {"beside the Square icon", 88, H - 300, PANELBLUE},
        {"Polygon icon base", 30, H - 362, BLACK},
        {"Polygon icon step", 30, H - 352, BLACK},
        {"inside the Polygon icon", 15, H - 357, PANELBLUE},
        {"Point Line icon", 75, H - 339, BLACK},
        {"Point Line icon end", 71, H - 361, BLACK},
        {"beside the Point Line icon", 80, H - 345, PANELBLUE},
    };
    Frame f = renderFrame();
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_PANEL_PIXEL(f, p.x, p.y, p.expected);
    }
}

TEST_F(Panel, WidthSamplesAreOneToNinePixelsWide) {
    Frame f = renderFrame();
    const int y = 640 - 440;
    for (int k = 1; k <= 9; k++) {
        // Sample k stands at x = 10k - 5, so sample 3 is at 25. The search starts on a pixel of
        // the sample and widens both ways until it meets a pixel that isn't black; the gaps
        // between samples keep it from running into the next one.
        int centre = 10 * k - 5;
        int left = isBlack(f.atPanel(centre, y)) ? centre : centre - 1;  // a 1-pixel line may take either side
        int right = left;
        while (isBlack(f.atPanel(left - 1, y))) left--;
        while (isBlack(f.atPanel(right + 1, y))) right++;
        EXPECT_EQ(right - left + 1, k) << "width sample " << k << " at x " << centre;
    }
    // Lengths, between the separators at 640 - 415 and 640 - 461 (two rows each).
    auto length = [&](int x) {
        // Counts black rows in one column, from 180 to 223. The upper separator takes rows 225 and
        // 224 and the lower one 179 and 178, so neither is counted.
        int n = 0;
        for (int y2 = 640 - 461 + 1; y2 < 640 - 415 - 1; y2++) n += isBlack(f.atPanel(x, y2));
        return n;
    };
    // Sample 1 is a single pixel wide and lies in column 4, not 5, so it is read there; the wider
    // samples all cover their centre column.
    EXPECT_EQ(length(4), 25) << "the first sample is a pixel short";
    for (int k = 2; k <= 9; k++) EXPECT_EQ(length(10 * k - 5), 26) << "width sample " << k;
}

TEST_F(Panel, PatternSamplesFollowTheirBitsFromTheTop) {
    Frame f = renderFrame();
    for (int j = 0; j < 9; j++) {
        std::string expected, observed;
        for (int i = 0; i < 26; i++) {
            // Bit 0 belongs to the top row, and the 16-bit pattern starts again after 16 rows, so
            // rows 16 to 25 repeat bits 0 to 9. Row 18, for example, shows bit 2 and lies at y =
            // 640 - 472 - 18 = 150.
            expected += (PATTERNS[j] >> (i % 16)) & 1 ? 'x' : '.';
            int y = 640 - 472 - i;
            bool across = true;  // all four pixels of the 4-wide sample
            for (int x = 10 * j + 4; x <= 10 * j + 7; x++) across = across && isBlack(f.atPanel(x, y));
            // A question mark stands for a row that is neither fully black nor panel-coloured in
            // the column read. It matches no expected character, so a sample that is too narrow
            // fails instead of passing for a gap.
            observed += across ? 'x' : f.atPanel(10 * j + 6, y) == PANELBLUE ? '.' : '?';
        }
        EXPECT_EQ(observed, expected) << "pattern sample " << j << " at x " << 10 * j + 6;
    }
}

TEST_F(Panel, ThePictureIgnoresTheSettingsAndTheCanvasState) {
    Frame plain = renderFrame();
    // The plain frame is already captured, so everything changed from here on may affect only the
    // later two frames.
    gOutlineSmooth = false;
    gCurrentObject = 6, gCurrentColor = 0, gLineWidth = 9, gLineStripe = 5, gFilled = true;
    // The item is written straight into the store, past the drawing handlers. Its line state is
    // what could leak into the panel if drawing the panel relied on state left by the canvas.
    Item& it = items[itemCt++];
    it = Item{2, 9, 0, false, 2, 3, {}};
    it.coords[0] = -1, it.coords[1] = 0, it.coords[2] = 1, it.coords[3] = 1;
    Frame after = renderFrame();
    gOutlineSmooth = true;
    Frame smoothed = renderFrame();
    EXPECT_EQ(differences(after, plain, 0, 0, PANELWIDTH - 1, 639), "")
        << "the panel with smoothing off and a stippled item last (first) against the plain one (second)";
    EXPECT_EQ(differences(smoothed, plain, 0, 0, PANELWIDTH - 1, 639), "")
        << "the panel with smoothing on (first) against the plain one (second)";
    // The last frame was drawn with smoothing on and a stippled item, so this also shows that
    // neither state outlives the frame.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

// ---- drawString

struct Box {
    // The limits start inside out, the minimum beyond every column and the maximum below zero, so
    // the first ink pixel sets all four. If no pixel is found, x1 stays at -1, which is what
    // empty() tests.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

// Draws text in black on white, in window pixels with y up, and finds its ink.
Box inkOf(const char* text, double x, double y, double size, std::vector<uint8_t>* pixels = nullptr) {
    // The viewport and projection give one unit to a pixel, so x, y and the returned box share the
    // same coordinates.
    glViewport(0, 0, 800, 640);
    initTransformation(0, 800, 0, 640);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1);
    glColor3f(0, 0, 0);
    drawString(text, x, y, size);
    glFinish();
    std::vector<uint8_t> rgb(800 * 640 * 3);
    // The picture is read from the back buffer, where it was just drawn, as no buffer swap comes
    // in between.
    glReadBuffer(GL_BACK);
    // The index below takes rows to be exactly 800 * 3 = 2400 bytes apart, so no padding may be
    // added. That length happens to be a multiple of four; another width might not be.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 640, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    Box b;
    // glReadPixels returns the bottom row first, so j is already y counted upwards. The red byte
    // alone is enough, because the drawing is black on white.
    for (int j = 0; j < 640; j++)
        for (int i = 0; i < 800; i++)
            if (rgb[(j * 800 + i) * 3] < 128) {
                b.x0 = std::min(b.x0, i), b.x1 = std::max(b.x1, i);
                b.y0 = std::min(b.y0, j), b.y1 = std::max(b.y1, j);
            }
    // Hands over the whole picture for callers that must compare every pixel, where equal boxes
    // would not be proof enough.
    if (pixels) *pixels = rgb;
    return b;
}

// Each label's ink in the panel is exactly what drawString leaves for its
// text, baseline and size on its own: the labels' place and size.
TEST_F(Panel, LabelsStandAtTheirBaselinesInTheirSizes) {
    const struct {
        const char* text;
        int x, d;  // baseline: x, and rows below the top edge
        double size;
        int x0, x1, d0, d1;  // the cell's inside, to look for ink in
    } labels[] = {
        {"Clear", 16, 32, 30, 3, 91, 3, 45},    {"Undo", 16, 79, 30, 3, 91, 49, 91},
        {"RND", 2, 215, 25, 2, 45, 187, 229},   {"FILL", 2, 400, 25, 2, 45, 371, 413},
        {"OUT", 48, 400, 25, 49, 91, 371, 413},
    };
    // Must come before inkOf, which clears the buffer and draws a label there on its own.
    Frame f = renderFrame();
    for (const auto& l : labels) {
        Box panel;
        for (int d = l.d0; d <= l.d1; d++)
            for (int x = l.x0; x <= l.x1; x++)
                if (isBlack(f.atPanel(x, 640 - d))) {
                    int y = 640 - d;
                    panel.x0 = std::min(panel.x0, x), panel.x1 = std::max(panel.x1, x);
                    panel.y0 = std::min(panel.y0, y), panel.y1 = std::max(panel.y1, y);
                }
        // The depth becomes a height above the bottom: Clear, 32 below the top, has its baseline
        // at y = 608. The label is drawn at the same coordinates as in the panel, so the two boxes
        // can be compared without any shift.
        Box alone = inkOf(l.text, l.x, 640 - l.d, l.size);
        EXPECT_EQ(std::vector<int>({panel.x0, panel.y0, panel.x1, panel.y1}),
                  std::vector<int>({alone.x0, alone.y0, alone.x1, alone.y1}))
            << "\"" << l.text << "\": ink box in the panel (left, bottom, right, top), expected as drawn alone";
    }
}

// The stroke font's H stands 100 font units tall; at size 153 that is 100 pixels.
TEST_F(Panel, DrawStringScalesTheFontToItsSize) {
    // The expected height is 100 x size / 153, so size 153 gives 100 pixels and 76.5 gives 50.
    Box h = inkOf("H", 100, 400, 153);
    EXPECT_EQ(h.y0, 400) << "the H stands on the baseline";
    EXPECT_EQ(h.y1 - h.y0 + 1, 100) << "the H's height in pixels";
    Box small = inkOf("H", 100, 400, 76.5);
    EXPECT_EQ(small.y1 - small.y0 + 1, 50) << "the H's height at half the size";
}

TEST_F(Panel, DrawStringStartsEachLineLowerAtTheSameX) {
    Box one = inkOf("H", 100, 400, 100);
    // Without ink the box would keep its starting limits, and the comparisons that follow would
    // say nothing about lines.
    ASSERT_FALSE(one.empty());
    Box two = inkOf("H\nH", 100, 400, 100);
    EXPECT_EQ(two.x0, one.x0);
    EXPECT_EQ(two.x1, one.x1) << "the second line starts at the same x";
    // The top edge stays because the first line keeps the given baseline; only the bottom edge
    // moves, by 115 for one newline at size 100 and by 230 for two.
    EXPECT_EQ(two.y1, one.y1);
    EXPECT_EQ(two.y0, one.y0 - 115) << "a line is 1.15 x size lower";
    Box gap = inkOf("H\n\nH", 100, 400, 100);
    EXPECT_EQ(gap.y0, one.y0 - 230) << "two newlines leave an empty line";
    Box trailing = inkOf("H\n", 100, 400, 100);
    EXPECT_EQ(trailing.y0, one.y0);
    EXPECT_TRUE(inkOf("", 100, 400, 100).empty());
}

TEST_F(Panel, DrawStringSkipsHighBytesAndKeepsTheMatrix) {
    EXPECT_TRUE(inkOf("\xC8\xFF\x80", 100, 400, 100).empty()) << "bytes of 128 and more draw nothing";
    std::vector<uint8_t> plain, high;
    inkOf("H", 100, 400, 100, &plain);
    // The escape ends at H because H is no hex digit. A letter from A to F in its place would be
    // read as part of the escape.
    inkOf("\xC8H", 100, 400, 100, &high);
    EXPECT_TRUE(plain == high) << "a high byte does not move the origin";

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A matrix that is neither the identity nor a plain shift, so that resetting it in drawString
    // would be noticed.
    glTranslatef(3, 4, 0);
    glRotatef(10, 0, 0, 1);
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    for (const char* text : {"", "ab", "a\nb", "a\n\n", "\xC8"}) {
        drawString(text, 10, 20, 30);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        // The comparison is byte for byte, so undoing the moves by opposite ones could fail
        // through rounding; the matrix has to come back exactly.
        EXPECT_EQ(memcmp(before, after, sizeof before), 0) << "after \"" << text << "\"";
    }
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // The stack starts at depth 1, so a push without its pop would leave more.
    EXPECT_EQ(depth, 1);
}

// ---- the cells

// Presses the panel at x and `depth` rows below the top, in the panel's own
// coordinates or, `throughMouse`, as the left button in window pixels; says
// what changed.
std::string pressAt(int x, int depth, int* frames, bool throughMouse = false) {
    auto press = [&] {
        // Both routes start from the same depth. The mouse callback takes y downwards from the
        // top, as depth already is, while handleMenuMouse takes y upwards, so depth 45 at height
        // 640 is passed as 595.
        if (throughMouse)
            mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, depth);
        else
            handleMenuMouse(x, height - depth);
    };
    // No cell sets -9, so any choice shows as a change. Several changes from one press are joined
    // into one string, which then matches no expected effect. The three stored items tell Clear,
    // which leaves 0, from Undo, which leaves 2.
    gCurrentColor = -9, gCurrentObject = -9, gLineWidth = -9, gLineStripe = -9;
    gFilled = false;
    bool filledBefore = gFilled;
    fillStore(3);
    *frames = framesAfter(press);
    std::string what;
    if (gCurrentColor != -9) what += "colour " + std::to_string(gCurrentColor);
    if (gCurrentObject != -9) what += "kind " + std::to_string(gCurrentObject);
    if (gLineWidth != -9) what += "width " + std::to_string(gLineWidth);
    if (gLineStripe != -9) what += "pattern " + std::to_string(gLineStripe);
    if (itemCt == 0) what += "clear";
    if (itemCt == 2) what += "undo";
    if (what.empty()) {
        // FILL sets gFilled true; OUT shows as a change from true.
        if (gFilled != filledBefore) return "fill";
        // The second press is made only when the first changed nothing that can be seen. It isn't
        // counted in frames, which belongs to the first.
        gFilled = true;
        fillStore(3);
        press();
        if (!gFilled) return "outline";
        return "nothing";
    }
    return what;
}

// The depth is in rows below the top edge, and the effect is in the words pressAt returns, such as
// "colour 5" or "nothing".
struct Hit {
    int x, depth;
    std::string effect;
};

void expectHits(const std::vector<Hit>& hits, bool throughMouse = false) {
    for (const Hit& h : hits) {
        int frames = 0;
        std::string effect = pressAt(h.x, h.depth, &frames, throughMouse);
        EXPECT_EQ(effect, h.effect) << (throughMouse ? "left button at window pixel x " : "press at x ") << h.x << ", "
                                    << h.depth << " rows from the top, height " << height;
        // Only Clear and Undo change the drawing itself; choosing a setting must not ask for a
        // frame.
        int expectedFrames = h.effect == "clear" || h.effect == "undo" ? 1 : 0;
        EXPECT_EQ(frames, expectedFrames) << "frames after the press at x " << h.x << ", depth " << h.depth;
    }
}

TEST_F(Panel, RowBoundsAndGapColumns) {
    // Rows are 46 deep except the four colour rows, which are 23: Clear covers 0 to 45, Undo 46 to
    // 91, the colours 92 to 183, and the pattern row ends at 505. Clear and Undo also take the
    // outermost columns, 0 and 93.
    std::vector<Hit> hits = {
        {40, 0, "clear"},      {40, 45, "clear"},      {0, 10, "clear"},      {93, 45, "clear"},
        {40, 46, "undo"},      {0, 91, "undo"},        {93, 50, "undo"},      {12, 92, "colour 1"},
        {12, 184, "colour 0"}, {12, 183, "colour 13"}, {12, 229, "colour 0"}, {12, 230, "kind 1"},
        {5, 505, "pattern 0"}, {5, 506, "nothing"},    {5, 5000, "nothing"},  {5, 459, "width 1"},
        {5, 460, "pattern 0"},
    };
    // Below Undo the cells end at column 91 at the latest, so both margins are dead.
    for (int depth : {100, 200, 250, 300, 350, 400, 440, 480})
        for (int x : {0, 92, 93}) hits.push_back({x, depth, "nothing"});
    // These columns lie between the colour cells, at multiples of 23, and are tested on the first
    // and last row of each colour row.
    for (int depth : {92, 114, 115, 137, 138, 160, 161, 183})
        for (int x : {23, 46, 69}) hits.push_back({x, depth, "nothing"});
    for (int depth : {230, 275, 276, 321, 322, 367, 368, 413}) hits.push_back({46, depth, "nothing"});
    // RND fills only the left half of its row, so the whole right half does nothing.
    for (int x = 46; x <= 93; x++) hits.push_back({x, 200, "nothing"});
    // A width or pattern cell takes columns 10k + 2 to 10k + 8, which leaves three dead columns
    // between neighbours, such as 9, 10 and 11.
    for (int depth : {414, 459, 460, 505})
        for (int x : {0,  1,  9,  10, 11, 19, 20, 21, 29, 30, 31, 39, 40, 41, 49, 50,
                      51, 59, 60, 61, 69, 70, 71, 79, 80, 81, 89, 90, 91, 92, 93})
            hits.push_back({x, depth, "nothing"});
    expectHits(hits);
}

// The same bounds through the mouse callback, in window pixels, which maps
// them to the panel's coordinates first: the first and the last pixel row
// of every row choose that row.
TEST_F(Panel, EveryRowTakesItsFirstAndLastWindowRowThroughTheMouse) {
    // Rows are counted down from the top of the window, and the last entry reaches 639, so the
    // table needs a window 640 high.
    const struct {
        int first, last, x;
        const char* effect;
    } rows[] = {
        {0, 45, 40, "clear"},       {46, 91, 40, "undo"},        {92, 114, 12, "colour 1"},  {115, 137, 12, "colour 5"},
        {138, 160, 12, "colour 9"}, {161, 183, 12, "colour 13"}, {184, 229, 12, "colour 0"}, {230, 275, 12, "kind 1"},
        {276, 321, 12, "kind 3"},   {322, 367, 12, "kind 5"},    {368, 413, 12, "fill"},     {414, 459, 5, "width 1"},
        {460, 505, 5, "pattern 0"}, {506, 639, 5, "nothing"},
    };
    std::vector<Hit> hits;
    for (const auto& row : rows)
        for (int y : {row.first, row.last}) hits.push_back({row.x, y, row.effect});
    expectHits(hits, true);
}

TEST_F(Panel, EveryCellChoosesItsSetting) {
    std::vector<Hit> hits;
    // The four corners of each cell are pressed. For i = 2 and j = 1 they are columns 24 and 45 at
    // depths 138 and 160, and the answer is colour 10.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int x : {23 * j + 1, 23 * j + 22})
                for (int depth : {92 + 23 * i, 114 + 23 * i})
                    hits.push_back({x, depth, "colour " + std::to_string(4 * i + j + 1)});
    for (int x : {1, 45})
        for (int depth : {184, 229}) hits.push_back({x, depth, "colour 0"});
    // Each row holds an odd kind on the left and the next even one on the right: i = 1 covers
    // depths 276 to 321 with kinds 3 and 4.
    for (int i = 0; i < 3; i++)
        for (int depth : {230 + 46 * i, 275 + 46 * i}) {
            for (int x : {1, 45}) hits.push_back({x, depth, "kind " + std::to_string(2 * i + 1)});
            for (int x : {47, 91}) hits.push_back({x, depth, "kind " + std::to_string(2 * i + 2)});
        }
    for (int depth : {368, 413}) {
        for (int x : {1, 45}) hits.push_back({x, depth, "fill"});
        for (int x : {47, 91}) hits.push_back({x, depth, "outline"});
    }
    // Widths count from 1 and patterns from 0, so k = 8 is width 9 in one row and pattern 8 in the
    // other.
    for (int k = 0; k < 9; k++)
        for (int x : {10 * k + 2, 10 * k + 5, 10 * k + 8}) {
            for (int depth : {414, 459}) hits.push_back({x, depth, "width " + std::to_string(k + 1)});
            for (int depth : {460, 505}) hits.push_back({x, depth, "pattern " + std::to_string(k)});
        }
    expectHits(hits);
}

TEST_F(Panel, CellsStayAtTheTopWhateverTheHeight) {
    for (int h : {400, 900}) {
        resizeWindow(800, h);
        // At height 400 the depths 505 and 506 lie below the window, but the cells still answer,
        // because these presses go straight to handleMenuMouse with a negative y. The last hit is
        // the window's bottom row: depth 399 falls in the fill row, while depth 899 is past the
        // last cell.
        expectHits({{40, 45, "clear"},
                    {40, 46, "undo"},
                    {12, 92, "colour 1"},
                    {50, 300, "kind 4"},
                    {85, 505, "pattern 8"},
                    {85, 506, "nothing"},
                    {40, h - 1, h > 506 ? "nothing" : "fill"}});
    }
}

// While one button is held X reports the presses of the others outside the
// window too: beside the panel, above Clear, below the window, right of it.
TEST_F(Panel, PressesOutsideTheWindowActNowhere) {
    // Several of these lie exactly one pixel out: x 800 and y 640 are the first positions past the
    // right and bottom edges, and -1 is the first past the left and top.
    const struct {
        int x, y;
    } outside[] = {{40, -7}, {40, -1}, {-1, 20}, {-300, 60}, {12, 640}, {40, 5000}, {800, 20}, {400, -1}, {400, 640}};
    for (const auto& at : outside)
        for (int button : {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON})
            for (bool inDrag : {false, true}) {
                resetDrawing();
                fillStore(3);
                if (inDrag) mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 400, 300);
                // Taken after the drag has begun, so an item started by that first press is part
                // of the count.
                const int count = itemCt;
                int frames = 0;
                // The two helpers are nested so that the frames and the printed text both come
                // from one single press.
                std::string out =
                    captureStdout([&] { frames = framesAfter([&] { mouse(button, GLUT_DOWN, at.x, at.y); }); });
                std::string where = "button " + std::to_string(button) + " at (" + std::to_string(at.x) + ", " +
                                    std::to_string(at.y) + ")" + (inDrag ? " during a drag" : "");
                EXPECT_EQ(itemCt, count) << where;
                // A press outside must neither start a drag nor end the one in progress.
                EXPECT_EQ(dragging, inDrag) << where;
                EXPECT_EQ(gCurrentColor, 1) << where;
                EXPECT_EQ(frames, 0) << where;
                EXPECT_EQ(out, "") << where;
            }
    // The edges of the window still belong to it.
    fillStore(3);
    // The middle button works the panel cells too, so the store goes from 3 items to 0 here, and
    // the canvas press that follows brings it to 1.
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_EQ(itemCt, 0) << "the top-left pixel is Clear";
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 799, 639);
    EXPECT_EQ(itemCt, 1) << "the bottom-right pixel is canvas";
}

TEST_F(Panel, UndoTakesItemsNewestFirstAndIgnoresAnEmptyStore) {
    fillStore(2);
    // Depth 60 lies in the Undo row and depth 20 in the Clear row. Undo asks for a frame only when
    // it removes something, while Clear asks for one even when the store is already empty.
    EXPECT_EQ(framesAfter([] { handleMenuMouse(40, height - 60); }), 1);
    EXPECT_EQ(itemCt, 1);
    EXPECT_EQ(framesAfter([] { handleMenuMouse(40, height - 60); }), 1);
    EXPECT_EQ(itemCt, 0);
    EXPECT_EQ(framesAfter([] { handleMenuMouse(40, height - 60); }), 0) << "Undo on an empty store";
    EXPECT_EQ(itemCt, 0);
    EXPECT_EQ(framesAfter([] { handleMenuMouse(40, height - 20); }), 1) << "Clear on an empty store";
}

TEST_F(Panel, UndoFromThePanelAndTheMenuShareOneStore) {
    fillStore(4);
    // Three undos, with the menu's between two from the panel, take the store from 4 to 1; a
    // separate count on either side would end elsewhere.
    handleMenuMouse(40, height - 60);
    MenuHandler(14);
    handleMenuMouse(40, height - 60);
    EXPECT_EQ(itemCt, 1);
}

}  // namespace
