// SPDX-License-Identifier: MIT
// The program as the desktop sees it: the class that ties its window to its
// desktop entry, and the icon that docks and task switchers show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "xsession.h"

namespace {

std::string env(const char* name) { return getenv(name) ? getenv(name) : ""; }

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

}  // namespace
