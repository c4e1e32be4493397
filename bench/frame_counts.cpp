// SPDX-License-Identifier: MIT
// Counts the frames the built program draws, and the buffer swaps it makes,
// in its own window (not its menus'), for each thing a person does to it:
// start-up, a resize, bursts of them, a resize after a menu, iconify and
// restore, a window covering it. Each sequence runs in a program of its own
// with frame_counter preloaded; the last picture of each is compared with
// the same window redrawn. Prints one row a step:
//   | sequence | step | frames drawn | swaps without drawing | menu swaps | picture |
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "user.h"
#include "xsession.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Counts {
    int drawn = 0, bare = 0, menus = 0;
};

// The frame log of one program, read on from where it was read last.
class FrameLog {
   public:
    explicit FrameLog(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Until nothing is added for `quietMs`, ten seconds at most: the
    // program is idle then.
    void awaitQuiet(int quietMs = 600) {
        quietMs *= patience();
        off_t last = -1;
        for (int still = 0, waited = 0; still < quietMs && waited < 10000 * patience(); waited += 50) {
            struct stat s = {};
            stat(path_.c_str(), &s);
            still = s.st_size == last ? still + 50 : 0;
            last = s.st_size;
            sleepMs(50);
        }
    }

    // What the program did in `window` and in its other windows since the
    // last call. A swap with a clear before it, since the swap before,
    // showed a frame drawn; one without showed the old frame again.
    Counts take(Window window) {
        Counts c;
        std::ifstream in(path_);
        in.seekg(offset_);
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) break;  // half a line still being written
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            char what[16] = {};
            unsigned long drawable = 0;
            if (sscanf(line.c_str(), "%15s %lx", what, &drawable) != 2) continue;
            const std::string w = what;
            if (drawable != window) {
                if (w == "swap") c.menus++;
            } else if (w == "clear") {
                drew_ = true;
            } else if (w == "swap") {
                (drew_ ? c.drawn : c.bare)++;
                drew_ = false;
            }
        }
        return c;
    }

   private:
    std::string path_;
    std::streamoff offset_ = 0;
    bool drew_ = false;
};

struct Run {
    XSession& app;
    FrameLog& log;
    const char* sequence;
    bool ended = false;

    // Does `act`, waits until the program is idle and prints what it drew.
    void step(const char* what, const std::function<void()>& act, bool checkPicture = false) {
        if (ended) {
            printf("| %-44s | %-44s | %6s | %6s | %6s | %s |\n", sequence, what, "-", "-", "-",
                   "not done: the program ended");
            return;
        }
        act();
        log.awaitQuiet();
        const Counts c = log.take(app.window());
        XWindowAttributes a;
        ended = !XGetWindowAttributes(app.display(), app.window(), &a);
        std::string picture = ended ? "the program ended" : "";
        if (!ended && checkPicture) {
            const std::string unlike = unlikeARedraw(app);
            picture = unlike.empty() ? "as a redraw" : "NOT AS A REDRAW: " + unlike;
            log.awaitQuiet();
            log.take(app.window());  // the redraw's own frame
        }
        printf("| %-44s | %-44s | %6d | %6d | %6d | %s |\n", sequence, what, c.drawn, c.bare, c.menus, picture.c_str());
        fflush(stdout);
    }
};

void burst(XSession& app, int n, int apartMs) {
    for (int i = 1; i <= n; i++) {
        XResizeWindow(app.display(), app.window(), 800 + 5 * i, 640 + 5 * i);
        XSync(app.display(), False);
        if (apartMs) sleepMs(apartMs);
    }
}

// Opens the menu at MENUAT and waits until it shows.
bool openMenu(XSession& app) {
    const std::vector<Window> before = unmanagedWindows(app.display());
    app.click(3, MENUAT.x, MENUAT.y);
    return app.waitFor([&] { return newMenuWindow(app.display(), before) != 0; }, 3000, "the menu to open");
}

