// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "expected.h"
#include "stories.h"

// ---------------------------------------------------------------- the menu open

bool openMenu(XSession& app, bool submenu, std::vector<Window>* before) {
    // The windows are listed before the click, so that the menu is the one that is new against the
    // list. The caller hands the same list to menusGone.
    Display* dpy = app.display();
    *before = unmanagedWindows(dpy);
    app.click(3, MENUAT.x, MENUAT.y);
    Window menu = 0;
    if (!app.waitFor([&] { return (menu = newMenuWindow(dpy, *before)) != 0; }, 3000, "the menu to open")) {
        ADD_FAILURE() << "no menu opened on the right button";
        return false;
    }
    if (!submenu) return true;
    // A second list, taken with the menu already up; against the first one the menu itself would
    // pass for the submenu at once.
    const std::vector<Window> shown = unmanagedWindows(dpy);
    // Measured from {0, 0} because moveTo takes positions within the menu's own window. Resting
    // the pointer on the entry opens the submenu, without a click.
    const At shapes = menuEntry({0, 0}, SHAPES);
    app.moveTo(menu, shapes.x, shapes.y);
    if (!app.waitFor([&] { return newMenuWindow(dpy, shown) != 0; }, 3000, "the Shapes submenu to open")) {
        ADD_FAILURE() << "the Shapes submenu did not open under the pointer";
        return false;
    }
    return true;
}

bool menusGone(XSession& app, const std::vector<Window>& before) {
    return app.waitFor([&] { return newMenuWindow(app.display(), before) == 0; }, 3000, "the menu to close");
}

namespace {

// "" where the window shows `drawn` once its picture stays the same, else where it differs.
std::string unlike(XSession& app, const std::vector<uint8_t>& drawn) {
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    const std::vector<uint8_t> now = settledPicture(app);
    // Checked first, as differences() reads both pictures with one width and would run past the
    // end of a shorter one.
    if (now.size() != drawn.size()) return "the window changed its size";
    return differences(drawn, now, w, 0, 0, w - 1, h - 1);
}

// A Line across the top of the canvas, once the window shows it. Xwayland
// 24.1 drops the first press and release that XTest hands it in a session:
// a middle click below the panel's cells, which chooses nothing, takes that.
bool drawALine(XSession& app) {
    app.click(2, 50, 530);
    return drawMarker(app, {150, 100}, {450, 100}, RED);
}

}  // namespace

void expectKeysWithAMenuOpenToLeaveTheDrawing() {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    ASSERT_TRUE(drawALine(app)) << "the Line drawn before the menu";
    const std::vector<uint8_t> drawn = settledPicture(app);
    // Output so far, kept beside the picture: a key that reached the drawing could print a line
    // without changing a pixel.
    const std::string said = app.output();
    // Both rounds run in one program against the same picture, so the second also shows that the
    // first left nothing behind.
    for (bool submenu : {false, true}) {
        const char* level = submenu ? "the menu and its Shapes submenu" : "the menu";
        std::vector<Window> before;
        // openMenu has already failed the test by then.
        if (!openMenu(app, submenu, &before)) return;
        for (const char* key : {"q", "c", "x"}) app.typeWhereFocused(key);
        // A key that is rightly ignored leaves no sign to wait for, so a fixed pause gives a wrong
        // effect time to show.
        app.settle(300);
        ASSERT_TRUE(app.running()) << "q, c and x typed with " << level << " open: the program ended";
        app.typeWhereFocused("Escape");
        EXPECT_TRUE(menusGone(app, before)) << "Escape left " << level << " open";
        // A person backs out of a desktop's menu one level an Escape.
        app.typeWhereFocused("Escape");
        // The menu is closed by now, and Escape in the drawing ends the program; this one follows
        // too closely on the first to be meant for that.
        app.settle(200);
        ASSERT_TRUE(app.running()) << "Escape, and Escape again at once, typed with " << level
                                   << " open: the program ended";
        EXPECT_EQ(unlike(app, drawn), "")
            << "the drawing after q, c, x and Escape typed with " << level << " open, against the drawing before";
    }
    EXPECT_EQ(app.output(), said) << "a key typed with the menu open reached the drawing";
    // Shows that the keyboard does reach the program and that c does print, without which the
    // silence checked above would prove nothing.
    app.type("c");
    EXPECT_TRUE(app.waitFor([&] { return app.output() == said + "c press\n"; }, 3000))
        << "c after the menu closed; standard output: " << app.output();
    // Sets the next Escape well apart from the ones that backed out of the menu, so that it has to
    // quit.
    app.settle(1000);
    app.type("Escape");
    EXPECT_EQ(app.waitExit(), 0) << "Escape, a second after the menu closed";
}

