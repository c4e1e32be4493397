// SPDX-License-Identifier: MIT
// The program as a user meets it: started as a process on the test X server,
// driven only through XTest, watched through the server's pixels, its
// standard output and its exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>

#include "expected.h"
#include "stories.h"
#include "user.h"
#include "xsession.h"

namespace {

// Whether `colour` shows within `r` pixels of (x, y): for edges whose exact
// pixel depends on how the GL rounds a vertex that falls between pixels.
bool near(XSession& app, int x, int y, Rgb colour, int r = 1) {
    for (int j = -r; j <= r; j++)
        for (int i = -r; i <= r; i++)
            if (app.pixel(x + i, y + j) == colour) return true;
    return false;
}

std::string seen(XSession& app, int x, int y) { return describe(app.pixel(x, y)); }

#define EXPECT_SHOWS(app, x, y, colour, story)                                                               \
    EXPECT_TRUE((app).waitFor([&] { return (app).pixel(x, y) == (colour); }, 1500))                          \
        << story << ": at (" << (x) << ", " << (y) << ") the user sees " << seen(app, x, y) << ", expected " \
        << describe(colour)

class Story : public testing::Test {
   protected:
    XSession app;
    void SetUp() override { ASSERT_TRUE(app.hasWindow()) << "the window never appeared"; }
    int quit() {
        app.type("q");
        return app.waitExit();
    }
};

TEST_F(Story, StartingTheProgramShowsTheWindowAndTheEmptyCanvas) {
    EXPECT_EQ(app.title(), "OpenGL - Kopelin v1.0");
    EXPECT_EQ(app.placement(), "800x640+10+10");
    EXPECT_SHOWS(app, 400, 300, WHITE, "the canvas");
    EXPECT_SHOWS(app, 799, 639, WHITE, "the canvas's far corner");
    EXPECT_SHOWS(app, 94, 300, WHITE, "the canvas's first column");
    EXPECT_SHOWS(app, 93, 300, BLACK, "the panel's right frame");
    EXPECT_SHOWS(app, 50, 600, PANELBLUE, "the panel below its cells");
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(app.output().rfind("h: 640, w: 800", 0), 0u) << "standard output began: " << app.output();
}

TEST_F(Story, PointsAndLinesInTheStylesChosenOnThePanel) {
    chooseStyle(app, 1, 3, 9, 0, false);  // blue Point, 9 pixels
    app.click(1, 200, 100);
    chooseStyle(app, 1, 2, 5, 0, false);  // green Point, 5 pixels
    app.click(1, 300, 100);
    EXPECT_SHOWS(app, 200, 100, BLUE, "a blue Point placed by a click");
    EXPECT_SHOWS(app, 196, 96, BLUE, "the 9-pixel Point's corner");
    EXPECT_SHOWS(app, 300, 100, GREEN, "a green Point");
    EXPECT_SHOWS(app, 300, 104, WHITE, "beside the 5-pixel Point");

    chooseStyle(app, 2, 5, 7, 0, false);  // magenta Line, 7 pixels
    app.drag(150, 200, 450, 200);
    EXPECT_SHOWS(app, 300, 200, MAGENTA, "a thick magenta Line");
    EXPECT_SHOWS(app, 300, 197, MAGENTA, "the thick Line's upper edge");
    chooseStyle(app, 2, 1, 1, 1, false);  // red dotted Line
    app.drag(150, 250, 450, 250);
    auto redAlong = [&](int y) {
        int on = 0;
        for (int x = 200; x < 400; x++) on += near(app, x, y, RED, 0);
        return on;
    };
    EXPECT_TRUE(app.waitFor([&] { return redAlong(250) > 30; })) << "the dotted Line shows some red along its length";
    EXPECT_LT(redAlong(250), 100) << "the dotted Line leaves most of its length white (pattern .xx.xx..........)";

    app.click(1, 600, 300);  // a click with the Line tool leaves nothing
    ASSERT_TRUE(drawMarker(app, {500, 500}, {700, 500}, RED)) << "the marker Line after the click never showed";
    EXPECT_FALSE(near(app, 600, 300, RED, 2)) << "a plain click with the Line tool left a mark";
    choose(app, UNDO);  // the marker
    EXPECT_SHOWS(app, 600, 500, WHITE, "the marker Line after Undo");
    choose(app, UNDO);  // so Undo takes the dotted Line, not an invisible dot
    EXPECT_TRUE(app.waitFor([&] { return redAlong(250) == 0; }))
        << "after a click with the Line tool, Undo did not remove the dotted Line";
    EXPECT_EQ(quit(), 0);
}

TEST_F(Story, CirclesSquaresPolygonsAndPointLines) {
    chooseStyle(app, 3, 4, 1, 0, true);  // filled yellow Circle
    app.drag(250, 150, 310, 190);
    EXPECT_SHOWS(app, 250, 150, YELLOW, "a filled Circle's centre");
    EXPECT_SHOWS(app, 300, 150, YELLOW, "inside the filled Circle");
    chooseStyle(app, 3, 5, 3, 0, false);  // outlined magenta Circle, 3 pixels
    app.drag(450, 150, 510, 190);
    EXPECT_TRUE(app.waitFor([&] { return near(app, 510, 150, MAGENTA); }, 1500))
        << "the outlined Circle's right edge shows " << seen(app, 510, 150);
    EXPECT_TRUE(app.waitFor([&] { return near(app, 450, 190, MAGENTA); }, 1500))
        << "the outlined Circle's lower edge shows " << seen(app, 450, 190);
    EXPECT_SHOWS(app, 450, 150, WHITE, "an outlined Circle's centre");

    chooseStyle(app, 4, 6, 1, 0, true);  // filled cyan Square dragged up and left
    app.drag(700, 350, 600, 250);
    EXPECT_SHOWS(app, 650, 300, CYAN, "a filled Square");
    chooseStyle(app, 4, 12, 3, 0, false);  // outlined orange Square
    app.drag(600, 400, 700, 500);
    EXPECT_TRUE(app.waitFor([&] { return near(app, 650, 400, COLOURS[12]); }, 1500))
        << "the Square's top edge shows " << seen(app, 650, 400);
    EXPECT_SHOWS(app, 650, 450, WHITE, "inside an outlined Square");

    chooseStyle(app, 5, 3, 3, 0, false);  // blue Polygon: c fixes each vertex
    drawThrough(app, {{150, 450}, {250, 450}, {250, 550}}, true);
    EXPECT_SHOWS(app, 200, 450, BLUE, "the Polygon's first edge");
    EXPECT_SHOWS(app, 250, 520, BLUE, "the Polygon's second edge");
    EXPECT_SHOWS(app, 200, 500, WHITE, "the open side of the Polygon");

    chooseStyle(app, 6, 2, 5, 0, false);  // green Point Line along the pointer's path
    std::vector<At> zigzag;
    for (int i = 0; i <= 10; i++) zigzag.push_back({350 + 10 * i, 450 + (i % 2) * 20});
    drawThrough(app, zigzag);
    EXPECT_SHOWS(app, 360, 470, GREEN, "a corner of the Point Line");
    EXPECT_SHOWS(app, 370, 450, GREEN, "the next corner of the Point Line");

    const Rgb ochre = COLOURS[7], lilac = COLOURS[15];
    chooseStyle(app, 5, 7, 5, 0, false);  // a second Polygon, thick ochre
    drawThrough(app, {{500, 560}, {600, 560}, {600, 620}}, true);
    EXPECT_SHOWS(app, 550, 560, ochre, "the thick ochre Polygon's first edge");
    EXPECT_SHOWS(app, 600, 600, ochre, "the thick ochre Polygon's second edge");
    EXPECT_SHOWS(app, 560, 600, WHITE, "inside the open ochre Polygon");
    chooseStyle(app, 6, 15, 9, 0, false);  // a second Point Line, 9 pixels, lilac
    zigzag.clear();
    for (int i = 0; i <= 4; i++) zigzag.push_back({650 + 20 * i, 560 + (i % 2) * 40});
    drawThrough(app, zigzag);
    EXPECT_SHOWS(app, 670, 600, lilac, "a corner of the wide lilac Point Line");
    EXPECT_SHOWS(app, 680, 580, lilac, "between two corners of the wide lilac Point Line");
    EXPECT_EQ(quit(), 0);
}

TEST_F(Story, ClearUndoAndTheWheelOnThePanel) {
    app.drag(150, 100, 450, 100);
    app.drag(150, 200, 450, 200);
    app.drag(150, 300, 60, 300);  // released over the panel: the Line stays
    EXPECT_SHOWS(app, 120, 300, RED, "a Line released over the panel");
    choose(app, UNDO);
    EXPECT_SHOWS(app, 120, 300, WHITE, "the newest Line after Undo on the panel");
    EXPECT_SHOWS(app, 300, 200, RED, "the second Line after one Undo");
    chooseFromMenu(app, MENUUNDO);
    EXPECT_SHOWS(app, 300, 200, WHITE, "the second Line after Undo in the menu");
    EXPECT_SHOWS(app, 300, 100, RED, "the first Line after two Undos");
    for (int wheel : {4, 5}) app.click(wheel, CLEAR.x, CLEAR.y);
    ASSERT_TRUE(drawMarker(app, {150, 500}, {450, 500}, RED)) << "the marker Line after the wheel never showed";
    EXPECT_EQ(app.pixel(300, 100), RED) << "the first Line after wheel steps over Clear";
    choose(app, CLEAR);
    EXPECT_SHOWS(app, 300, 100, WHITE, "the canvas after Clear");
    EXPECT_EQ(quit(), 0);
}

TEST_F(Story, AFullDrawingRefusesTheNextItemUntilUndo) {
    choose(app, kindCell(1));
    for (int i = 0; i < 1000; i++) app.clickQuickly(1, 100 + (i % 100) * 7, 20 + (i / 100) * 7);
    app.settle(500);
    // A Point's pixel is the one whose lower-left corner the pointer's row maps to: one row up.
    EXPECT_SHOWS(app, 100 + 99 * 7, 19 + 9 * 7, RED, "the 1000th Point");
    app.click(1, 500, 400);
    choose(app, UNDO);  // its frame comes after the refused click's
    EXPECT_SHOWS(app, 100 + 99 * 7, 19 + 9 * 7, WHITE, "the 1000th Point after Undo");
    EXPECT_EQ(app.pixel(500, 399), WHITE) << "the 1001st Point was drawn";
    app.click(1, 500, 400);
    EXPECT_SHOWS(app, 500, 399, RED, "a Point placed after Undo made room");
    app.click(1, 600, 400);
    choose(app, UNDO);
    EXPECT_SHOWS(app, 500, 399, WHITE, "the newest Point after another Undo");
    EXPECT_EQ(app.pixel(600, 399), WHITE) << "a Point beyond the limit was drawn";
    EXPECT_EQ(quit(), 0);
    const std::string full = "Can't draw more items; maximum number has been reached.\n";
    EXPECT_EQ(app.output(), "h: 640, w: 800" + full + full);
}

TEST_F(Story, ResizingStretchesTheCanvasButNotThePanel) {
    choose(app, kindCell(4));
    choose(app, FILL);
    app.drag(447 - 20, 320 - 20, 447 + 20, 320 + 20);  // around the canvas's centre
    EXPECT_SHOWS(app, 447, 320, RED, "a Square at the canvas's centre");
    app.resize(1000, 500);
    EXPECT_SHOWS(app, 547, 250, RED, "the Square at the centre of the wider, lower canvas");
    EXPECT_SHOWS(app, 447, 320, WHITE, "the Square's old place");
    EXPECT_SHOWS(app, 93, 250, BLACK, "the panel's right frame after a resize");
    EXPECT_SHOWS(app, 94, 250, WHITE, "the canvas's first column after a resize");

    app.moveTo(600, 250);  // a drag while the window narrows to the panel and back
    app.press(1);
    app.moveTo(650, 260);
    app.resize(94, 500);
    app.moveTo(50, 100);
    app.moveTo(80, 200);
    app.resize(60, 300);
    app.moveTo(30, 100);
    app.resize(800, 640);
    app.release(1);  // the Square keeps the corner of the last motion over a canvas
    EXPECT_SHOWS(app, 520, 326, RED, "the Square dragged while the window narrowed");
    EXPECT_SHOWS(app, 750, 326, WHITE, "right of the Square dragged while the window narrowed");
    choose(app, kindCell(2));
    app.drag(150, 600, 450, 600);
    EXPECT_SHOWS(app, 300, 600, RED, "a Line drawn after the window was narrowed during a drag");
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(app.output(), "h: 640, w: 800h: 500, w: 1000h: 500, w: 94h: 300, w: 60h: 640, w: 800");
}

TEST_F(Story, KeysAndTheMiddleButton) {
    app.type("Q");
    app.type("c");
    app.moveTo(200, 200);
    app.press(1);
    app.moveTo(300, 300);
    app.press(2);
    app.release(2);
    app.release(1);
    app.type("C");
    app.settle();
    EXPECT_EQ(quit(), 0) << "q ends the program";
    EXPECT_EQ(app.output(), "h: 640, w: 800c press\npoint\n");
}

// X reports a press of one button while another is held wherever the
// pointer is, above the window too: over the Clear row's columns there.
TEST_F(Story, PressesAboveTheWindowDuringADragLeaveTheDrawing) {
    app.drag(150, 100, 450, 100);
    for (int held : {1, 2}) {
        app.moveTo(300, 300);
        app.press(held);
        app.moveTo(40, -7);
        app.press(3 - held);
        app.release(3 - held);
        app.moveTo(-5, 60);  // beside Undo
        app.press(3 - held);
        app.release(3 - held);
        app.release(held);
    }
    ASSERT_TRUE(drawMarker(app, {150, 500}, {450, 500}, RED)) << "the marker Line after the presses never showed";
    EXPECT_EQ(app.pixel(300, 100), RED) << "the first Line after presses outside the window";
    EXPECT_TRUE(app.waitFor([&] { return near(app, 200, 221, RED, 2); }))
        << "the Line dragged from (300, 300) out of the window to (-5, 60) was lost";
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(app.output(), "h: 640, w: 800") << "a press outside the window printed something";
}

// Far more than a pipe's or stdio's buffer of diagnostic lines, then a drag
// and q: the window must still answer, and the program end cleanly. A closed
// standard output or error must not have been taken by the program's X
// connection, which the lines would then be written into.
void outputLost(XSession::Output output, const char* story) {
    XSession app({}, output);
    ASSERT_TRUE(app.hasWindow()) << story;
    if (output == XSession::Output::Closed) {
        EXPECT_EQ(app.descriptor(1), "/dev/null") << story;
    }
    if (output == XSession::Output::ErrorClosed) {
        EXPECT_EQ(app.descriptor(2), "/dev/null") << story;
    }
    app.typeQuickly("c", 800);
    app.settle(300);
    app.drag(150, 100, 450, 100);
    EXPECT_SHOWS(app, 300, 100, RED, story << ": a Line after 800 c keys");
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0) << story;
}

