// SPDX-License-Identifier: MIT
// kopelin.exe, cross-built for Windows, run under wine on the test X server
// and compared pixel for pixel with the native program on the same server;
// and its installer, installed, upgraded and removed under wine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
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
    const std::string resources = commandOutput("wrestool -l " + shellWord(exe));
    printf("wrestool -l kopelin.exe:\n%s", resources.c_str());
    EXPECT_NE(resources.find("--type=14 --name='GLUT_ICON'"), std::string::npos) << "no icon group named GLUT_ICON";
    EXPECT_NE(resources.find("[type=version"), std::string::npos) << "no version information";
    int icons = 0;
    for (size_t at = resources.find("[type=icon "); at != std::string::npos; at = resources.find("[type=icon ", at + 1))
        icons++;
    EXPECT_EQ(icons, 4) << "icon images (16, 32, 48 and 256 pixels)";
    const std::string version = commandOutput("wrestool -x --raw --type=16 " + shellWord(exe) + " | tr -d '\\0'");
    for (const char* text : {"ProductName", "Kopelin", "ProductVersion", "1.0", "MIT"})
        EXPECT_NE(version.find(text), std::string::npos) << "the version information lacks " << text;
}

// Runs `command` (a Windows program) under wine, as runOnce runs the native one.
Seen runUnderWine(const std::string& command) {
    const TempDir dir("kopelin-wine");
    const std::string launcher = dir.path() + "/launcher";
    std::ofstream(launcher) << "wine\n";
    const ScopedEnv program("KOPELIN_BINARY", command), under("KOPELIN_LAUNCHER", launcher);
    return runOnce();
}

// Runs `command` under wine; the window it opens is compared with the
// native program's.
void expectLikeTheNativeProgram(const std::string& command, const char* what) {
    Seen onLinux = runOnce();
    ASSERT_TRUE(onLinux.shown) << "the native program's window never appeared";

    const Seen underWine = runUnderWine(command);
    ASSERT_TRUE(underWine.shown) << what << ": its window never appeared under wine";

    EXPECT_EQ(underWine.title, onLinux.title);
    EXPECT_EQ(underWine.w, onLinux.w);
    EXPECT_EQ(underWine.h, onLinux.h);
    std::string first = difference(underWine.first, onLinux.first, onLinux.w, onLinux.h);
    EXPECT_EQ(first, "") << what << ": the first frame under wine against the native one";
    std::string dragged = difference(underWine.dragged, onLinux.dragged, onLinux.w, onLinux.h);
    EXPECT_EQ(dragged, "") << what << ": the frame after a drag under wine against the native one";
    EXPECT_EQ(underWine.status, 0) << what << ": q under wine";
    // Wine hands the window class's icon to X, at the sizes it uses.
    EXPECT_FALSE(underWine.icons.empty()) << what << ": the window under wine carries no _NET_WM_ICON";
    std::string sizes;
    for (const IconImage& icon : underWine.icons) {
        const std::string png = env("KOPELIN_ICON_DIR") + "/kopelin-" + std::to_string(icon.w) + ".png";
        EXPECT_EQ(iconDifference(icon, loadIcon(png)), "") << what << ": _NET_WM_ICON under wine against " << png;
        sizes.append(" ").append(std::to_string(icon.w)).append("x").append(std::to_string(icon.h));
    }
    EXPECT_EQ(underWine.output.rfind("h: 640, w: 800", 0), 0u) << what << "'s standard output: " << underWine.output;
    printf(
        "%s under wine: %dx%d \"%s\"; first frame and the frame after a drag compared with the native "
        "program's, %zu pixels each: %s; exit status %d; icon images%s\n",
        what, underWine.w, underWine.h, underWine.title.c_str(), onLinux.first.size() / 3,
        first.empty() && dragged.empty() ? "identical" : "different", underWine.status, sizes.c_str());
}

TEST(Windows, UnderWineTheProgramLooksAndActsAsTheNativeOne) {
    const char* exe = getenv("KOPELIN_WIN_EXE");
    ASSERT_TRUE(exe && access(exe, R_OK) == 0) << "no kopelin.exe at KOPELIN_WIN_EXE: scripts/windows.sh builds it";
    ASSERT_EQ(system("wineboot --init >/dev/null 2>&1"), 0) << "wine cannot start (wineboot failed)";
    expectLikeTheNativeProgram(exe, "kopelin.exe");
}

