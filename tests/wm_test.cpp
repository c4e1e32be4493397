// SPDX-License-Identifier: MIT
// The program under a window manager (openbox or xfwm4, tests/xwm.sh), as a
// user of a desktop meets it: a window framed once, named from the start,
// that draws at the pointer, whose menu opens on the right button and whose
// close button ends it.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>
#include <unistd.h>

#include "expected.h"
#include "stories.h"
#include "user.h"
#include "xsession.h"

namespace {

// The frame's left, right, top and bottom widths, once the window manager has set them.
std::vector<unsigned long> frameExtents(XSession& app) {
    std::vector<unsigned long> extents;
    app.waitFor(
        [&] {
            extents = cardinals(app.display(), app.window(), "_NET_FRAME_EXTENTS");
            return !extents.empty();
        },
        3000, "the window manager's frame extents");
    return extents;
}

// Each time the window manager puts a window into a frame of its own, with
// the class the window carried then, watched from before the program starts.
class Framings {
   public:
    struct Seen {
        Window window;
        std::string windowClass;
    };
    Framings()
        : events_(SubstructureNotifyMask, [this](Display* dpy, const XEvent& e) {
              if (e.type == ReparentNotify && e.xreparent.parent != DefaultRootWindow(dpy))
                  seen_.push_back({e.xreparent.window, windowClass(dpy, e.xreparent.window)});
          }) {}
    std::vector<std::string> of(Window w) {
        events_.stop();
        std::vector<std::string> classes;
        for (const Seen& s : seen_)
            if (s.window == w) classes.push_back(s.windowClass);
        return classes;
    }

   private:
    std::vector<Seen> seen_;
    RootEvents events_;
};

TEST(WindowManager, AWindowFramedOnceDrawsAtThePointerAndClosesFromItsFrame) {
    Framings framings;
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared under the window manager";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(app.display(), app.window(), &root, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_NE(parent, root) << "the window was not put into a frame";
    const std::vector<unsigned long> extents = frameExtents(app);
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0u) << "the frame has no title bar";
    const std::vector<std::string> classes = framings.of(app.window());
    EXPECT_EQ(classes, std::vector<std::string>{"kopelin.Kopelin"})
        << "the window manager framed the window " << classes.size() << " times; the class each time, in order";

    app.drag(150, 100, 450, 100);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(300, 100) == RED; }))
        << "the Line dragged under openbox; at (300, 100): " << describe(app.pixel(300, 100));
    EXPECT_EQ(app.pixel(300, 97), WHITE) << "the Line is not where the pointer went";
    chooseFromMenu(app, MENUUNDO);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(300, 100) == WHITE; })) << "Undo from the right button's menu";

    // The close button is the title bar's last, at its right end.
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    const int titleMiddle = static_cast<int>(extents[2]) / 2;
    app.click(1, w + static_cast<int>(extents[1]) - titleMiddle, -titleMiddle);
    EXPECT_EQ(app.waitExit(), 0) << "the close button";
    EXPECT_EQ(app.output(), "h: 640, w: 800") << "standard output";
}

// `binary -iconic` opens iconified (named, if `namedIconic`); restored as a
// task bar restores it, it stays shown with its first frame, named.
void iconicAndRestored(const std::string& binary, bool namedIconic) {
    Display* dpy = openDisplay();
    ASSERT_NE(dpy, nullptr);
    const Child program({binary, "-iconic"});
    Window w = 0;
    for (int i = 0; i < 400 && !w; i++) {
        for (Window found : programWindows(dpy))
            if (managedState(dpy, found) == IconicState) w = found;
        if (!w) usleep(10000);
    }
    EXPECT_NE(w, 0u) << "no iconic window of the program appeared";
    if (w) {
        if (namedIconic) {
            EXPECT_EQ(windowClass(dpy, w), "kopelin.Kopelin") << "the iconic window's class";
        }
        askWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);  // as a task bar restores it
        Window shown = 0;
        for (int i = 0; i < 300 && !shown; i++) {
            shown = newProgramWindow(dpy, {});
            if (!shown || managedState(dpy, shown) != NormalState || windowPixel(dpy, shown, 50, 600) != PANELBLUE)
                shown = 0, usleep(10000);
        }
        EXPECT_EQ(shown, w) << "the restored window did not stay shown with its first frame";
        EXPECT_EQ(windowClass(dpy, w), "kopelin.Kopelin") << "the restored window's class";
        EXPECT_FALSE(cardinals(dpy, w, "_NET_WM_ICON").empty()) << "the restored window has no icon";
    }
    XCloseDisplay(dpy);
}

TEST(WindowManager, AnIconicWindowOpensIconifiedAndComesBackNamedAndDrawn) { iconicAndRestored(kopelinBinary(), true); }

// Maximised through the window manager too.
TEST(WindowManager, EachFirstActionLeavesTheWindowAsARedrawWould) { expectFirstActionsRedrawn(true); }

TEST(WindowManager, EachSequenceLeavesTheWindowAsARedrawWould) { expectSequencesRedrawn(true); }

// The window manager gives the window the focus, which it keeps while its
// menu is open.
TEST(WindowManager, KeysWithTheMenuOpenLeaveTheDrawingAndEscapeClosesIt) { expectKeysWithAMenuOpenToLeaveTheDrawing(); }

TEST(WindowManager, TheMenuClosesOnAClickElsewhereOrWhenTheWindowIsIconified) { expectTheMenuToCloseWhenItShould(); }

// Where freeglut's map does not reach the program, it names the window once
// freeglut shows it (on its restoring) and maps it again, in the state the
// window manager had given it.
TEST(WindowManager, AnIconicWindowMappedAgainStaysShownOnceRestored) {
    iconicAndRestored(env("KOPELIN_UNHOOKED_BINARY"), false);
}

}  // namespace
