// SPDX-License-Identifier: MIT
// The item store and the drawing gestures, driven through the program's
// GLUT callbacks in a real window.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "harness.h"
#include "kopelin.h"

namespace {

// Window pixels with exact canvas coordinates in the 800 x 640 window.
constexpr int X0 = 94, XHALF = 447, XRIGHT = 800;                // canvas x 0, 0.5, 1
// Window y runs down and canvas y runs up, so row 160 of 640 is (640 - 160) / 640 = 0.75. For x
// the 94 panel columns come off first: (447 - 94) / 706 = 0.5.
constexpr int YTOP = 0, YQUARTER = 160, YHALF = 320, Y3Q = 480;  // canvas y 1, 0.75, 0.5, 0.25

// One input event of a gesture. KeyC takes no position from x and y: run() always sends the key
// with 0, 0.
struct Step {
    enum { Press, Move, KeyC, Release } what;
    int x, y;
};

// Plays the steps in order through the callbacks GLUT would call, so the program's own pixel
// conversion and drag state are part of what is tested.
void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.what) {
            case Step::Press:
                mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, s.x, s.y);
                break;
            case Step::Move:
                motion(s.x, s.y);
                break;
            case Step::KeyC:
                keyboard('c', 0, 0);
                break;
            case Step::Release:
                mouse(GLUT_LEFT_BUTTON, GLUT_UP, s.x, s.y);
                break;
        }
    }
}

// lastIdx is the index of the last point's x; its y lies at lastIdx + 1, so lastIdx + 2 doubles
// are in use. A Line has lastIdx 2 and gives four values.
std::vector<double> pointsOf(const Item& item) { return {item.coords, item.coords + item.lastIdx + 2}; }

using Canvas = DrawingTest;

// A gesture made with one tool and the exact coordinates it has to leave in the item, as x, y
// pairs; for a Circle the second pair holds the radii.
struct KindCase {
    const char* name;
    int tool;
    std::vector<Step> steps;
    std::vector<double> points;
};

TEST_F(Canvas, EachKindStoresThePointsItsGestureGives) {
    // The release is sent at (0, 0), far from the points of the gestures, so a release that stored
    // its own position would show up in the expected lists.
    const Step press{Step::Press, XHALF, YHALF}, release{Step::Release, 0, 0}, c{Step::KeyC, 0, 0};
    const std::vector<KindCase> cases = {
        {"Point keeps the press, point 1 follows",
         1,
         {press, {Step::Move, XRIGHT, YQUARTER}, release},
         {.5, .5, 1, .75}},
        {"Line", 2, {press, {Step::Move, XRIGHT, YQUARTER}, release}, {.5, .5, 1, .75}},
        {"Circle holds centre and radii", 3, {press, {Step::Move, XRIGHT, YQUARTER}, release}, {.5, .5, .5, .25}},
        {"Circle mirrored gives the same radii", 3, {press, {Step::Move, X0, Y3Q}, release}, {.5, .5, .5, .25}},
        {"Square", 4, {press, {Step::Move, X0, YTOP}, release}, {.5, .5, 0, 1}},
        {"Polygon: a vertex fixed by c stays where the pointer was",
         5,
         {press, {Step::Move, XRIGHT, YQUARTER}, c, release},
         {.5, .5, 1, .75, 1, .75}},
        {"Polygon vertices fixed by c",
         5,
         {press, {Step::Move, XRIGHT, YQUARTER}, c, {Step::Move, X0, YTOP}, c, {Step::Move, XHALF, Y3Q}, release},
         {.5, .5, 1, .75, 0, 1, .5, .25}},
        {"Point Line appends one point per motion",
         6,
         {press, {Step::Move, XRIGHT, YQUARTER}, {Step::Move, X0, YTOP}, c, release},
         {.5, .5, .5, .5, 1, .75, 0, 1}},
    };
    for (const KindCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Setting the count to zero is enough to empty the store: the next press fills items[0]
        // again.
        itemCt = 0;
        gCurrentObject = k.tool;
        // The c key prints a line, which is captured here to keep it out of the test's output.
        captureStdout([&] { run(k.steps); });
        ASSERT_EQ(itemCt, 1);
        EXPECT_EQ(items[0].type, k.tool);
        EXPECT_EQ(pointsOf(items[0]), k.points);
        EXPECT_FALSE(dragging);
    }
}