namespace {

// A window of another program, beside the program's own.
class OtherWindow {
   public:
    // Not override-redirect, so a window manager, where there is one, treats it as an ordinary
    // program's window. It may then be mapped only some time after the constructor returns, which
    // is why callers wait for viewable().
    explicit OtherWindow(Display* dpy) : dpy_(dpy) {
        XSetWindowAttributes a = {};
        a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
        w_ = XCreateWindow(dpy, DefaultRootWindow(dpy), 900, 100, 300, 300, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel, &a);
        XStoreName(dpy, w_, "another program");
        XMapWindow(dpy, w_);
        XSync(dpy, False);
    }
    // Uses the borrowed display, so the object must go before the session that lends it; declaring
    // it after the XSession sees to that.
    ~OtherWindow() {
        XDestroyWindow(dpy_, w_);
        XSync(dpy_, False);
    }
    // A copy would destroy the same window a second time.
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    Window window() const { return w_; }
    bool viewable() const {
        XWindowAttributes a;
        // The call returns 0 on failure and leaves nothing to read in `a`, so the map state is
        // looked at only after it succeeds.
        return XGetWindowAttributes(dpy_, w_, &a) && a.map_state == IsViewable;
    }

   private:
    Display* dpy_;
    Window w_;
};

// The window shown again after it was iconified with the menu open, which
// GNOME Shell does not do when a task bar asks: there what was then not
// judged is said; elsewhere it fails the running test.
void notShownAgain(const std::string& action, const std::string& unjudged) {
    if (env("KOPELIN_DESKTOP") == "gnome")
        printf("NOT JUDGED: %s, since GNOME Shell did not do it: %s\n", unjudged.c_str(), action.c_str());
    else
        ADD_FAILURE() << "the desktop did not do it: " << action;
}

// Takes positions within `w`, so that it can press on windows other than the program's.
void clickOn(XSession& app, Window w, int x, int y) {
    app.moveTo(w, x, y);
    app.press(1);
    app.release(1);
}

}  // namespace

void expectTheMenuToCloseWhenItShould(bool canIconify) {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    Display* dpy = app.display();
    OtherWindow other(dpy);
    ASSERT_TRUE(app.waitFor([&] { return other.viewable(); }, 3000, "another program's window")) << "no other window";
    ASSERT_TRUE(drawALine(app)) << "the Line drawn before the menu";
    const std::vector<uint8_t> drawn = settledPicture(app);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> after;  // false where the desktop did not do it
    };
    const Case cases[] = {
        {"a click on another program's window", [&] { clickOn(app, other.window(), 150, 150); }, nullptr},
        {"a click on the desktop", [&] { clickOn(app, DefaultRootWindow(dpy), 1240, 1000); }, nullptr},
        {"the window iconified", [&] { EXPECT_TRUE(iconify(app)) << "the window was not iconified"; },
         [&] { return restore(app); }},
    };
    for (const Case& c : cases) {
        if (!canIconify && c.after) continue;
        std::vector<Window> before;
        if (!openMenu(app, true, &before)) return;
        c.act();
        EXPECT_TRUE(menusGone(app, before)) << c.what << " left the menu open";
        const bool done = !c.after || c.after();
        ASSERT_TRUE(app.running()) << c.what << " with the menu open ended the program";
        if (!done) {
            notShownAgain(std::string(c.what) + ", then shown again", "a click where the menu's Undo was");
            continue;
        }
        // Where the menu's Undo was, a left click lands on the canvas now,
        // and a click without motion draws nothing.
        const At undo = menuEntry(MENUAT, MENUUNDO);
        app.click(1, undo.x, undo.y);
        EXPECT_EQ(unlike(app, drawn), "") << "after " << c.what << " with the menu open, a click where its Undo was";
        ASSERT_TRUE(app.running()) << "a click where the menu's Quit was, after " << c.what;
    }
}

