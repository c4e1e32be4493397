// SPDX-License-Identifier: MIT
// Side-by-side measurements: the program against the GL's own cost, its
// handlers with an empty store against a full one, and its start-up and
// memory against a minimal GLUT program. Prints one table of ratios.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gl_trace.h"
#include "kopelin.h"
#include "xsession.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void row(const std::string& what, const std::string& program, const std::string& reference, const std::string& ratio,
         const char* target) {
    printf("| %-50s | %12s | %12s | %8s | %-24s |\n", what.c_str(), program.c_str(), reference.c_str(), ratio.c_str(),
           target);
}

std::string fmt(const char* f, double v) {
    char buf[64];
    snprintf(buf, sizeof buf, f, v);
    return buf;
}

// ---- the full store

// A realistic full drawing: mostly Point Lines and Polygons of 500 points,
// some Circles, Squares, Lines and Points; every width, colour and pattern.
void fillStore() {
    unsigned state = 12345;
    auto next = [&] { return (state = state * 1103515245u + 12345u) / 4294967296.0; };
    const int kinds[10] = {6, 6, 6, 6, 5, 5, 5, 3, 4, 2};
    for (int i = 0; i < MAXITEMS; i++) {
        Item& it = items[i];
        it.type = i % 20 == 19 ? 1 : kinds[i % 10];
        it.lineWidth = 1 + i % 9;
        it.color = i % 17;
        it.stripe = i % 9;
        it.filled = i % 3 == 0;
        bool chain = it.type == 5 || it.type == 6;
        it.lastIdx = chain ? LASTIDXMAX : 2;
        double x = next(), y = next();
        for (int k = 0; k <= it.lastIdx; k += 2) {
            it.coords[k] = x, it.coords[k + 1] = y;
            x = std::clamp(x + (next() - 0.5) * 0.02, 0.0, 1.0);
            y = std::clamp(y + (next() - 0.5) * 0.02, 0.0, 1.0);
        }
        if (it.type == 3) it.coords[2] = 0.01 + next() * 0.1, it.coords[3] = 0.01 + next() * 0.1;
    }
    itemCt = MAXITEMS;
}

void frames(bool smooth) {
    gOutlineSmooth = smooth;
    startRecording();
    drawFrame();
    stopRecording();
    glFinish();
    std::vector<double> program, replay;
    for (int round = 0; round < 9; round++) {
        program.push_back(seconds([] {
            drawFrame();
            glFinish();
        }));
        replay.push_back(seconds([] {
            replayRecording();
            glFinish();
        }));
    }
    double p = median(program), r = median(replay);
    std::string what = std::string("full-store frame, smoothing ") + (smooth ? "on" : "off") + ", " +
                       std::to_string(recordedCalls()) + " GL calls";
    row(what.c_str(), fmt("%.1f ms", p * 1e3), fmt("%.1f ms", r * 1e3), fmt("%.3f", p / r), "<= 1.05");
}

// ---- the handlers

double nsPerEvent(const std::function<void()>& event) {
    std::vector<double> batches;
    const int n = 200000;
    for (int b = 0; b < 7; b++)
        batches.push_back(seconds([&] {
                              for (int i = 0; i < n; i++) event();
                          }) /
                          n * 1e9);
    return median(batches);
}

struct Handler {
    const char* what;
    int fullCount;  // items in the "full" store before the event
    std::function<void()> prepare, event;
};

void handlers() {
    const Handler list[] = {
        {"press + release (a click, taken back)", MAXITEMS - 1, [] { gCurrentObject = 2; },
         [] {
             mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 400, 300);
             mouse(GLUT_LEFT_BUTTON, GLUT_UP, 400, 300);
         }},
        {"motion in a drag", MAXITEMS - 1,
         [] {
             gCurrentObject = 2;
             mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 400, 300);
         },
         [] {
             static int i = 0;
             i++;
             motion(300 + (i & 255), 200 + (i & 127));
         }},
        {"key", MAXITEMS, [] {}, [] { keyboard('x', 0, 0); }},
        {"panel press (a colour)", MAXITEMS, [] {}, [] { mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 12, 100); }},
    };
    for (const Handler& h : list) {
        double ns[2];
        for (int full = 0; full < 2; full++) {
            if (dragging) handleFinishDraw(0, 0);
            itemCt = full ? h.fullCount : 0;
            h.prepare();
            ns[full] = nsPerEvent(h.event);
        }
        if (dragging) handleFinishDraw(0, 0);
        row(h.what, fmt("%.1f ns full", ns[1]), fmt("%.1f ns empty", ns[0]), fmt("%.3f", ns[1] / ns[0]),
            "<= 1.1, each < 1000 ns");
    }
}

// ---- start-up and memory, as processes

long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
    return -1;
}