TEST_F(Canvas, WindowPixelsMapToCanvasCoordinates) {
    // Column 93 is the last one of the panel and 94 the first of the canvas; the two presses pin
    // the border from both sides.
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 93, 600);
    EXPECT_EQ(itemCt, 0) << "column 93 belongs to the panel";
    EXPECT_FALSE(dragging);

    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 94, 0);
    ASSERT_EQ(itemCt, 1);
    EXPECT_EQ(items[0].coords[0], 0.0) << "column 94 is canvas x 0";
    EXPECT_EQ(items[0].coords[1], 1.0) << "the top row is canvas y 1";
    // (799 - 94) / 706 and (640 - 639) / 640. The last column stops one step short of 1, while row
    // 0 gives exactly 1.
    motion(799, 639);
    EXPECT_EQ(items[0].coords[2], 705.0 / 706) << "the last column";
    EXPECT_EQ(items[0].coords[3], 1.0 / 640) << "the bottom row";
    // (-40 - 94) / 706 and (640 - 700) / 640: the pointer may leave the window during a drag, and
    // the negative values are kept as they are.
    motion(-40, 700);
    EXPECT_EQ(items[0].coords[2], -134.0 / 706) << "positions off the canvas are stored unclamped";
    EXPECT_EQ(items[0].coords[3], -60.0 / 640);
}

TEST_F(Canvas, StyleIsCopiedAtThePressAndNotAfter) {
    gCurrentObject = 4;
    gCurrentColor = 7;
    gLineWidth = 3;
    gLineStripe = 5;
    gFilled = true;
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
    // Every setting gets a value different from the one at the press, so a field read again during
    // the motion or at the release would fail its check below.
    gCurrentColor = 9;
    gLineWidth = 8;
    gLineStripe = 1;
    gFilled = false;
    motion(XRIGHT, YTOP);
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, XRIGHT, YTOP);
    ASSERT_EQ(itemCt, 1);
    const Item& it = items[0];
    EXPECT_EQ(it.type, 4);
    EXPECT_EQ(it.color, 7);
    EXPECT_EQ(it.lineWidth, 3);
    EXPECT_EQ(it.stripe, 5);
    EXPECT_TRUE(it.filled);
}

TEST_F(Canvas, ToolChangedDuringADragChangesHowMotionActsNotTheKind) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);  // a Line
    motion(XRIGHT, YQUARTER);
    // The item holds (.5, .5) and (1, .75) here. With tool 6 the next motion appends (0, 1) at
    // index 4; with tool 3 the one after it replaces that point by the distances from point 0, |1
    // - .5| = .5 and |.25 - .5| = .25.
    gCurrentObject = 6;
    motion(X0, YTOP);
    gCurrentObject = 3;
    motion(XRIGHT, Y3Q);
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    ASSERT_EQ(itemCt, 1);
    EXPECT_EQ(items[0].type, 2);
    EXPECT_EQ(pointsOf(items[0]), (std::vector<double>{.5, .5, 1, .75, .5, .25}))
        << "Point Line appended a point, then Circle wrote radii into it";
}

