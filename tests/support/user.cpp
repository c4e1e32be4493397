// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <string>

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
    const int x = (from.x + to.x) / 2, y = (from.y + to.y) / 2;
    // Under GNOME Shell 48 a drag just after another window opened once drew
    // nothing; what the screen then had there is said, and the marker, only
    // the scene of what is tested, is dragged once more.
    for (int drag = 1; drag <= 2; drag++) {
        app.drag(from.x, from.y, to.x, to.y);
        if (app.waitFor([&] { return app.pixel(x, y) == colour; }, 3000, "the marker Line")) return true;
        fprintf(stderr, "drag %d drew no marker Line: at (%d, %d) the window shows %s; the press: %s\n", drag, x, y,
                describe(app.pixel(x, y)).c_str(), app.whatIsAt(from.x, from.y).c_str());
    }
    return false;
}

At menuEntry(At at, int entry, int subentry) {
    const At own = {at.x + 20, at.y + 12 + 25 * entry};
    return subentry < 0 ? own : At{at.x + 125, own.y + 25 * subentry};
}

namespace {

// Each level of the menu is a window of its own, which no window manager
// manages, and its pictures are its own: a level shows what was beneath it
// until its first frame, and the screen below a level that closed shows
// that level until the window beneath draws again, which under emulation
// takes long. Only the level's own window says when it is open, drawn and
// lit, and only the set of open windows when the menu has gone.
const int BESIDE = 4;  // in a level, beside its labels: the entry's own colour

bool unlitGrey(Rgb c) { return c.r == c.g && c.g == c.b && c.r > 0 && c.r < 255; }

std::string seenAt(Display* dpy, Window level, int entry) {
    const int y = menuEntry({0, 0}, entry).y;
    return "; at (" + std::to_string(BESIDE) + ", " + std::to_string(y) +
           ") of that level: " + describe(windowPixel(dpy, level, BESIDE, y));
}

std::string gaveUp(const std::string& what) {
    return "gave up after " + std::to_string(3000 * patience()) + " ms of waiting for " + what;
}

// The level that opens after `open`, once it has drawn `entry` unlit; 0
// and what went wrong in `wrong` where it did not.
Window drawnLevel(XSession& app, const std::vector<Window>& open, int entry, const std::string& what,
                  std::string* wrong) {
    Display* dpy = app.display();
    Window level = 0;
    if (!app.waitFor([&] { return (level = newMenuWindow(dpy, open)) != 0; })) {
        *wrong = gaveUp(what + " to open");
        return 0;
    }
    const int y = menuEntry({0, 0}, entry).y;
    if (!app.waitFor([&] { return unlitGrey(windowPixel(dpy, level, BESIDE, y)); })) {
        *wrong =
            gaveUp(what + " to show its entry " + std::to_string(entry) + " unlit, grey") + seenAt(dpy, level, entry);
        return 0;
    }
    return level;
}

// Points at `entry` of an open level and waits until the level lights it.
bool lit(XSession& app, Window level, int entry, int x, const std::string& what, std::string* wrong) {
    Display* dpy = app.display();
    const int y = menuEntry({0, 0}, entry).y;
    app.moveTo(level, x, y);
    if (app.waitFor([&] { return windowPixel(dpy, level, BESIDE, y) == WHITE; })) return true;
    *wrong = gaveUp(what + " to light its entry " + std::to_string(entry) + " under the pointer") +
             seenAt(dpy, level, entry);
    return false;
}

// Opens the menu at `at`, chooses, and waits until every level has gone:
// "" where it did, else where it gave up.
std::string choice(XSession& app, int entry, int subentry, At at) {
    Display* dpy = app.display();
    const std::vector<Window> before = unmanagedWindows(dpy);
    app.click(3, at.x, at.y);
    std::string wrong;
    const Window main = drawnLevel(app, before, entry, "the menu on the right button", &wrong);
    if (!main || !lit(app, main, entry, menuEntry({0, 0}, entry).x, "the menu", &wrong)) return wrong;
    if (subentry >= 0) {
        std::vector<Window> open = before;
        open.push_back(main);
        const std::string what = "the submenu of entry " + std::to_string(entry);
        const Window sub = drawnLevel(app, open, subentry, what, &wrong);
        if (!sub) return wrong;
        // As a hand goes: into the submenu along its first row, level with
        // the parent entry, then to the entry.
        app.moveTo(sub, 15, menuEntry({0, 0}, 0).y);
        if (!lit(app, sub, subentry, menuEntry({0, 0}, subentry).x, what, &wrong)) return wrong;
    }
    app.press(3);
    app.release(3);
    if (app.waitFor([&] { return unmanagedWindows(dpy).size() == before.size(); })) return "";
    return gaveUp("the menu to close after the choice");
}

}  // namespace