TEST(LostOutput, ClosedStandardOutputCostsOnlyTheLines) { outputLost(XSession::Output::Closed, "kopelin >&-"); }

TEST(LostOutput, APipeWithoutAReaderCostsOnlyTheLines) {
    outputLost(XSession::Output::BrokenPipe, "a pipe whose reader has gone");
}

// The GL writes its diagnostics to standard error (LIBGL_DEBUG=verbose).
TEST(LostOutput, AClosedStandardErrorCostsNothing) {
    outputLost(XSession::Output::ErrorClosed, "LIBGL_DEBUG=verbose kopelin 2>&-");
}

TEST(Quitting, EscapeEndsTheProgramWithAllItsOutput) {
    XSession app;
    ASSERT_TRUE(app.hasWindow());
    app.type("c");
    app.type("Escape");
    EXPECT_EQ(app.waitExit(), 0);
    EXPECT_EQ(app.output(), "h: 640, w: 800c press\n");
}

TEST_F(Story, TheMenuChoosesKindsSmoothingAndFill) {
    chooseFromMenu(app, SHAPES, 2);  // Circle
    app.drag(450, 400, 510, 440);
    EXPECT_TRUE(app.waitFor([&] { return near(app, 510, 400, RED); }, 1500))
        << "the Circle's right edge shows " << seen(app, 510, 400);
    EXPECT_SHOWS(app, 450, 400, WHITE, "an outlined Circle's centre after choosing Shapes > Circle");
    chooseFromMenu(app, FILLOUTLINE, 0);  // Yes
    app.drag(650, 400, 690, 440);
    EXPECT_SHOWS(app, 650, 400, RED, "a filled Circle's centre after Fill/Outline > Yes");

    chooseFromMenu(app, SHAPES, 1);  // Line
    choose(app, widthCell(3));
    app.drag(150, 450, 400, 600);
    auto alongTheLine = [&] {  // just below a diagonal Line of width 3, where smoothing shows
        std::vector<Rgb> pixels;
        for (int x = 200; x < 260; x++) pixels.push_back(app.pixel(x, 450 + (x - 150) * 150 / 250 + 2));
        return pixels;
    };
    // The drag's frames on its way show shorter Lines at slightly other
    // slopes, whose smoothed pixels differ: only the whole Line will do.
    ASSERT_TRUE(app.waitFor([&] { return near(app, 275, 525, RED, 0) && near(app, 390, 594, RED, 0); }))
        << "the diagonal Line was not drawn to its far end";
    const std::vector<Rgb> smoothed = alongTheLine();
    chooseFromMenu(app, SMOOTH, 1, {450, 100});  // Disable
    EXPECT_TRUE(app.waitFor([&] { return alongTheLine() != smoothed; }))
        << "switching smoothing off left the diagonal Line's pixels as they were";
    chooseFromMenu(app, SMOOTH, 0, {450, 100});  // Enable
    EXPECT_TRUE(app.waitFor([&] { return alongTheLine() == smoothed; }))
        << "switching smoothing on again did not restore the Line";

    chooseFromMenu(app, BLANK);
    chooseFromMenu(app, MENUUNDO);
    EXPECT_TRUE(app.waitFor([&] { return !near(app, 205, 483, RED, 3); })) << "Undo in the menu left the newest Line";
    EXPECT_SHOWS(app, 650, 400, RED, "the filled Circle after one Undo");
    chooseFromMenu(app, QUIT);
    EXPECT_EQ(app.waitExit(), 0) << "Quit in the menu";
}