// The c key and the release test look at the tool in hand, not at the kind
// the item was started as.
TEST_F(Canvas, CAndTheReleaseFollowTheToolInHand) {
    // lastIdx 4 means that c appended a third point, 2 that the item still has the two from its
    // press. In the cases without motion an unmoved click survives when Point Line is the tool at
    // either end, and goes when Polygon changes to Square.
    const struct {
        const char* name;
        int startTool, laterTool;
        bool move;
        int keptItems, lastIdx;
    } cases[] = {
        {"c with the Polygon tool in a Line drag appends", 2, 5, true, 1, 4},
        {"c with the Line tool in a Polygon drag appends nothing", 5, 2, true, 1, 2},
        {"a Line click released with the Point Line tool stays", 2, 6, false, 1, 2},
        {"a Point Line click released with the Line tool stays", 6, 2, false, 1, 2},
        {"a Polygon click released with the Square tool goes", 5, 4, false, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        resetDrawing();
        gCurrentObject = k.startTool;
        mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
        if (k.move) motion(XRIGHT, YQUARTER);
        gCurrentObject = k.laterTool;
        // c is pressed in every case, so the cases expecting lastIdx 2 also show that it appended
        // nothing with the tool then in hand.
        captureStdout([] { keyboard('c', 0, 0); });
        mouse(GLUT_LEFT_BUTTON, GLUT_UP, XHALF, YHALF);
        ASSERT_EQ(itemCt, k.keptItems);
        // A case that keeps no item has nothing to look at: items[0] would be a slot no longer
        // counted.
        if (k.keptItems) {
            EXPECT_EQ(items[0].type, k.startTool);
            EXPECT_EQ(items[0].lastIdx, k.lastIdx);
        }
    }
}

TEST_F(Canvas, TheStoreHoldsAThousandItemsAndSaysSoWhenFull) {
    gCurrentObject = 1;
    for (int i = 0; i < MAXITEMS; i++) {
        // Columns 100 to 799 keep every press clear of the panel, and i / 700 moves on to the next
        // row when a row is used up. A Point needs no motion to stay, so each press and release
        // adds one item.
        mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100 + i % 700, 10 + i / 700);
        mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    }
    ASSERT_EQ(itemCt, MAXITEMS);
    // A copy, not a reference: it has to show the last item as it was before the refused press.
    Item before = items[MAXITEMS - 1];
    std::string out = captureStdout([] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF); });
    EXPECT_EQ(out, "Can't draw more items; maximum number has been reached.\n");
    EXPECT_EQ(itemCt, MAXITEMS);
    EXPECT_FALSE(dragging) << "a refused press starts no drag";
    EXPECT_EQ(itemDifference(before, items[MAXITEMS - 1]), "");
    out = captureStdout([] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF); });
    EXPECT_EQ(out, "Can't draw more items; maximum number has been reached.\n") << "every refused press says it";

    // Taking one item back frees one slot, and the next press has to be accepted again without a
    // message.
    MenuHandler(14);  // Undo
    ASSERT_EQ(itemCt, MAXITEMS - 1);
    out = captureStdout([] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(itemCt, MAXITEMS);
    // The x of the new press, which shows that the freed slot was written afresh and not merely
    // counted again.
    EXPECT_EQ(items[MAXITEMS - 1].coords[0], 0.5);
}

// Starts a Line drag at the canvas's centre, outside what a case measures.
void startDrag() {
    captureStdout([] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF); });
    // Lets the events left by the press run out first, so that they are not counted with the
    // case's own.
    pumpEvents();
}

TEST_F(Canvas, MiddleButtonAndCKeyPrintTheirLines) {
    struct Case {
        const char* name;
        bool inDrag;  // each case starts afresh, in a drag of its own or none
        std::function<void()> act;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {"middle press on the canvas, no drag", false, [] { mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, XHALF, YHALF); }, ""},
        {"c without a drag", false, [] { keyboard('c', 0, 0); }, "c press\n"},
        {"upper-case C", false, [] { keyboard('C', 0, 0); }, ""},
        {"middle press and release on the canvas in a drag", true,
         [] {
             // Column 799 is the last one inside the window. The press and the release together
             // print a single line.
             mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, XRIGHT - 1, YHALF);
             mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, XRIGHT - 1, YHALF);
         },
         "point\n"},
        {"c in a Line drag", true, [] { keyboard('c', 0, 0); }, "c press\n"},
        {"middle press on the panel in a drag is a panel press", true,
         [] { mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 50, 600); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDrawing();
        if (c.inDrag) startDrag();
        // startDrag() captures its own output, so only what act prints is compared here.
        EXPECT_EQ(captureStdout(c.act), c.printed);
        if (c.inDrag) {
            EXPECT_EQ(items[0].lastIdx, 2) << "c and the middle button append nothing to a Line";
        }
    }
}