// ---- the installer, in a wine prefix of its own

// Kopelin's entries among the installed programs: their versions by
// product code, with the publisher after the version.
std::map<std::string, std::string> installedKopelins() {
    std::istringstream query(
        commandOutput("wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s 2>/dev/null"));
    std::map<std::string, std::map<std::string, std::string>> keys;
    std::string key;
    for (std::string line; std::getline(query, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("HKEY_", 0) == 0) key = line.substr(line.rfind('\\') + 1);
        std::istringstream words(line);
        std::string name, type;
        if (line.rfind("    ", 0) == 0 && words >> name >> type && type.rfind("REG_", 0) == 0) {
            std::string value;
            std::getline(words >> std::ws, value);
            keys[key][name] = value;
        }
    }
    std::map<std::string, std::string> found;
    for (auto& [code, values] : keys)
        if (values["DisplayName"] == "Kopelin") found[code] = values["DisplayVersion"] + " by " + values["Publisher"];
    return found;
}

std::string listed(const std::map<std::string, std::string>& entries) {
    std::string all;
    for (const auto& [code, version] : entries) all += code + " " + version + "; ";
    return all.empty() ? "none" : all;
}

// The Start menu's entry, for all users or (as wine puts it) for this one:
// its path, or "".
std::string startMenuEntry(const std::string& prefix) {
    return commandOutput("find " + shellWord(prefix + "/drive_c") +
                         " -path '*/Start Menu/Programs/Kopelin.lnk' | head -n 1 | tr -d '\\n'");
}

// Builds the installer of `version` from what scripts/windows.sh built, at `path`.
int buildInstaller(const std::string& version, const std::string& path) {
    return system((shellWord(env("KOPELIN_MSI_SCRIPT")) + " " + shellWord(version) + " " +
                   shellWord(env("KOPELIN_WIN_STAGE")) + " " + shellWord(env("KOPELIN_WIN_ICON")) + " " +
                   shellWord(env("KOPELIN_DATE")) + " " + shellWord(env("KOPELIN_VENDOR")) + " " +
                   shellWord(env("KOPELIN_SUMMARY")) + " " + shellWord(env("KOPELIN_HOMEPAGE")) + " " + shellWord(path))
                      .c_str());
}

int msiexec(const std::string& args) { return system(("wine msiexec " + args + " >/dev/null 2>&1").c_str()) >> 8; }

// One source gives one installer: built again, it is the same to the bit.
TEST(Windows, TheInstallerBuiltAgainIsTheSameToTheBit) {
    const std::string msi = env("KOPELIN_WIN_MSI");
    ASSERT_EQ(access(msi.c_str(), R_OK), 0) << "no installer at " << msi << ": scripts/windows.sh builds it";
    const TempDir dir("kopelin-msi");
    const std::string again = dir.path() + "/again.msi";
    ASSERT_EQ(buildInstaller(env("KOPELIN_VERSION"), again), 0);
    EXPECT_EQ(system(("cmp " + shellWord(again) + " " + shellWord(msi)).c_str()), 0)
        << "the installer built again differs from " << msi;
}

