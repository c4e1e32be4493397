// SPDX-License-Identifier: MIT
// The program on the Wayland desktops people use, GNOME Shell and KDE's
// KWin, as an X client of their Xwayland: the desktop's own view of the
// window from its creation on (a witness inside the desktop writes it to
// KOPELIN_SHELL_LOG), managed once, a drag that draws where the pointer
// went, the menu, and a close from the desktop that ends the program with
// its output complete. tests/gnome.sh and tests/kwin.sh start the desktop
// and name it in KOPELIN_DESKTOP.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <fstream>
#include <string>
#include <vector>

#include "expected.h"
#include "stories.h"
#include "user.h"
#include "xsession.h"

namespace {

const char TITLE[] = "OpenGL - Kopelin v1.0";

// What the desktop must have known of the window when it first saw it.
struct Desktop {
    const char* name;
    std::vector<std::string> firstSight;  // fields of its "added" line
};
const Desktop DESKTOPS[] = {
    {"gnome", {"class=Kopelin", "app=org.example.kopelin.desktop"}},
    {"kwin", {"class=kopelin", "icon=yes"}},
};

// The witness's lines about the program's window that begin with `kind`
// ("added ", "icon ", "removed"), among whatever else the desktop logs.
std::vector<std::string> shellView(const std::string& kind) {
    const std::string marker = "kopelin-watch: ";
    std::vector<std::string> lines;
    std::ifstream log(env("KOPELIN_SHELL_LOG"));
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find(marker), title = line.rfind(" title=");
        if (at != std::string::npos && title != std::string::npos && title > at && line.substr(title + 7) == TITLE &&
            line.compare(at + marker.size(), kind.size(), kind) == 0)
            lines.push_back(line.substr(at + marker.size(), title - at - marker.size()));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += "\n  " + l;
    return all.empty() ? " none" : all;
}

TEST(Shell, TheDesktopKnowsTheWindowFromItsFirstSightManagesItOnceAndClosesIt) {
    const std::string name = env("KOPELIN_DESKTOP");
    const Desktop* desktop = nullptr;
    for (const Desktop& d : DESKTOPS)
        if (name == d.name) desktop = &d;
    ASSERT_NE(desktop, nullptr) << "KOPELIN_DESKTOP names no desktop the test knows: \"" << name << "\"";

    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared on " << name << "'s Xwayland";
    std::vector<std::string> seen = shellView("added ");
    ASSERT_FALSE(seen.empty()) << name << " saw no window titled " << TITLE;
    EXPECT_EQ(seen.size(), 1u) << name << "'s view of the window:" << joined(seen);
    for (const std::string& field : desktop->firstSight) {
        // KWin 6.7 shows its scripts no icon of a window it has just added:
        // the icon it shows once it has one is the window's own.
        if (field == "icon=yes" && seen.front().find(" icon=unknown") != std::string::npos) {
            std::vector<std::string> icon;
            EXPECT_TRUE(app.waitFor([&] { return !(icon = shellView("icon ")).empty(); }, 3000))
                << name << " never showed an icon of the window";
            if (!icon.empty()) {
                EXPECT_EQ(icon.front(), "icon icon=yes") << name << " showed another icon than the window's own";
            }
            continue;
        }
        EXPECT_NE((" " + seen.front() + " ").find(" " + field + " "), std::string::npos)
            << name << " first saw the window without " << field << ": " << seen.front();
    }

    dragAndUndoThroughXwayland(app);

    int x, y, w, h;
    app.geometry(&x, &y, &w, &h);
    seen = shellView("added ");
    EXPECT_EQ(seen.size(), 1u) << name << "'s view of the window before it was closed:" << joined(seen);
    // As a task bar or the window's own close button asks; 2: from a task bar.
    askWindowManager(app.display(), app.window(), "_NET_CLOSE_WINDOW", CurrentTime, 2);
    EXPECT_EQ(app.waitExit(), 0) << "closed from " << name;
    std::string output = "h: 640, w: 800";
    if (w != 800 || h != 640) output += "h: " + std::to_string(h) + ", w: " + std::to_string(w);
    EXPECT_EQ(app.output(), output) << "standard output";
}

// The desktop draws the window from a buffer of its own: no part of it is
// drawn again when a menu closes.
TEST(Shell, EachFirstActionLeavesTheWindowAsARedrawWould) {
    expectFirstActionsRedrawn(
        true, {"grown to 900 x 900", "shrunk to 700 x 500", "shrunk after a menu entry that changes nothing"});
}

// Later, too: a menu closing brings no Expose here, so nothing but the
// program redraws the window after it.
TEST(Shell, EachSequenceLeavesTheWindowAsARedrawWould) {
    expectSequencesRedrawn(true,
                           {"grown to 900 x 900, then a menu entry that changes nothing, then shrunk to 700 x 500",
                            "the menu closed with Escape, then grown to 900 x 900"});
}

TEST(Shell, KeysWithTheMenuOpenLeaveTheDrawingAndEscapeClosesIt) { expectKeysWithAMenuOpenToLeaveTheDrawing(); }

TEST(Shell, TheMenuClosesOnAClickElsewhereOrWhenTheWindowIsIconified) { expectTheMenuToCloseWhenItShould(); }

}  // namespace