TEST_F(Canvas, FramesAreAskedForExactlyWhereTheScreenChanges) {
    struct Case {
        const char* name;
        bool inDrag;  // each case starts afresh, in a drag of its own or none
        std::function<void()> act;
        int frames;
    };
    const std::vector<Case> cases = {
        {"motion without a drag", false, [] { motion(XHALF, YHALF); }, 0},
        {"left release without a drag", false, [] { mouse(GLUT_LEFT_BUTTON, GLUT_UP, XHALF, YHALF); }, 0},
        {"a press that starts an item", false, [] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF); }, 0},
        {"a key without a drag", false, [] { keyboard('x', 0, 0); }, 1},
        {"motion in a drag", true, [] { motion(XRIGHT, YQUARTER); }, 1},
        {"middle press in a drag", true, [] { mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, XHALF, YHALF); }, 0},
        {"a key in a drag", true, [] { keyboard('x', 0, 0); }, 1},
        {"c in a drag", true, [] { keyboard('c', 0, 0); }, 1},
        {"the release that ends the drag", true, [] { mouse(GLUT_LEFT_BUTTON, GLUT_UP, XHALF, YHALF); }, 1},
        {"a refused press on a full store", false,
         [] {
             // Raising the count alone makes the store full for the press; no items have to be
             // drawn for it.
             itemCt = MAXITEMS;
             mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
         },
         0},
    };
    for (const Case& c : cases) {
        resetDrawing();
        if (c.inDrag) startDrag();
        int frames = 0;
        // The capture goes around the counting because some cases print; the frame count comes out
        // through the reference.
        captureStdout([&] { frames = framesAfter(c.act); });
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

// ---- what the program decides where the drawing rules leave it open

TEST_F(Canvas, AClickWithoutMotionLeavesOnlyPointsAndPointLines) {
    // Tools 1 and 6 keep an item from a click alone; the other four need a motion before the
    // release.
    const struct {
        int tool;
        int kept;
    } cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}};
    for (const auto& c : cases) {
        itemCt = 0;
        gCurrentObject = c.tool;
        int frames = framesAfter([] {
            mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
            mouse(GLUT_LEFT_BUTTON, GLUT_UP, XHALF, YHALF);
        });
        EXPECT_EQ(itemCt, c.kept) << "tool " << c.tool;
        EXPECT_EQ(frames, 1) << "the release asks for a frame either way, tool " << c.tool;
    }
}

TEST_F(Canvas, ADraggedShapeStaysWhateverItsCoordinates) {
    for (int tool = 2; tool <= 5; tool++) {
        itemCt = 0;
        gCurrentObject = tool;
        // A Circle pressed at (a, b) and dragged to (2a, 2b) stores its
        // radii equal to its centre; a Line dragged back to its start is a dot.
        handleStartDraw(0.25, 0.375);
        // From (0.25, 0.375) to (0.5, 0.75) the Circle's radii are 0.25 and 0.375, the same
        // numbers as its centre. A release that judged by equal coordinates instead of by motion
        // would take it for a mere click.
        handleContinueDraw(0.5, 0.75);
        // The other tools go back to their start, which makes both points equal again. The Circle
        // stays where it is, since its radii equal its centre only there.
        if (tool != 3) handleContinueDraw(0.25, 0.375);
        handleFinishDraw(0, 0);
        EXPECT_EQ(itemCt, 1) << "tool " << tool;
    }
    // The loop ends with the Polygon, whose last vertex has followed the pointer back to x 0.25.
    EXPECT_EQ(items[0].coords[2], 0.25);
}

TEST_F(Canvas, AFullPolygonStopsGrowing) {
    // items[1] lies directly behind items[0] in the array, so a vertex written past the end of the
    // first item's coordinates would land in it.
    Item& next = items[1];
    next = Item{0x5a5a, 0x5a5a, 0x5a5a, true, 0x5a5a, 0x5a5a, {}};
    // The empty braces above leave the coordinates zero, and a stray zero would go unnoticed among
    // them; each one gets the marker value as well.
    for (double& c : next.coords) c = 0x5a5a;
    const Item guard = next;
    gCurrentObject = 5;
    handleStartDraw(0, 0);
    // The press gives lastIdx 2 and each c adds 2, so 498 rounds reach LASTIDXMAX. The remaining
    // 102 try to go on, and their motions may only move the last vertex.
    for (int i = 1; i <= 600; i++) {
        captureStdout([] { keyboard('c', 0, 0); });
        handleContinueDraw(i / 1000.0, 0.5);
    }
    EXPECT_EQ(items[0].lastIdx, LASTIDXMAX);
    std::string out;
    // On a full polygon c still prints its line and asks for a frame; only the vertex is not
    // added.
    int frames = framesAfter([&] { out = captureStdout([] { keyboard('c', 0, 0); }); });
    EXPECT_EQ(out, "c press\n");
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(items[0].lastIdx, LASTIDXMAX);
    EXPECT_EQ(items[0].coords[LASTIDXMAX], 0.6) << "the last vertex no longer followed the pointer";
    handleFinishDraw(0, 0);
    EXPECT_EQ(itemCt, 1);
    EXPECT_EQ(itemDifference(guard, next), "") << "nothing was written past the item";
}