// A menu's picture: rows of equal height inside a border of 2 pixels, each
// with a background of its own (the lit entry's differs) and its label's
// ink on it. What each row shows: "" where the rows are as `labelled` says
// (true: a label is drawn; false: the row is blank), else what is wrong.
std::string menuRows(Display* dpy, Window menu, const std::vector<bool>& labelled) {
    int w, h;
    const std::vector<uint8_t> rgb = windowPixels(dpy, menu, &w, &h);
    const int border = 2, rows = static_cast<int>(labelled.size());
    if (rgb.empty() || (h - 2 * border) % rows) return "a menu of " + std::to_string(w) + "x" + std::to_string(h);
    const int rowHeight = (h - 2 * border) / rows;
    std::string wrong;
    for (int row = 0; row < rows; row++) {
        std::map<uint32_t, int> count;
        for (int y = border + row * rowHeight; y < border + (row + 1) * rowHeight; y++)
            for (int x = border; x < w - border; x++) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * w + x)];
                count[p[0] << 16 | p[1] << 8 | p[2]]++;
            }
        auto background = count.begin();
        int all = 0;
        for (auto c = count.begin(); c != count.end(); ++c) {
            all += c->second;
            if (c->second > background->second) background = c;
        }
        const uint32_t b = background->first;
        const Rgb colour = {static_cast<int>(b >> 16), static_cast<int>(b >> 8 & 255), static_cast<int>(b & 255)};
        const int ink = all - background->second;
        if (colour == BLACK || (ink > 0) != labelled[row])
            wrong += "row " + std::to_string(row) + ": " + std::to_string(ink) + " pixels of ink on " +
                     describe(colour) + "; ";
    }
    return wrong;
}