// Seconds from fork to the first frame shown in the new window; the peak
// resident memory then, in kB. The program's frame shows the panel as well.
// Until its first frame a window shows what was beneath it, or nothing:
// the root is black and no other window of that title is left.
double startUp(Display* dpy, const std::string& binary, bool panel, long* kb) {
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double shown = -1;
    while (shown < 0 && std::chrono::duration<double>(Clock::now() - t0).count() < 20) {
        Window w = newProgramWindow(dpy, {});
        if (w && windowPixel(dpy, w, 400, 300) == WHITE && (!panel || windowPixel(dpy, w, 50, 600) == PANELBLUE))
            shown = std::chrono::duration<double>(Clock::now() - t0).count();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    *kb = peakKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Gone from the screen before the next start.
    for (int i = 0; i < 2000 && !programWindows(dpy).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return shown;
}

// Start-up and memory at the first frame, the program and the minimal one
// taking turns, under whatever desktop the display has.
void processes(const std::string& program, const std::string& minimal, const char* where) {
    Display* dpy = XOpenDisplay(nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows vanish under our queries
    XSetWindowBackground(dpy, DefaultRootWindow(dpy), BlackPixel(dpy, DefaultScreen(dpy)));
    XClearWindow(dpy, DefaultRootWindow(dpy));
    XSync(dpy, False);
    std::vector<double> tp, tm;
    std::vector<double> kp, km;
    for (int i = 0; i < 9; i++) {
        long kb = 0;
        tp.push_back(startUp(dpy, program, true, &kb));
        kp.push_back(kb);
        tm.push_back(startUp(dpy, minimal, false, &kb));
        km.push_back(kb);
    }
    XCloseDisplay(dpy);
    double p = median(tp), m = median(tm);
    row(std::string("start-up to the first frame shown") + where, fmt("%.1f ms", p * 1e3), fmt("%.1f ms", m * 1e3),
        fmt("%.3f", p / m), "<= 1.2");
    if (*where) return;
    double extra = (median(kp) - median(km)) / 1024;
    row("peak resident memory at the first frame", fmt("%.1f MB", median(kp) / 1024), fmt("%.1f MB", median(km) / 1024),
        fmt("%+.1f MB", extra), "<= +8.8 MB (store + 10%)");
}

// ---- memory with a full drawing, each side in a fresh process

void openWindow(char** argv) {
    int glutArgc = 1;
    startKopelin(&glutArgc, argv);
    while (width == 0) glutMainLoopEvent();
    for (int i = 0; i < 10; i++) glutMainLoopEvent();
}

// The child's side: three frames of the full drawing, drawn by the program
// or replayed from the recording, then the peak resident memory in kB.
int drawAndMeasure(char** argv, const char* recording) {
    openWindow(argv);
    if (!recording) fillStore();
    for (int i = 0; i < 3; i++) {
        if (recording) {
            replayFile(recording);
            glutSwapBuffers();
        } else {
            display();
        }
        glFinish();
    }
    printf("\npeak %ld\n", peakKb(getpid()));
    return 0;
}

long childPeakKb(const std::string& self, const std::string& what) {
    FILE* child = popen(("'" + self + "' --memory-of '" + what + "'").c_str(), "r");
    long kb = -1;
    char line[256];
    while (child && fgets(line, sizeof line, child))
        if (strncmp(line, "peak ", 5) == 0) kb = atol(line + 5);
    if (child) pclose(child);
    return kb;
}

void fullMemory(const std::string& self, const std::string& recording) {
    std::vector<double> kp, kr;
    for (int i = 0; i < 3; i++) {
        kp.push_back(childPeakKb(self, "program"));
        kr.push_back(childPeakKb(self, recording));
    }
    double extra = (median(kp) - median(kr)) / 1024;
    row("peak resident memory, a full drawing drawn", fmt("%.1f MB", median(kp) / 1024),
        fmt("%.1f MB", median(kr) / 1024), fmt("%+.1f MB", extra), "<= +8.8 MB (store + 10%)");
}

void header() {
    printf("\n\n| %-50s | %12s | %12s | %8s | %-24s |\n", "measure", "program", "reference", "ratio", "target");
    printf("|%s|%s|%s|%s|%s|\n", std::string(52, '-').c_str(), std::string(14, '-').c_str(),
           std::string(14, '-').c_str(), std::string(10, '-').c_str(), std::string(26, '-').c_str());
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--memory-of")
        return drawAndMeasure(argv, std::string(argv[2]) == "program" ? nullptr : argv[2]);
    // Only the start-up row, under the desktop named.
    if (argc == 5 && std::string(argv[1]) == "--start-up") {
        processes(argv[2], argv[3], (std::string(", ") + argv[4]).c_str());
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: bench PROGRAM MINIMAL  (run by scripts/bench.sh)\n");
        return 2;
    }
    const std::string program = argv[1], minimal = argv[2];
    header();
    processes(program, minimal, "");
    openWindow(argv);
    printf("\n");  // after the size line the window's first reshape printed
    handlers();
    fillStore();
    frames(true);
    char recording[] = "/tmp/kopelin-frame-XXXXXX";
    close(mkstemp(recording));
    bool saved = saveRecording(recording);
    frames(false);
    char self[4096] = {};
    if (saved && readlink("/proc/self/exe", self, sizeof self - 1) > 0) fullMemory(self, recording);
    unlink(recording);
    return 0;
}