// A freehand line drawn with 600 motion events: 498 fill its first item,
// the rest go on in a second one that starts where the first ends.
TEST_F(Canvas, AFullFreehandLineGoesOnInANewItemOfItsOwnStyle) {
    gCurrentObject = 6;
    gCurrentColor = 3;
    gLineWidth = 7;
    gLineStripe = 2;
    handleStartDraw(0, 0);
    gCurrentColor = 5;  // settings changed during the drag reach only the next drag
    gLineWidth = 2;
    gLineStripe = 0;
    std::string out = captureStdout([] {
        for (int i = 1; i <= 600; i++) handleContinueDraw(i / 1000.0, 0.5);
    });
    EXPECT_EQ(out, "");
    ASSERT_EQ(itemCt, 2);
    EXPECT_EQ(items[0].lastIdx, LASTIDXMAX);
    EXPECT_EQ(items[0].coords[LASTIDXMAX], 0.498) << "the 498th motion filled the first item";
    const Item& second = items[1];
    EXPECT_EQ(second.type, 6);
    EXPECT_EQ(second.color, 3);
    EXPECT_EQ(second.lineWidth, 7);
    EXPECT_EQ(second.stripe, 2);
    EXPECT_EQ(second.lastIdx, 2 + 2 * 102) << "the 499th to the 600th motion";
    // The second item opens as a press would, with its first point stored twice, here the last
    // point of the first item (0.498, 0.5). The 499th motion follows at 0.499.
    const std::vector<double> start = {0.498, 0.5, 0.498, 0.5, 0.499, 0.5};
    EXPECT_EQ(pointsOf(second).size(), 2u * 104);
    EXPECT_EQ(std::vector<double>(second.coords, second.coords + 6), start)
        << "the second item starts where the first ends";
    EXPECT_EQ(second.coords[second.lastIdx], 0.6);
    handleFinishDraw(0, 0);
    EXPECT_EQ(itemCt, 2) << "the release took a piece of the line";
    undoItem();
    EXPECT_EQ(itemCt, 1);
    EXPECT_EQ(items[0].lastIdx, LASTIDXMAX) << "Undo takes the newest piece only";
}

TEST_F(Canvas, AFreehandLineInAFullStoreEndsSayingSoOnce) {
    // One slot is left, which the press takes; when that item is full after 498 motions there is
    // none for a second piece.
    fillStore(MAXITEMS - 1);
    gCurrentObject = 6;
    handleStartDraw(0, 0);
    ASSERT_EQ(itemCt, MAXITEMS);
    std::string out = captureStdout([] {
        for (int i = 1; i <= 600; i++) handleContinueDraw(i / 1000.0, 0.5);
    });
    // The 499th to the 600th motion all find the store full, yet the message comes once for the
    // whole drag, unlike the refused presses, which each print it.
    EXPECT_EQ(out, "Can't draw more items; maximum number has been reached.\n");
    EXPECT_EQ(itemCt, MAXITEMS);
    EXPECT_EQ(items[MAXITEMS - 1].lastIdx, LASTIDXMAX);
    // The line keeps the point of the 498th motion: later motions do not drag its end along, as
    // they do with a full polygon.
    EXPECT_EQ(items[MAXITEMS - 1].coords[LASTIDXMAX], 0.498);
    handleFinishDraw(0, 0);
    EXPECT_EQ(itemCt, MAXITEMS);
    EXPECT_FALSE(dragging);
}

