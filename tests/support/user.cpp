// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <algorithm>

#include "expected.h"
#include "user.h"

At colourCell(int index) { return {23 * ((index - 1) % 4) + 12, 103 + 23 * ((index - 1) / 4)}; }
At kindCell(int kind) { return {kind % 2 ? 20 : 70, 253 + 46 * ((kind - 1) / 2)}; }
At widthCell(int w) { return {10 * (w - 1) + 5, 437}; }
At patternCell(int p) { return {10 * p + 5, 483}; }

void choose(XSession& app, At cell) { app.click(1, cell.x, cell.y); }

void drawThrough(XSession& app, const std::vector<At>& path, bool fixVertices) {
    app.moveTo(path.front().x, path.front().y);
    app.press(1);
    for (size_t i = 1; i < path.size(); i++) {
        app.moveTo(path[i].x, path[i].y);
        if (fixVertices && i + 1 < path.size()) app.type("c");
    }
    app.release(1);
}

void chooseStyle(XSession& app, int kind, int colour, int width, int pattern, bool filled) {
    choose(app, kindCell(kind));
    choose(app, colourCell(colour));
    choose(app, widthCell(width));
    choose(app, patternCell(pattern));
    choose(app, filled ? FILL : OUT);
}

bool drawMarker(XSession& app, At from, At to, Rgb colour) {
    app.drag(from.x, from.y, to.x, to.y);
    const int x = (from.x + to.x) / 2, y = (from.y + to.y) / 2;
    return app.waitFor([&] { return app.pixel(x, y) == colour; }, 3000, "the marker Line");
}

At menuEntry(At at, int entry, int subentry) {
    const At own = {at.x + 20, at.y + 12 + 25 * entry};
    return subentry < 0 ? own : At{at.x + 125, own.y + 25 * subentry};
}

// A right click on an entry chooses it.
void chooseFromMenu(XSession& app, int entry, int subentry, At at) {
    // Each level of the menu is a window of its own: wait for it to show
    // before the pointer goes on, or the motion lands on the window below.
    auto waitForChange = [&](At p) {
        Rgb before = app.screenPixel(p.x, p.y);
        return [&app, p, before] {
            app.waitFor([&] { return app.screenPixel(p.x, p.y) != before; }, 3000, "a level of the menu to open");
        };
    };
    auto mainShown = waitForChange(menuEntry(at, 0));
    app.click(3, at.x, at.y);
    mainShown();
    const At own = menuEntry(at, entry);
    auto subShown = waitForChange(menuEntry(at, entry, 1));  // its first entry is lit, as white as the canvas
    app.moveTo(own.x, own.y);
    if (subentry >= 0) {
        subShown();
        app.moveTo(menuEntry(at, entry, 0).x - 5, own.y);
        app.settle(100);
        const At sub = menuEntry(at, entry, subentry);
        app.moveTo(sub.x, sub.y);
    }
    app.settle(100);
    app.press(3);
    app.release(3);
    app.settle();
}

void dragAndUndoThroughXwayland(XSession& app) {
    // Xwayland 24.1 (Debian 13), built with libei, drops the first button
    // press and release that XTest hands it in a session; a person's buttons
    // come through the compositor's seat instead. A click below the panel's
    // cells, which chooses nothing, takes that loss.
    app.click(2, 50, 530);
    app.drag(300, 100, 600, 100);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(450, 100) == RED; }))
        << "the Line dragged through XTest; at (450, 100): " << describe(app.pixel(450, 100));
    EXPECT_EQ(app.pixel(450, 97), WHITE) << "the Line is not where the pointer went";
    chooseInMenuWindow(app, MENUUNDO);
    EXPECT_TRUE(app.waitFor([&] { return app.pixel(450, 100) == WHITE; })) << "the menu's Undo";
}

// The menu is a window of its own, and so is its picture. It opens where the
// press was and stays there, while the desktop may still be placing the
// window (GNOME Shell 48 moved a new window 22 pixels down with its menu
// open, in a third of the runs): its entries are aimed at in the menu's own
// window. A person aims once the menu shows its entries, and chooses once
// the entry under the pointer is lit.
void chooseInMenuWindow(XSession& app, int entry) {
    Display* dpy = app.display();
    const std::vector<Window> before = unmanagedWindows(dpy);
    app.click(3, MENUAT.x, MENUAT.y);
    Window menu = 0;
    EXPECT_TRUE(app.waitFor([&] { return (menu = newMenuWindow(dpy, before)) != 0; }))
        << "no menu opened on the right button";
    if (!menu) return;
    const At at = menuEntry({0, 0}, entry), beside = {4, at.y};  // in the menu; beside its label
    auto entryPixel = [&] { return windowPixel(dpy, menu, beside.x, beside.y); };
    auto unlitGrey = [](Rgb c) { return c.r == c.g && c.g == c.b && c.r > 0 && c.r < 255; };
    EXPECT_TRUE(app.waitFor([&] { return unlitGrey(entryPixel()); }))
        << "the menu never showed its entry unlit, grey; at (" << beside.x << ", " << beside.y
        << ") of the menu: " << describe(entryPixel());
    app.moveTo(menu, at.x, at.y);
    EXPECT_TRUE(app.waitFor([&] { return entryPixel() == WHITE; }))
        << "the menu did not light the entry under the pointer; at (" << beside.x << ", " << beside.y
        << ") of the menu: " << describe(entryPixel());
    app.press(3);
    app.release(3);
    EXPECT_TRUE(app.waitFor([&] { return unmanagedWindows(dpy).size() == before.size(); })) << "the menu did not close";
}