void escapeFromMenu(XSession& app) {
    const size_t before = unmanagedWindows(app.display()).size();
    if (!openMenu(app)) return;
    app.settle(200);
    app.type("Escape");
    app.waitFor([&] { return unmanagedWindows(app.display()).size() < before + 1; }, 3000, "the menu to close");
}

void sequences(const std::string& counter) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::function<void(XSession&)>>> steps;
    } list[] = {
        {"start-up, one resize", {{"grown to 900 x 900", [](XSession& a) { resizeTo(a, 900, 900); }}}},
        {"a burst of 20 resizes, 100 ms apart", {{"20 resizes", [](XSession& a) { burst(a, 20, 100); }}}},
        {"a burst of 20 resizes at once", {{"20 resizes", [](XSession& a) { burst(a, 20, 0); }}}},
        {"a menu entry that changes nothing, a resize",
         {{"the blank entry chosen", [](XSession& a) { chooseInMenuWindow(a, BLANK); }},
          {"shrunk to 700 x 500", [](XSession& a) { resizeTo(a, 700, 500); }}}},
        {"Undo from the menu, a resize",
         {{"a Line drawn", [](XSession& a) { a.drag(300, 100, 600, 300); }},
          {"Undo chosen", [](XSession& a) { chooseInMenuWindow(a, MENUUNDO); }},
          {"shrunk to 700 x 500", [](XSession& a) { resizeTo(a, 700, 500); }}}},
        {"Escape from a menu, a resize",
         {{"the menu opened, Escape typed", escapeFromMenu},
          {"shrunk to 700 x 500", [](XSession& a) { resizeTo(a, 700, 500); }}}},
        {"a menu, a frame, a resize",
         {{"the blank entry chosen", [](XSession& a) { chooseInMenuWindow(a, BLANK); }},
          {"x typed (a redraw)", [](XSession& a) { a.type("x"); }},
          {"shrunk to 700 x 500", [](XSession& a) { resizeTo(a, 700, 500); }}}},
        {"iconify and restore", {{"iconified and restored", iconifyAndRestore}}},
        {"a menu, iconify and restore",
         {{"the blank entry chosen", [](XSession& a) { chooseInMenuWindow(a, BLANK); }},
          {"iconified and restored", iconifyAndRestore}}},
        {"an expose", {{"covered and uncovered", coverAndUncover}}},
    };
    int kept = 0;
    for (const auto& s : list) {
        TempDir dir("kopelin-frames");
        FrameLog log(dir.path() + "/frames.log");
        {
            std::ofstream launcher(dir.path() + "/launcher");
            launcher << "env\nLD_PRELOAD=" << counter << "\nKOPELIN_FRAME_LOG=" << log.path() << "\n";
        }
        ScopedEnv launch("KOPELIN_LAUNCHER", dir.path() + "/launcher");
        XSession app;
        if (!app.hasWindow()) {
            printf("| %-44s | no window appeared |\n", s.name);
            continue;
        }
        Run run{app, log, s.name};
        run.step("start-up", [] {});
        for (size_t i = 0; i < s.steps.size(); i++) {
            const auto& act = s.steps[i].second;
            const bool last = i + 1 == s.steps.size();
            run.step(
                s.steps[i].first, [&] { act(app); }, last);
        }
        if (!run.ended) app.type("q");
        app.waitExit();
        // KOPELIN_FRAME_LOGS names a folder to keep each sequence's log in.
        if (!env("KOPELIN_FRAME_LOGS").empty())
            std::filesystem::copy_file(log.path(), env("KOPELIN_FRAME_LOGS") + "/" + std::to_string(++kept) + ".log",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || access(argv[1], R_OK) != 0) {
        fprintf(stderr, "usage: KOPELIN_BINARY=PROGRAM frame_counts FRAME_COUNTER.so  (on an X server of its own)\n");
        return 2;
    }
    printf("| %-44s | %-44s | %6s | %6s | %6s | %s |\n", "sequence", "step", "drawn", "bare", "menus", "last picture");
    sequences(argv[1]);
    return 0;
}
