// SPDX-License-Identifier: MIT
// The program as the desktop sees it: the class that ties its window to its
// desktop entry, and the icon that docks and task switchers show.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>

#include <fstream>
#include <string>

#include "xsession.h"

namespace {

// The value of `key` in the desktop entry, or "".
std::string desktopEntry(const std::string& key) {
    std::ifstream entry(env("KOPELIN_DESKTOP_ENTRY"));
    for (std::string line; std::getline(entry, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

TEST(Desktop, TheWindowHasTheClassOfItsDesktopEntryAndTheIconAtEachSize) {
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    EXPECT_EQ(app.xprop("WM_CLASS"), "WM_CLASS(STRING) = \"kopelin\", \"Kopelin\"\n") << "xprop -id WINDOW WM_CLASS";
    EXPECT_EQ(desktopEntry("StartupWMClass"), "Kopelin")
        << "the desktop entry's StartupWMClass, in " << env("KOPELIN_DESKTOP_ENTRY");

    const std::vector<IconImage> icons = windowIcons(app.display(), app.window());
    const int sizes[] = {16, 32, 48};
    ASSERT_EQ(icons.size(), std::size(sizes)) << "images in _NET_WM_ICON";
    for (size_t i = 0; i < icons.size(); i++) {
        const std::string png = env("KOPELIN_ICON_DIR") + "/kopelin-" + std::to_string(sizes[i]) + ".png";
        const IconImage expected = loadIcon(png);
        ASSERT_EQ(expected.w, sizes[i]) << "cannot read " << png;
        EXPECT_EQ(iconDifference(icons[i], expected), "") << "_NET_WM_ICON's image " << i << " against " << png;
    }
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0);
}

// Stands in for a window manager: it takes the redirection of the root
// window's substructure, grants every map and configure request, and records
// each map request with what the window carries at that moment, when a
// window manager reads it.
class MapRequests {
   public:
    struct Seen {
        Window window;
        std::string windowClass;
        bool hasIcon;
    };
    MapRequests()
        : events_(SubstructureRedirectMask | SubstructureNotifyMask, [this](Display* dpy, const XEvent& e) {
              if (e.type == MapRequest) grantMap(dpy, e.xmaprequest.window);
              if (e.type == ConfigureRequest) grantConfigure(dpy, e.xconfigurerequest);
          }) {}
    // Stops granting; the requests of `window`, in order.
    std::vector<Seen> stop(Window window) {
        events_.stop();
        std::vector<Seen> of;
        for (const Seen& s : seen_)
            if (s.window == window) of.push_back(s);
        return of;
    }

   private:
    std::vector<Seen> seen_;
    RootEvents events_;  // last: it ends before what it writes into

    void grantMap(Display* dpy, Window w) {
        seen_.push_back({w, windowClass(dpy, w), !cardinals(dpy, w, "_NET_WM_ICON").empty()});
        XMapWindow(dpy, w);
        XFlush(dpy);
    }
    static void grantConfigure(Display* dpy, const XConfigureRequestEvent& r) {
        XWindowChanges c = {r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(dpy, r.window, static_cast<unsigned>(r.value_mask), &c);
        XFlush(dpy);
    }
};

// The map requests a window manager sees of the program's window, printed.
std::vector<MapRequests::Seen> mapRequestsOf(XSession& app, MapRequests& manager) {
    const std::vector<MapRequests::Seen> requests = manager.stop(app.window());
    for (const MapRequests::Seen& r : requests)
        printf("map request: class \"%s\", %s\n", r.windowClass.c_str(), r.hasIcon ? "an icon" : "no icon");
    return requests;
}

void quitWithItsOutput(XSession& app) {
    EXPECT_EQ(app.placement(), "800x640+10+10");
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0);
    EXPECT_EQ(app.output(), "h: 640, w: 800") << "standard output";
}

TEST(Desktop, AWindowManagerIsAskedOnceToMapTheWindowWithItsClassAndIcon) {
    MapRequests manager;
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    const std::vector<MapRequests::Seen> requests = mapRequestsOf(app, manager);
    ASSERT_FALSE(requests.empty()) << "the window was mapped without asking the window manager";
    EXPECT_EQ(requests.size(), 1u) << "map requests: a window manager would manage the window more than once";
    EXPECT_EQ(requests.front().windowClass, "kopelin.Kopelin") << "the class at the first map request";
    EXPECT_TRUE(requests.front().hasIcon) << "the icon at the first map request";
    quitWithItsOutput(app);
}

// Where freeglut's map does not reach the program (a program that does not
// export its XMapWindow), the program names the window afterwards and maps
// it again.
TEST(Desktop, WhereTheFirstMapPassesTheProgramByItMapsTheWindowAgainNamed) {
    const ScopedEnv unhooked("KOPELIN_BINARY", env("KOPELIN_UNHOOKED_BINARY"));
    MapRequests manager;
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    const std::vector<MapRequests::Seen> requests = mapRequestsOf(app, manager);
    ASSERT_EQ(requests.size(), 2u) << "map requests: the first, then the one after the window was named";
    EXPECT_EQ(requests.front().windowClass, "") << "freeglut's own map, before the program could name the window";
    EXPECT_EQ(requests.back().windowClass, "kopelin.Kopelin") << "the class when the window was mapped again";
    EXPECT_TRUE(requests.back().hasIcon) << "the icon when the window was mapped again";
    quitWithItsOutput(app);
}

}  // namespace
