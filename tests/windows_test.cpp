// SPDX-License-Identifier: MIT
// kopelin.exe, cross-built for Windows, run under wine on the test X server
// and compared pixel for pixel with the native program on the same server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "user.h"
#include "xsession.h"

namespace {

// What a user sees of one run: the window, its first frame, the frame after
// a drag, how it ends and what it prints.
struct Seen {
    bool shown = false;
    std::string title;
    int w = 0, h = 0;
    std::vector<uint8_t> first, dragged;
    int status = -2;
    std::string output;
    std::vector<IconImage> icons;
};

Seen runOnce() {
    Seen r;
    XSession app;
    r.shown = app.hasWindow();
    if (!r.shown) return r;
    r.title = app.title();
    app.waitFor([&] { return !windowIcons(app.display(), app.window()).empty(); }, 3000, "the window's icon");
    r.icons = windowIcons(app.display(), app.window());
    int x, y;
    app.geometry(&x, &y, &r.w, &r.h);
    app.settle(300);
    r.first = app.pixels();
    app.drag(150, 100, 450, 300);
    app.waitFor([&] { return app.pixel(300, 200) == (Rgb{255, 0, 0}); });
    app.settle(300);
    r.dragged = app.pixels();
    app.click(1, 50, 600);  // below the panel's cells: activates the window, chooses nothing
    app.type("q");
    r.status = app.waitExit(15000);
    r.output = app.output();
    return r;
}

// Pixels where two frames of the same size differ, and the first of them.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    if (a.size() != b.size() || a.empty()) return "frames of different sizes";
    return differences(a, b, w, 0, 0, w - 1, h - 1);
}

// The resources freeglut and Explorer read: the icon under the name that
// freeglut gives its window class, and the version information.
TEST(Windows, TheProgramCarriesItsIconAndVersion) {
    const char* exe = getenv("KOPELIN_WIN_EXE");
    ASSERT_TRUE(exe && access(exe, R_OK) == 0) << "no kopelin.exe at KOPELIN_WIN_EXE: scripts/windows.sh builds it";
    const std::string resources = commandOutput(std::string("wrestool -l '") + exe + "'");
    printf("wrestool -l kopelin.exe:\n%s", resources.c_str());
    EXPECT_NE(resources.find("--type=14 --name='GLUT_ICON'"), std::string::npos) << "no icon group named GLUT_ICON";
    EXPECT_NE(resources.find("[type=version"), std::string::npos) << "no version information";
    int icons = 0;
    for (size_t at = resources.find("[type=icon "); at != std::string::npos; at = resources.find("[type=icon ", at + 1))
        icons++;
    EXPECT_EQ(icons, 4) << "icon images (16, 32, 48 and 256 pixels)";
    const std::string version = commandOutput(std::string("wrestool -x --raw --type=16 '") + exe + "' | tr -d '\\0'");
    for (const char* text : {"ProductName", "Kopelin", "ProductVersion", "1.0", "MIT"})
        EXPECT_NE(version.find(text), std::string::npos) << "the version information lacks " << text;
}

TEST(Windows, UnderWineTheProgramLooksAndActsAsTheNativeOne) {
    const char* exe = getenv("KOPELIN_WIN_EXE");
    ASSERT_TRUE(exe && access(exe, R_OK) == 0) << "no kopelin.exe at KOPELIN_WIN_EXE: scripts/windows.sh builds it";
    ASSERT_EQ(system("wineboot --init >/dev/null 2>&1"), 0) << "wine cannot start (wineboot failed)";

    const std::string native = kopelinBinary();
    Seen onLinux = runOnce();
    ASSERT_TRUE(onLinux.shown) << "the native program's window never appeared";

    char launcher[] = "/tmp/kopelin-wine-XXXXXX";
    int fd = mkstemp(launcher);
    ASSERT_GE(fd, 0);
    std::ofstream(launcher) << "wine\n";
    close(fd);
    setenv("KOPELIN_BINARY", exe, 1);
    setenv("KOPELIN_LAUNCHER", launcher, 1);
    Seen underWine = runOnce();
    unlink(launcher);
    setenv("KOPELIN_BINARY", native.c_str(), 1);
    unsetenv("KOPELIN_LAUNCHER");
    ASSERT_TRUE(underWine.shown) << "kopelin.exe's window never appeared under wine";

    EXPECT_EQ(underWine.title, onLinux.title);
    EXPECT_EQ(underWine.w, onLinux.w);
    EXPECT_EQ(underWine.h, onLinux.h);
    std::string first = difference(underWine.first, onLinux.first, onLinux.w, onLinux.h);
    EXPECT_EQ(first, "") << "the first frame under wine against the native one";
    std::string dragged = difference(underWine.dragged, onLinux.dragged, onLinux.w, onLinux.h);
    EXPECT_EQ(dragged, "") << "the frame after a drag under wine against the native one";
    EXPECT_EQ(underWine.status, 0) << "q under wine";
    // Wine hands the window class's icon to X, at the sizes it uses.
    EXPECT_FALSE(underWine.icons.empty()) << "the window under wine carries no _NET_WM_ICON";
    std::string sizes;
    for (const IconImage& icon : underWine.icons) {
        const std::string png = std::string(getenv("KOPELIN_ICON_DIR") ? getenv("KOPELIN_ICON_DIR") : ".") +
                                "/kopelin-" + std::to_string(icon.w) + ".png";
        EXPECT_EQ(iconDifference(icon, loadIcon(png)), "") << "_NET_WM_ICON under wine against " << png;
        sizes += " " + std::to_string(icon.w) + "x" + std::to_string(icon.h);
    }
    EXPECT_EQ(underWine.output.rfind("h: 640, w: 800", 0), 0u) << "kopelin.exe's standard output: " << underWine.output;
    printf(
        "kopelin.exe under wine: %dx%d \"%s\"; first frame and the frame after a drag compared with the native "
        "program's, %zu pixels each: %s; exit status %d; icon images%s\n",
        underWine.w, underWine.h, underWine.title.c_str(), onLinux.first.size() / 3,
        first.empty() && dragged.empty() ? "identical" : "different", underWine.status, sizes.c_str());
}

}  // namespace