// Watches the menu window that opens after `before` from its first
// picture on: "" where every picture it shows has its rows as `labelled`
// says, or none yet, and it comes to show them; else what was wrong.
std::string firstPictures(XSession& app, const std::vector<Window>& before, const std::vector<bool>& labelled) {
    Window menu = 0;
    std::string wrong, shown = "no menu window opened";
    app.waitFor(
        [&] {
            if (!menu) menu = newMenuWindow(app.display(), before);
            if (!menu) return false;
            shown = menuRows(app.display(), menu, labelled);
            // Before its first frame the window shows what was beneath it,
            // the white canvas; black is a frame drawn where X shows none of it.
            if (shown.find("on " + describe(BLACK)) != std::string::npos && wrong.empty())
                wrong = "first seen as " + shown;
            return shown.empty();
        },
        1000);
    return wrong.empty() ? shown : wrong;
}

TEST_F(Story, EveryMenuShowsItsEntriesTheFirstTimeItOpens) {
    const struct {
        const char* menu;
        int entry;  // the main menu's entry that opens it, or -1 for the main menu itself
        std::vector<bool> labelled;
    } menus[] = {
        {"the main menu", -1, {true, true, true, true, false, true}},  // Undo, then a blank entry, Quit
        {"Shapes", SHAPES, std::vector<bool>(6, true)},
        {"Smooth", SMOOTH, {true, true}},
        {"Fill/Outline", FILLOUTLINE, {true, true}},
    };
    std::vector<Window> open;
    for (const auto& m : menus) {
        const At entry = menuEntry(MENUAT, m.entry);
        if (m.entry < 0)
            app.click(3, MENUAT.x, MENUAT.y);
        else
            app.moveTo(entry.x, entry.y);
        EXPECT_EQ(firstPictures(app, open, m.labelled), "") << m.menu << " at its first opening";
        open = unmanagedWindows(app.display());
    }
    const At blank = menuEntry(MENUAT, BLANK);
    app.moveTo(blank.x, blank.y);
    app.press(3);
    app.release(3);
    EXPECT_TRUE(app.waitFor([&] { return unmanagedWindows(app.display()).empty(); })) << "the menu did not close";
    EXPECT_EQ(quit(), 0);
}