bool chooseFromMenu(XSession& app, int entry, int subentry, At at) {
    const std::string wrong = choice(app, entry, subentry, at);
    if (!wrong.empty())
        fprintf(stderr, "choosing entry %d%s of the menu opened at (%d, %d): %s\n", entry,
                subentry < 0 ? "" : (", " + std::to_string(subentry) + " of its submenu,").c_str(), at.x, at.y,
                wrong.c_str());
    return wrong.empty();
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

// The menu opens where the press was and stays there, while the desktop may
// still be placing the window (GNOME Shell 48 moved a new window 22 pixels
// down with its menu open, in a third of the runs): its entries are aimed at
// in the menu's own window, as chooseFromMenu does.
void chooseInMenuWindow(XSession& app, int entry) {
    EXPECT_EQ(choice(app, entry, -1, MENUAT), "") << "choosing entry " << entry << " of the menu";
}

// ---------------------------------------------------------------- the window's first action

static bool viewable(XSession& app) {
    XWindowAttributes a;
    return XGetWindowAttributes(app.display(), app.window(), &a) && a.map_state == IsViewable;
}

bool iconify(XSession& app) {
    Display* dpy = app.display();
    const Window w = app.window();
    if (managedState(dpy, w) == 0) {
        XUnmapWindow(dpy, w);
        XSync(dpy, False);
        return app.waitFor([&] { return !viewable(app); }, 3000, "the window to be unmapped");
    }
    XIconifyWindow(dpy, w, DefaultScreen(dpy));
    return app.waitFor([&] { return managedState(dpy, w) == IconicState; }, 3000, "the window to be iconified");
}

bool restore(XSession& app) {
    Display* dpy = app.display();
    const Window w = app.window();
    if (managedState(dpy, w) == IconicState)
        askWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);  // as a task bar restores it
    else
        XMapWindow(dpy, w);
    return app.waitFor([&] { return viewable(app) && managedState(dpy, w) != IconicState; }, 3000,
                       "the window to be shown again");
}

bool resizeTo(XSession& app, int w, int h) {
    app.resize(w, h);
    return app.waitFor(
        [&] {
            int x, y, now, nowHigh;
            app.geometry(&x, &y, &now, &nowHigh);
            return now == w && nowHigh == h;
        },
        3000, "the window to take its new size");
}

bool coverAndUncover(XSession& app) {
    Display* dpy = app.display();
    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    XSetWindowAttributes a = {};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
    Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, w, h, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, cover);
    const bool seen = app.waitFor([&] { return app.screenPixel(w / 2, h / 2) == BLACK; }, 3000, "the covering window");
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    return seen;
}

// As a window manager iconifies and restores a window, or by hand where none does.
bool iconifyAndRestore(XSession& app) {
    const bool hidden = iconify(app);
    return restore(app) && hidden;
}

namespace {

bool maximise(XSession& app) {
    Display* dpy = app.display();
    askWindowManager(dpy, app.window(), "_NET_WM_STATE", 1, XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                     XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    return app.waitFor(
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
    {"grown to 900 x 900", false, [](XSession& app) { return resizeTo(app, 900, 900); }},
    {"shrunk to 700 x 500", false, [](XSession& app) { return resizeTo(app, 700, 500); }},
    {"covered by another window, then uncovered", false, coverAndUncover},
    {"iconified and restored", false, iconifyAndRestore},
    {"maximised", true, maximise},
    // freeglut binds the window's context again whenever it draws a menu,
    // and an entry that changes nothing asks for no frame.
    {"shrunk after a menu entry that changes nothing", false,
     [](XSession& app) {
         app.click(2, 50, 530);  // below the panel's cells: a first click that Xwayland may drop
         chooseInMenuWindow(app, BLANK);
         return resizeTo(app, 700, 500);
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
        if (action.act(app))
            EXPECT_EQ(unlikeARedraw(app), "")
                << "the window " << action.what << " as the first thing after start-up, against the same window redrawn";
        else
            ADD_FAILURE() << "the desktop did not do it: the window " << action.what;
        app.type("q");
        EXPECT_EQ(app.waitExit(), 0) << "q after the window was " << action.what;
    }
}
