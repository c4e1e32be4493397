// SPDX-License-Identifier: MIT
// The context menu: the tree it asks GLUT to build, and what each entry does.
#include <GL/glut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "harness.h"
#include "kopelin.h"

// Every menu call the program makes is recorded here, then handed on to
// freeglut, so that the menu really exists on the window.
static std::vector<std::string> menuCalls;

// Finds the next definition of the name after this binary's own. The wrappers below carry the GLUT
// names themselves, so calling those names directly would recurse. F must spell the real
// signature, since the cast checks nothing.
template <typename F>
static F realGlut(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

extern "C" {
int glutCreateMenu(void (*callback)(int)) {
    // The real call goes first because the record needs the id it returns.
    int id = realGlut<int (*)(void (*)(int))>("glutCreateMenu")(callback);
    menuCalls.push_back("create " + std::to_string(id) + (callback == MenuHandler ? " MenuHandler" : " other"));
    return id;
}
void glutAddMenuEntry(const char* label, int value) {
    // glutGetMenu gives the current menu, which is the one the entry is added to, so the record
    // shows the parent as well.
    menuCalls.push_back("entry \"" + std::string(label) + "\" " + std::to_string(value) + " in " +
                        std::to_string(glutGetMenu()));
    realGlut<void (*)(const char*, int)>("glutAddMenuEntry")(label, value);
}
void glutAddSubMenu(const char* label, int submenu) {
    menuCalls.push_back("submenu \"" + std::string(label) + "\" " + std::to_string(submenu) + " in " +
                        std::to_string(glutGetMenu()));
    realGlut<void (*)(const char*, int)>("glutAddSubMenu")(label, submenu);
}
void glutAttachMenu(int button) {
    menuCalls.push_back("attach " + std::string(button == GLUT_RIGHT_BUTTON ? "right" : "other") + " " +
                        std::to_string(glutGetMenu()));
    realGlut<void (*)(int)>("glutAttachMenu")(button);
}
}

namespace {

using Menu = DrawingTest;

TEST_F(Menu, TheTreeIsBuiltFromTheLeavesUpAndAttachedToTheRightButton) {
    // The recorded calls are never cleared, so this covers every one since the process began, and
    // building the menu twice would fail here. A submenu needs its id before the main menu can
    // name it: 1, 2 and 3 are created first and 4 takes them in.
    const std::vector<std::string> expected = {
        "create 1 MenuHandler",
        "entry \"Point\" 1 in 1",
        "entry \"Line\" 2 in 1",
        "entry \"Circle\" 3 in 1",
        "entry \"Square\" 4 in 1",
        "entry \"Polygon\" 5 in 1",
        "entry \"Point Line\" 6 in 1",
        "create 2 MenuHandler",
        "entry \"Enable\" 10 in 2",
        "entry \"Disable\" 11 in 2",
        "create 3 MenuHandler",
        "entry \"Yes\" 12 in 3",
        "entry \"No\" 13 in 3",
        "create 4 MenuHandler",
        "submenu \"Shapes\" 1 in 4",
        "submenu \"Smooth\" 2 in 4",
        "submenu \"Fill/Outline\" 3 in 4",
        "entry \"Undo\" 14 in 4",
        "entry \"\" -1 in 4",
        "entry \"Quit\" 15 in 4",
        "attach right 4",
    };
    EXPECT_EQ(menuCalls, expected);
    // The item count is that of the current menu, so menu 4 is made current first. Its six are
    // three submenus, Undo, the blank entry and Quit.
    glutSetMenu(4);
    EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 6) << "freeglut holds the main menu's six entries";
}

TEST_F(Menu, EachValueDoesWhatItsEntrySays) {
    // The value goes to MenuHandler; the other fields are the state expected afterwards.
    struct Case {
        int value;
        int kind;
        bool smooth, filled;
        int itemsLeft, frames;
    };
    // Starting from kind 2, smoothing on, outlined, three items.
    const Case cases[] = {
        {1, 1, true, false, 3, 0},       {2, 2, true, false, 3, 0},   {3, 3, true, false, 3, 0},
        {4, 4, true, false, 3, 0},       {5, 5, true, false, 3, 0},   {6, 6, true, false, 3, 0},
        {10, 2, true, false, 3, 1},      {11, 2, false, false, 3, 1}, {12, 2, true, true, 3, 0},
        {13, 2, true, false, 3, 0},      {14, 2, true, false, 2, 1},  {-1, 2, true, false, 3, 0},
        {0, 2, true, false, 3, 0},       {7, 2, true, false, 3, 0},   {9, 2, true, false, 3, 0},
        {16, 2, true, false, 3, 0},      {100, 2, true, false, 3, 0}, {INT_MIN, 2, true, false, 3, 0},
        {INT_MAX, 2, true, false, 3, 0},
    };
    for (const Case& c : cases) {
        // Every row starts from the same state, so the order of rows doesn't matter. Value 14, for
        // example, takes the store from 3 items to 2 and asks for one frame, while values without
        // an entry, such as 7 or INT_MAX, must leave everything as set here.
        gCurrentObject = 2, gOutlineSmooth = true, gFilled = false;
        fillStore(3);
        int frames = framesAfter([&] { MenuHandler(c.value); });
        EXPECT_EQ(gCurrentObject, c.kind) << "value " << c.value;
        EXPECT_EQ(gOutlineSmooth, c.smooth) << "value " << c.value;
        EXPECT_EQ(gFilled, c.filled) << "value " << c.value;
        EXPECT_EQ(itemCt, c.itemsLeft) << "value " << c.value;
        EXPECT_EQ(frames, c.frames) << "value " << c.value;
    }
}

TEST_F(Menu, SmoothingAlwaysAsksForAFrameAndUndoOnlyWhenItRemoves) {
    // Both checks start with the flag already at the value the entry sets, so the frame can't come
    // from a change of value.
    gOutlineSmooth = true;
    EXPECT_EQ(framesAfter([] { MenuHandler(10); }), 1) << "Enable while already on";
    gOutlineSmooth = false;
    EXPECT_EQ(framesAfter([] { MenuHandler(11); }), 1) << "Disable while already off";
    itemCt = 0;
    EXPECT_EQ(framesAfter([] { MenuHandler(14); }), 0) << "Undo on an empty store";
    EXPECT_EQ(itemCt, 0);
}

TEST_F(Menu, KindAndFillReachOnlyTheNextItem) {
    handleStartDraw(0.2, 0.2);
    handleContinueDraw(0.4, 0.4);
    handleFinishDraw(0, 0);
    // A copy, not a reference, so that a later change to items[0] would show.
    const Item before = items[0];
    MenuHandler(4);
    MenuHandler(12);
    EXPECT_EQ(items[0].type, before.type);
    EXPECT_EQ(items[0].filled, before.filled);
    handleStartDraw(0.5, 0.5);
    handleContinueDraw(0.6, 0.6);
    handleFinishDraw(0, 0);
    EXPECT_EQ(items[1].type, 4);
    EXPECT_TRUE(items[1].filled);
}

}  // namespace
