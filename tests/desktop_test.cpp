// SPDX-License-Identifier: MIT
// The program as the desktop sees it: the class that ties its window to its
// desktop entry, and the icon that docks and task switchers show.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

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
    MapRequests() {
        XInitThreads();
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) return;
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(dpy_, False);
        thread_ = std::thread([this] { serve(); });
    }
    // Stops granting; the requests of `window`, in order.
    std::vector<Seen> stop(Window window) {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        if (dpy_) XCloseDisplay(dpy_);
        dpy_ = nullptr;
        std::vector<Seen> of;
        for (const Seen& s : seen_)
            if (s.window == window) of.push_back(s);
        return of;
    }
    ~MapRequests() { stop(0); }

   private:
    Display* dpy_ = nullptr;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::vector<Seen> seen_;

    void serve() {
        pollfd connection = {ConnectionNumber(dpy_), POLLIN, 0};
        while (!done_) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == MapRequest) grantMap(e.xmaprequest.window);
                if (e.type == ConfigureRequest) grantConfigure(e.xconfigurerequest);
            }
            poll(&connection, 1, 10);
        }
    }
    void grantMap(Window w) {
        XClassHint hint = {nullptr, nullptr};
        std::string windowClass;
        if (XGetClassHint(dpy_, w, &hint)) {
            windowClass = std::string(hint.res_name) + "." + hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        seen_.push_back({w, windowClass, !cardinals(dpy_, w, "_NET_WM_ICON").empty()});
        XMapWindow(dpy_, w);
        XFlush(dpy_);
    }
    void grantConfigure(const XConfigureRequestEvent& r) {
        XWindowChanges c = {r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(dpy_, r.window, static_cast<unsigned>(r.value_mask), &c);
        XFlush(dpy_);
    }
};

TEST(Desktop, AWindowManagerIsAskedOnceToMapTheWindowWithItsClassAndIcon) {
    MapRequests manager;
    XSession app;
    ASSERT_TRUE(app.hasWindow()) << "the window never appeared";
    const std::vector<MapRequests::Seen> requests = manager.stop(app.window());
    for (const MapRequests::Seen& r : requests)
        printf("map request: class \"%s\", %s\n", r.windowClass.c_str(), r.hasIcon ? "an icon" : "no icon");
    ASSERT_FALSE(requests.empty()) << "the window was mapped without asking the window manager";
    EXPECT_EQ(requests.size(), 1u) << "map requests: a window manager would manage the window more than once";
    EXPECT_EQ(requests.front().windowClass, "kopelin.Kopelin") << "the class at the first map request";
    EXPECT_TRUE(requests.front().hasIcon) << "the icon at the first map request";
    EXPECT_EQ(app.placement(), "800x640+10+10");
    app.type("q");
    EXPECT_EQ(app.waitExit(), 0);
    EXPECT_EQ(app.output(), "h: 640, w: 800") << "standard output";
}

}  // namespace