// Grown, shrunk, covered, iconified: whatever a person does first, the
// window shows what a redraw would show.
// ---------------------------------------------------------------- with the menu open, and at any moment

// On a server without a window manager the focus follows the pointer, which
// stands on the menu.
TEST(MenuOpen, KeysTypedLeaveTheDrawingAndEscapeClosesIt) { expectKeysWithAMenuOpenToLeaveTheDrawing(); }

TEST(MenuOpen, AClickElsewhereOrTheWindowUnmappedClosesIt) { expectTheMenuToCloseWhenItShould(); }

TEST(AnyMoment, EachSequenceLeavesTheWindowAsARedrawWould) { expectSequencesRedrawn(false); }

// Standard output on a file, as a desktop's launcher hands it to the
// journal: each line is there while the program runs, and a SIGTERM, as at
// the end of a session, loses none.
TEST(Diagnostics, EachLineArrivesAsItIsPrintedAndNoneIsLostToSIGTERM) {
    XSession app;
    ASSERT_TRUE(app.hasWindow());
    EXPECT_TRUE(app.waitFor([&] { return app.output() == "h: 640, w: 800"; }, 3000))
        << "the size line, while the program runs; the file holds: \"" << app.output() << "\"";
    app.type("c");
    EXPECT_TRUE(app.waitFor([&] { return app.output() == "h: 640, w: 800c press\n"; }, 3000))
        << "c press, while the program runs; the file holds: \"" << app.output() << "\"";
    app.type("c");
    // The Line shows once the program has handled every event before it.
    ASSERT_TRUE(drawMarker(app, {150, 100}, {450, 100}, RED));
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitExit(), -1) << "SIGTERM";
    EXPECT_EQ(app.output(), "h: 640, w: 800c press\nc press\n") << "what the program printed before SIGTERM";
}