TEST(Windows, TheInstallerInstallsUpgradesAndRemovesKopelin) {
    const std::string msi = env("KOPELIN_WIN_MSI"), prefix = env("WINEPREFIX") + "-installer";
    ASSERT_EQ(access(msi.c_str(), R_OK), 0) << "no installer at " << msi << ": scripts/windows.sh builds it";
    ASSERT_EQ(system(("rm -rf " + shellWord(prefix)).c_str()), 0);
    const ScopedEnv installerPrefix("WINEPREFIX", prefix);
    ASSERT_EQ(system("wineboot --init >/dev/null 2>&1"), 0) << "wine cannot start (wineboot failed)";
    const std::string folder = prefix + "/drive_c/Program Files/Kopelin";

    // A silent install, as a deployment tool runs it.
    ASSERT_EQ(msiexec("/i " + shellWord(msi) + " /qn"), 0) << "msiexec /i " << msi << " /qn";
    for (const char* file : {"kopelin.exe", "LICENSE", "README.txt"})
        EXPECT_EQ(access((folder + "/" + file).c_str(), R_OK), 0) << file << " is not in Program Files\\Kopelin";
    EXPECT_EQ(
        system(("cmp -s " + shellWord(folder + "/kopelin.exe") + " " + shellWord(env("KOPELIN_WIN_EXE"))).c_str()), 0)
        << "the installed kopelin.exe is not the one built";
    std::map<std::string, std::string> entries = installedKopelins();
    EXPECT_EQ(entries.size(), 1u) << "uninstall entries: " << listed(entries);
    EXPECT_EQ(entries.empty() ? "" : entries.begin()->second, env("KOPELIN_VERSION") + " by " + env("KOPELIN_VENDOR"));
    const std::string shortcut = startMenuEntry(prefix);
    ASSERT_NE(shortcut, "") << "no Start menu entry Kopelin.lnk";
    // The shortcut's target, as Explorer reads it from the link: wine's
    // start returns at once for a link, so the test starts that target. It
    // is the very program compared with the native one above (cmp): here it
    // need only start, show its window and end.
    const std::string target = "C:\\Program Files\\Kopelin\\kopelin.exe";
    EXPECT_NE(commandOutput("strings " + shellWord(shortcut)).find(target), std::string::npos)
        << shortcut << " does not point at " << target;
    const Seen installed = runUnderWine(target);
    EXPECT_TRUE(installed.shown) << "the installed kopelin.exe showed no window";
    EXPECT_EQ(installed.title, "OpenGL - Kopelin v1.0") << "the installed kopelin.exe's window";
    EXPECT_EQ(installed.status, 0) << "q in the installed kopelin.exe";

    // A newer version replaces it in place; an older one refuses to go over it.
    const TempDir dir("kopelin-msi");
    const std::string newer = dir.path() + "/kopelin-99.1-win64.msi", log = dir.path() + "/older.log";
    ASSERT_EQ(buildInstaller("99.1", newer), 0) << "cannot build an installer of version 99.1";
    ASSERT_EQ(msiexec("/i " + shellWord(newer) + " /qn"), 0) << "the upgrade to 99.1";
    entries = installedKopelins();
    EXPECT_EQ(entries.size(), 1u) << "after the upgrade, uninstall entries: " << listed(entries);
    EXPECT_EQ(entries.empty() ? "" : entries.begin()->second, "99.1 by " + env("KOPELIN_VENDOR"));
    EXPECT_NE(msiexec("/i " + shellWord(msi) + " /qn /l*v " + shellWord(log)), 0)
        << "the older version went over the newer";
    // Wine's msiexec logs no message under /qn; it shows that the launch
    // condition refused, and the package carries the message Windows shows.
    EXPECT_NE(commandOutput("cat " + shellWord(log)).find("LaunchConditions. Return value 0"), std::string::npos)
        << "the older installer was not refused by its launch condition: " << log;
    EXPECT_NE(commandOutput("msiinfo export " + shellWord(msi) + " LaunchCondition")
                  .find("NOT WIX_DOWNGRADE_DETECTED\tA newer version of Kopelin is already installed."),
              std::string::npos)
        << "the installer carries no message for a downgrade";
    EXPECT_EQ(installedKopelins(), entries) << "the refused install changed the installed programs";

    // A silent uninstall leaves nothing behind.
    EXPECT_EQ(msiexec("/x " + shellWord(newer) + " /qn"), 0) << "msiexec /x ... /qn";
    EXPECT_EQ(commandOutput("find " + shellWord(folder) + " 2>/dev/null"), "") << "left in Program Files\\Kopelin";
    EXPECT_EQ(startMenuEntry(prefix), "") << "the Start menu entry is left";
    EXPECT_EQ(listed(installedKopelins()), "none") << "uninstall entries left";
    if (system("wineserver -k") != 0) printf("the installer's wine server was gone already\n");
}

}  // namespace
