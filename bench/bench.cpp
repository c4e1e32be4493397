// SPDX-License-Identifier: MIT
// Side-by-side measurements: the program against the GL's own cost, its
// handlers with an empty store against a full one, a resize of a full
// drawing against one frame of it replayed, and its start-up and memory
// against a minimal GLUT program. Prints one table of ratios.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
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
    printf("| %-60s | %12s | %12s | %8s | %-24s |\n", what.c_str(), program.c_str(), reference.c_str(), ratio.c_str(),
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

// The heaviest drawing a person can make: every item a patterned Point Line
// of 500 points, 9 pixels wide, in colours of their own.
void fillLines() {
    unsigned state = 54321;
    auto next = [&] { return (state = state * 1103515245u + 12345u) / 4294967296.0; };
    for (int i = 0; i < MAXITEMS; i++) {
        Item& it = items[i];
        it.type = 6;
        it.lineWidth = 9;
        it.color = 1 + i % 16;
        it.stripe = 1 + i % 8;
        it.filled = false;
        it.lastIdx = LASTIDXMAX;
        double x = next(), y = next();
        for (int k = 0; k <= it.lastIdx; k += 2) {
            it.coords[k] = x, it.coords[k + 1] = y;
            x = std::clamp(x + (next() - 0.5) * 0.02, 0.0, 1.0);
            y = std::clamp(y + (next() - 0.5) * 0.02, 0.0, 1.0);
        }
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

// ---- a resize of a full drawing

// The window's frames and buffer swaps: display() is what the program asks
// GLUT to call for a frame, and a swap without one shows the last frame again.
int framesDrawn = 0, swapsMade = 0;
Clock::time_point lastSwap;
GLXDrawable countedWindow = 0;

void countedDisplay() {
    framesDrawn++;
    display();
}

}  // namespace

// freeglut's swaps, and the program's own, come here before the GL's.
extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    static const auto fn = reinterpret_cast<void (*)(Display*, GLXDrawable)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    fn(dpy, drawable);
    if (drawable == countedWindow) {
        swapsMade++;
        lastSwap = Clock::now();
    }
}

namespace {

struct Resized {
    double seconds;
    int frames, bareSwaps;
    // The share of the window's pixels unlike a redraw's. llvmpipe draws the
    // full drawing's thousand overlapping lines a little differently from
    // one frame to the next (two redraws at one size differed in up to 0.2%
    // of the pixels); a frame drawn into buffers of the old size differs in
    // most of the canvas.
    double differing;
};

// Resizes the window as a window manager does, from a connection of its
// own, and lets the program draw until it is idle: the time to its last
// swap, its frames and its swaps without drawing. Then the window's picture
// against the frame drawn again, recorded for the replay.
Resized resizeOnce(Display* other, int w, int h) {
    Display* own = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    framesDrawn = swapsMade = 0;
    const auto t0 = Clock::now();
    lastSwap = t0;
    XResizeWindow(other, window, w, h);
    XFlush(other);
    // Idle: the new size taken, a frame drawn, and no swap for 300 ms.
    while (width != w || height != h || framesDrawn == 0 || Clock::now() - lastSwap < std::chrono::milliseconds(300)) {
        glutMainLoopEvent();
        if (!XPending(own)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Clock::now() - t0 > std::chrono::seconds(30)) {
            fprintf(stderr, "bench: the program did not go idle within 30 s of a resize to %dx%d\n", w, h);
            break;
        }
    }
    Resized r = {std::chrono::duration<double>(lastSwap - t0).count(), framesDrawn, swapsMade - framesDrawn, 1};
    XSync(own, False);
    int pw, ph;
    const std::vector<uint8_t> shown = windowPixels(other, window, &pw, &ph);
    startRecording();
    display();
    stopRecording();
    glFinish();
    XSync(own, False);
    const std::vector<uint8_t> redrawn = windowPixels(other, window, &pw, &ph);
    size_t differ = shown.size() == redrawn.size() ? 0 : redrawn.size();
    for (size_t i = 0; i < shown.size() && i < redrawn.size(); i += 3)
        differ += shown[i] != redrawn[i] || shown[i + 1] != redrawn[i + 1] || shown[i + 2] != redrawn[i + 2];
    r.differing = static_cast<double>(differ) / (redrawn.size() / 3 + 1);
    return r;
}

// One frame of the same drawing at the same size, replayed and swapped.
double replayedFrame() {
    return seconds([] {
        replayRecording();
        glutSwapBuffers();
        glFinish();
    });
}

// A frame drawn after the last binding of the window's context leaves the
// renderer nothing to look at early; a menu opening or closing binds it
// again, as this does, and the program hears of it from its menu status.
void bindAgain() {
    Display* dpy = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    const GLXContext context = glXGetCurrentContext();
    glXMakeCurrent(dpy, None, nullptr);
    glXMakeCurrent(dpy, window, context);
    contextRebound();
}

// With the program's own smoothing (on), the drawing fillLines makes, or
// none; the store is left empty.
void resizes() {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return;
    countedWindow = glXGetCurrentDrawable();
    glutDisplayFunc(countedDisplay);
    const bool smooth = gOutlineSmooth;
    gOutlineSmooth = true;
    const struct {
        const char* what;
        bool full, early;
        const char* target;
    } cases[] = {
        {"resize to the right picture, empty drawing", false, false, "(the cost, no target)"},
        {"resize after a binding, empty drawing", false, true, "(the cost, no target)"},
        {"resize to the right picture, 1000 Point Lines", true, false, "<= 1.05, 1 frame"},
        {"resize after a binding, 1000 Point Lines", true, true, "1 frame + 1 bare swap"},
    };
    const int sizes[2][2] = {{900, 760}, {800, 640}};
    // The size line of each resize stays out of the table.
    fflush(stdout);
    const int table = dup(1), null = open("/dev/null", O_WRONLY);
    for (const auto& c : cases) {
        dup2(null, 1);
        if (c.full)
            fillLines();
        else
            itemCt = 0;
        std::vector<double> program, reference, ratio;
        std::vector<int> frames;
        int bare = 0, wrong = 0;
        const int rounds = 9;
        for (int round = 0; round < rounds; round++) {
            // The yardstick is one frame replayed just before the resize
            // and one just after, at either size, as the machine's load
            // comes and goes. A frame drawn after every binding so far
            // leaves the renderer nothing to look at early.
            if (round == 0) {  // a frame of this drawing to replay
                startRecording();
                display();
                stopRecording();
                glFinish();
            }
            const double before = replayedFrame();
            if (c.early) bindAgain();
            const int* size = sizes[width == sizes[0][0]];  // the other one
            const Resized r = resizeOnce(other, size[0], size[1]);
            const double one = (before + replayedFrame()) / 2;
            program.push_back(r.seconds);
            reference.push_back(one);
            ratio.push_back(r.seconds / one);
            frames.push_back(r.frames);
            bare = std::max(bare, r.bareSwaps);
            wrong += r.differing > 0.01;
        }
        // The frames most rounds took, and how many took more.
        std::sort(frames.begin(), frames.end());
        const int usual = frames[rounds / 2];
        const long more = std::count_if(frames.begin(), frames.end(), [&](int n) { return n > usual; });
        std::string what = std::string(c.what) + ": " + std::to_string(usual) + " frame" + (usual == 1 ? "" : "s");
        if (more) what += " (more in " + std::to_string(more) + "/" + std::to_string(rounds) + ")";
        what += " + " + std::to_string(bare) + " bare";
        if (wrong) what += ", " + std::to_string(wrong) + "/" + std::to_string(rounds) + " WRONG";
        fflush(stdout);
        dup2(table, 1);
        row(what, fmt("%.1f ms", median(program) * 1e3), fmt("%.1f ms", median(reference) * 1e3),
            fmt("%.3f", median(ratio)), c.target);
        fflush(stdout);
    }
    close(null);
    close(table);
    itemCt = 0;
    gOutlineSmooth = smooth;
    glutDisplayFunc(display);
    XCloseDisplay(other);
}

// ---- start-up and memory, as processes

long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
    return -1;
}

// Waits, two seconds at most, until no window of the program's title is left.
void awaitNoWindow(Display* dpy) {
    for (int i = 0; i < 2000 && !programWindows(dpy).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Seconds from fork to the first frame shown in the new window; the peak
// resident memory then, in kB. The program's frame shows the panel as well.
// Until its first frame a window shows what was beneath it, or nothing:
// the root is black and no other window of that title is left.
double startUp(Display* dpy, const std::vector<std::string>& command, bool panel, long* kb) {
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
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
    awaitNoWindow(dpy);
    return shown;
}

// The program's first frame, recorded by a process of its own that opens
// the window, into a file for the same-picture yardstick to replay.
bool recordFirstFrame(const std::string& self, const char* path) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);  // its size line
        execl(self.c_str(), self.c_str(), "--record-first-frame", path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Yardsticks {
    std::string program, clearing, samePicture, recording;
};

// Start-up and memory at the first frame, the program and the two
// yardsticks taking turns, under whatever desktop the display has.
void processes(const Yardsticks& y, const char* where) {
    Display* dpy = XOpenDisplay(nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows vanish under our queries
    XSetWindowBackground(dpy, DefaultRootWindow(dpy), BlackPixel(dpy, DefaultScreen(dpy)));
    XClearWindow(dpy, DefaultRootWindow(dpy));
    XSync(dpy, False);
    awaitNoWindow(dpy);
    const struct {
        std::vector<std::string> command;
        bool panel;
    } sides[] = {{{y.program}, true}, {{y.samePicture, y.recording}, true}, {{y.clearing}, false}};
    std::vector<double> t[3], kb[3];
    for (int i = 0; i < 9; i++)
        for (int s = 0; s < 3; s++) {
            long k = 0;
            t[s].push_back(startUp(dpy, sides[s].command, sides[s].panel, &k));
            kb[s].push_back(k);
        }
    XCloseDisplay(dpy);
    const double p = median(t[0]), same = median(t[1]), clear = median(t[2]);
    const std::string name = std::string("start-up to the first frame shown") + where;
    row(name + ", same picture", fmt("%.1f ms", p * 1e3), fmt("%.1f ms", same * 1e3), fmt("%.3f", p / same), "<= 1.05");
    row(name + ", clearing", fmt("%.1f ms", p * 1e3), fmt("%.1f ms", clear * 1e3), fmt("%.3f", p / clear), "<= 1.2");
    if (*where) return;
    const double kp = median(kb[0]) / 1024, ks = median(kb[1]) / 1024, kc = median(kb[2]) / 1024;
    row("peak resident memory at the first frame, same picture", fmt("%.1f MB", kp), fmt("%.1f MB", ks),
        fmt("%+.1f MB", kp - ks), "<= +2 MB");
    row("peak resident memory at the first frame, clearing", fmt("%.1f MB", kp), fmt("%.1f MB", kc),
        fmt("%+.1f MB", kp - kc), "<= +8.8 MB (store + 10%)");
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
    printf("\n\n| %-60s | %12s | %12s | %8s | %-24s |\n", "measure", "program", "reference", "ratio", "target");
    printf("|%s|%s|%s|%s|%s|\n", std::string(62, '-').c_str(), std::string(14, '-').c_str(),
           std::string(14, '-').c_str(), std::string(10, '-').c_str(), std::string(26, '-').c_str());
    fflush(stdout);
}

// The child's side of recordFirstFrame: the frame the program draws first,
// at its first size, with an empty drawing.
int recordOwnFirstFrame(char** argv, const char* path) {
    openWindow(argv);
    startRecording();
    drawFrame();
    stopRecording();
    return saveRecording(path) ? 0 : 1;
}

std::string self() {
    char path[4096] = {};
    return readlink("/proc/self/exe", path, sizeof path - 1) > 0 ? path : "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--memory-of")
        return drawAndMeasure(argv, std::string(argv[2]) == "program" ? nullptr : argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--record-first-frame") return recordOwnFirstFrame(argv, argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--resize") {
        // Only the resize rows.
        header();
        openWindow(argv);
        printf("\n");
        resizes();
        return 0;
    }
    const bool startUpOnly = argc == 6 && std::string(argv[1]) == "--start-up";
    if (argc != 4 && !startUpOnly) {
        fprintf(stderr,
                "usage: bench PROGRAM MINIMAL SAME_PICTURE\n"
                "       bench --start-up PROGRAM MINIMAL SAME_PICTURE DESKTOP  (run by scripts/bench.sh)\n"
                "       bench --resize  (a resize of a full drawing only)\n");
        return 2;
    }
    std::string recording = tempTemplate("kopelin-first-frame");
    close(mkstemp(recording.data()));
    const int first = startUpOnly ? 2 : 1;
    const Yardsticks y = {argv[first], argv[first + 1], argv[first + 2], recording};
    if (!recordFirstFrame(self(), recording.c_str())) {
        fprintf(stderr, "bench: could not record the program's first frame\n");
        unlink(recording.c_str());
        return 1;
    }
    if (startUpOnly) {
        // Only the start-up rows, under the desktop named.
        processes(y, (std::string(", ") + argv[5]).c_str());
        unlink(recording.c_str());
        return 0;
    }
    header();
    processes(y, "");
    unlink(recording.c_str());
    openWindow(argv);
    printf("\n");  // after the size line the window's first reshape printed
    handlers();
    resizes();
    fillStore();
    frames(true);
    std::string full = tempTemplate("kopelin-frame");
    close(mkstemp(full.data()));
    bool saved = saveRecording(full.c_str());
    frames(false);
    if (saved) fullMemory(self(), full);
    unlink(full.c_str());
    return 0;
}