TEST_F(Canvas, ADragWhoseItemWasRemovedChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> remove;
        int left;
    };
    const std::vector<Case> cases = {
        {"Undo from the panel", [] { mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 40, 60); }, 1},
        {"Undo from the menu", [] { MenuHandler(14); }, 1},
        {"Clear from the panel", [] { mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 40, 20); }, 0},
    };
    // The earlier item is a Point Line, or a Line, which a release test
    // applied to it instead of the drag's own item would take back.
    for (const Case& c : cases)
        for (int earlierTool : {6, 2}) {
            SCOPED_TRACE(std::string(c.name) + (earlierTool == 6 ? ", after a Point Line" : ", after a Line"));
            itemCt = 0;
            gCurrentObject = earlierTool;
            handleStartDraw(0.1, 0.1);  // an earlier item the drag must not touch
            handleContinueDraw(0.2, 0.2);
            handleFinishDraw(0, 0);
            // Clear only resets the count, so items[0] can still be compared with this copy after
            // it: neither a counted item nor a cleared slot may be written to by the rest of the
            // drag.
            const Item earlier = items[0];
            gCurrentObject = 5;
            mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
            ASSERT_EQ(itemCt, 2);
            c.remove();
            ASSERT_EQ(itemCt, c.left);
            // The motion with the Polygon tool would move a vertex, c would append one, and the
            // motion with Point Line would append a point. Each would hit another item, or a slot
            // out of use, if the drag did not know that its own item is gone.
            motion(XRIGHT, YTOP);
            captureStdout([] { keyboard('c', 0, 0); });
            gCurrentObject = 6;
            motion(X0, YTOP);
            gCurrentObject = 2;  // a tool whose click the release would remove
            int frames = framesAfter([] { mouse(GLUT_LEFT_BUTTON, GLUT_UP, XHALF, YHALF); });
            EXPECT_EQ(itemCt, c.left);
            EXPECT_FALSE(dragging);
            EXPECT_EQ(frames, 1);
            EXPECT_EQ(itemDifference(earlier, items[0]), "");
        }
}

TEST_F(Canvas, WithoutACanvasMotionChangesNothingAndFramesStayValid) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, XHALF, YHALF);
    motion(XRIGHT, YTOP);
    const Item drawn = items[0];
    // At width 94 the panel leaves a canvas of zero columns, by which no position can be divided;
    // at 60 the width left over is negative.
    for (int w : {94, 60}) {
        resizeWindow(w, 640);
        motion(80, 100);
        motion(XHALF, YHALF);
        EXPECT_EQ(itemDifference(drawn, items[0]), "") << "width " << w;
        // GL keeps an error until it is read, so older ones are drained first and the check after
        // the frame sees only what the frame caused.
        while (glGetError() != GL_NO_ERROR) {
        }
        Frame f = renderFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "width " << w;
        EXPECT_EQ(f.at(50, 600), PANELBLUE) << "the panel is still drawn at width " << w;
    }
    resizeWindow(800, 640);
    // Calls the callback directly: the program is told of height 0 while the real window keeps its
    // size.
    captureStdout([] { reshape(800, 0); });
    motion(XHALF, YHALF);
    EXPECT_EQ(itemDifference(drawn, items[0]), "") << "height 0";
    renderFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "height 0";
    captureStdout([] { reshape(90, 640); });
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, 40, 300);
    EXPECT_FALSE(dragging) << "a release with no canvas still ends the drag";
    // Gives the program back the size its window really has, after the two sizes it was only told
    // of.
    captureStdout([] { reshape(800, 640); });
    // The item had been moved before the canvas vanished, so the release keeps it.
    EXPECT_EQ(itemCt, 1);
}

TEST_F(Canvas, OnlyTheLeftAndMiddleButtonsReachThePanel) {
    gCurrentObject = 1;
    handleStartDraw(0.5, 0.5);
    handleFinishDraw(0, 0);
    // freeglut reports the scroll wheel as buttons 3 and 4, so scrolling over Clear or Undo must
    // not count as a press there.
    for (int button : {GLUT_RIGHT_BUTTON, 3, 4, 5, 6}) {
        std::string out;
        int frames = framesAfter([&] {
            out = captureStdout([&] {
                for (int state : {GLUT_DOWN, GLUT_UP}) {
                    // One item, tool 1 and no drag are in place, so Clear, Undo, the choice of a
                    // kind and a press on the canvas would each change something checked below.
                    mouse(button, state, 40, 20);        // Clear
                    mouse(button, state, 40, 60);        // Undo
                    mouse(button, state, 12, 100);       // colour 1
                    mouse(button, state, 30, 300);       // Circle
                    mouse(button, state, XHALF, YHALF);  // canvas
                }
            });
        });
        EXPECT_EQ(itemCt, 1) << "button " << button;
        EXPECT_EQ(gCurrentObject, 1) << "button " << button;
        EXPECT_FALSE(dragging) << "button " << button;
        EXPECT_EQ(out, "") << "button " << button;
        EXPECT_EQ(frames, 0) << "button " << button;
    }
    // The same Undo position as in the loop, which shows that the loop's presses did aim at a
    // working command.
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 40, 60);
    EXPECT_EQ(itemCt, 0) << "the middle button does reach the panel";
}

}  // namespace