// ---------------------------------------------------------------- the window's first action

static bool viewable(XSession& app) {
    XWindowAttributes a;
    return XGetWindowAttributes(app.display(), app.window(), &a) && a.map_state == IsViewable;
}

void iconify(XSession& app) {
    Display* dpy = app.display();
    const Window w = app.window();
    if (managedState(dpy, w) == 0) {
        XUnmapWindow(dpy, w);
        XSync(dpy, False);
        app.waitFor([&] { return !viewable(app); }, 3000, "the window to be unmapped");
    } else {
        XIconifyWindow(dpy, w, DefaultScreen(dpy));
        app.waitFor([&] { return managedState(dpy, w) == IconicState; }, 3000, "the window to be iconified");
    }
}

void restore(XSession& app) {
    Display* dpy = app.display();
    const Window w = app.window();
    if (managedState(dpy, w) == IconicState)
        askWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);  // as a task bar restores it
    else
        XMapWindow(dpy, w);
    app.waitFor([&] { return viewable(app) && managedState(dpy, w) != IconicState; }, 3000,
                "the window to be shown again");
}

namespace {

void resizeTo(XSession& app, int w, int h) {
    app.resize(w, h);
    app.waitFor(
        [&] {
            int x, y, now, nowHigh;
            app.geometry(&x, &y, &now, &nowHigh);
            return now == w && nowHigh == h;
        },
        3000, "the window to take its new size");
}

void coverAndUncover(XSession& app) {
    Display* dpy = app.display();
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    XSetWindowAttributes a = {};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
    Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, w, h, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, cover);
    app.waitFor([&] { return app.screenPixel(w / 2, h / 2) == BLACK; }, 3000, "the covering window");
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
}

// As a window manager iconifies and restores a window, or by hand where none does.
void iconifyAndRestore(XSession& app) {
    iconify(app);
    restore(app);
}

void maximise(XSession& app) {
    Display* dpy = app.display();
    askWindowManager(dpy, app.window(), "_NET_WM_STATE", 1, XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                     XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    app.waitFor(
        [&] {
            int x, y, w, h;
            app.geometry(&x, &y, &w, &h);
            return w > 800 && h > 640;
        },
        3000, "the window to be maximised");
}

}  // namespace

std::vector<uint8_t> settledPicture(XSession& app) {
    std::vector<uint8_t> last = app.pixels();
    for (int still = 0, waited = 0; still < 500 * patience() && waited < 4000 * patience(); waited += 100) {
        app.settle(100);
        std::vector<uint8_t> now = app.pixels();
        still = now == last ? still + 100 : 0;
        last = std::move(now);
    }
    return last;
}

const std::vector<WindowAction> WINDOWACTIONS = {
    {"grown to 900 x 900", false, [](XSession& app) { resizeTo(app, 900, 900); }},
    {"shrunk to 700 x 500", false, [](XSession& app) { resizeTo(app, 700, 500); }},
    {"covered by another window, then uncovered", false, coverAndUncover},
    {"iconified and restored", false, iconifyAndRestore},
    {"maximised", true, maximise},
    // freeglut binds the window's context again whenever it draws a menu,
    // and an entry that changes nothing asks for no frame.
    {"shrunk after a menu entry that changes nothing", false,
     [](XSession& app) {
         app.click(2, 50, 530);  // below the panel's cells: a first click that Xwayland may drop
         chooseInMenuWindow(app, BLANK);
         resizeTo(app, 700, 500);
     }},
};

std::string unlikeARedraw(XSession& app) {
    const std::vector<uint8_t> before = settledPicture(app);
    app.type("x");  // every key but Escape and q asks for a frame
    const std::vector<uint8_t> after = settledPicture(app);
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    if (before.size() != after.size() || after.size() != static_cast<size_t>(w) * h * 3)
        return "the window changed its size when it was redrawn";
    return differences(before, after, w, 0, 0, w - 1, h - 1);
}

void expectFirstActionsRedrawn(bool windowManager, const std::vector<std::string>& only) {
    for (const WindowAction& action : WINDOWACTIONS) {
        if (only.empty() ? action.needsWindowManager && !windowManager
                         : std::find(only.begin(), only.end(), action.what) == only.end())
            continue;
        XSession app;
        ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
        action.act(app);
        EXPECT_EQ(unlikeARedraw(app), "")
            << "the window " << action.what << " as the first thing after start-up, against the same window redrawn";
        app.type("q");
        EXPECT_EQ(app.waitExit(), 0) << "q after the window was " << action.what;
    }
}