// ---------------------------------------------------------------- at any moment

namespace {

void chooseNothing(XSession& app) {
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    // Counted from the bottom edge, since an earlier step may have shrunk the window to 500 rows,
    // where a fixed row such as 530 would miss it.
    app.click(2, 50, h - 5);  // below the panel's cells: a first click that Xwayland may drop
    chooseInMenuWindow(app, BLANK);
}

void escapeFromTheMenu(XSession& app) {
    std::vector<Window> before;
    if (!openMenu(app, false, &before)) return;
    app.typeWhereFocused("Escape");
    EXPECT_TRUE(menusGone(app, before)) << "Escape left the menu open";
}

// What a person does, by name: the window actions of the first-action
// stories and two of the menu's own; false where the desktop did not do it.
bool act(XSession& app, const std::string& what) {
    if (what == "a menu entry that changes nothing") return chooseNothing(app), true;
    if (what == "the menu closed with Escape") return escapeFromTheMenu(app), true;
    for (const WindowAction& action : WINDOWACTIONS)
        if (what == action.what) return action.act(app);
    ADD_FAILURE() << "no action is called " << what;
    return true;
}

struct Sequence {
    bool needsWindowManager;
    // Names that act() looks up, so each must match its action's text exactly.
    std::vector<std::string> steps;
};

const std::vector<Sequence> SEQUENCES = {
    {false, {"grown to 900 x 900", "a menu entry that changes nothing", "shrunk to 700 x 500"}},
    {false, {"the menu closed with Escape", "grown to 900 x 900"}},
    {false,
     {"shrunk to 700 x 500", "the menu closed with Escape", "a menu entry that changes nothing", "grown to 900 x 900"}},
    {false, {"a menu entry that changes nothing", "iconified and restored"}},
    {false,
     {"shrunk to 700 x 500", "covered by another window, then uncovered", "a menu entry that changes nothing",
      "grown to 900 x 900"}},
    {true, {"a menu entry that changes nothing", "the menu closed with Escape", "maximised"}},
};

std::string told(const Sequence& s) {
    std::string text;
    // Gives, for example, "the menu closed with Escape, then grown to 900 x 900". `only` is
    // matched against this text, so rewording a step renames its sequence.
    for (const std::string& step : s.steps) text += (text.empty() ? "" : ", then ") + step;
    return text;
}

}  // namespace

void expectSequencesRedrawn(bool windowManager, const std::vector<std::string>& only) {
    for (const Sequence& s : SEQUENCES) {
        const std::string what = told(s);
        if (only.empty() ? s.needsWindowManager && !windowManager
                         : std::find(only.begin(), only.end(), what) == only.end())
            continue;
        SCOPED_TRACE(what);
        XSession app;
        ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
        bool done = true;
        for (const std::string& step : s.steps) done = act(app, step) && done;
        if (done)
            EXPECT_EQ(unlikeARedraw(app), "") << "the window " << what << ", against the same window redrawn";
        else
            ADD_FAILURE() << "the desktop did not do it all: " << what;
        app.type("q");
        EXPECT_EQ(app.waitExit(), 0) << "q after " << what;
    }
}