// An item holds 500 points: a freehand line of 540 motion events goes on
// past them, to where the pointer went.
TEST_F(Story, AFreehandLineFollowsThePointerForAsLongAsTheButtonIsHeld) {
    choose(app, kindCell(6));
    choose(app, widthCell(3));
    app.moveTo(150, 100);
    app.press(1);
    const int rows = 20, steps = 27;
    for (int row = 0; row < rows; row++)
        for (int i = 0; i < steps; i++) app.moveTo(row % 2 ? 750 - 22 * i : 150 + 22 * i, 100 + 20 * row);
    app.release(1);
    EXPECT_SHOWS(app, 450, 100, RED, "the freehand line's first row");
    EXPECT_SHOWS(app, 450, 100 + 20 * (rows - 1), RED, "the freehand line's last row, past 500 points");
    EXPECT_SHOWS(app, 450, 110, WHITE, "between the rows");
    EXPECT_EQ(quit(), 0);
}

TEST(FirstAction, EachLeavesTheWindowAsARedrawWould) { expectFirstActionsRedrawn(false); }

// The first frame shows before the menus are built: a right press then
// waits in the X server's queue until they are, and opens the menu.
TEST(FirstAction, ARightPressAsTheFirstFrameShowsOpensTheMenu) {
    XSession app({}, XSession::Output::File, 0);
    ASSERT_TRUE(app.hasWindow());
    app.click(3, MENUAT.x, MENUAT.y);
    EXPECT_TRUE(app.waitFor([&] { return newMenuWindow(app.display(), {}) != 0; }))
        << "a right press as the first frame showed opened no menu";
    const At blank = menuEntry(MENUAT, BLANK);
    app.click(3, blank.x, blank.y);
    EXPECT_TRUE(app.waitFor([&] { return unmanagedWindows(app.display()).empty(); })) << "the menu did not close";
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0);
}

TEST_F(Story, QuitInTheMiddleOfADrag) {
    app.moveTo(200, 200);
    app.press(1);
    app.moveTo(300, 300);
    chooseFromMenu(app, QUIT, -1, {300, 300});
    EXPECT_EQ(app.waitExit(), 0);
}

}  // namespace
