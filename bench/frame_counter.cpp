// SPDX-License-Identifier: MIT
// Preloaded into the program, notes each buffer swap, each clear (a frame
// begun), each binding of a context and each event that can ask for a frame
// (an expose, a new size, a map), with the window it is for and the time in
// milliseconds, a line each, in the file KOPELIN_FRAME_LOG names. The menus
// are windows of their own, so that a reader can tell the program's frames
// from the menus'.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

int logFile() {
    static const int fd = [] {
        const char* path = getenv("KOPELIN_FRAME_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

// One write a line, so that a reader never sees half of one.
void note(const char* what, unsigned long drawable) {
    if (logFile() < 0) return;
    using namespace std::chrono;
    static const auto t0 = steady_clock::now();
    char line[80];
    int n = snprintf(line, sizeof line, "%s 0x%lx %.1f\n", what, drawable,
                     duration<double, std::milli>(steady_clock::now() - t0).count());
    if (n > 0 && write(logFile(), line, static_cast<size_t>(n)) < 0) return;
}

template <typename F>
F real(const char* name) {
    static_assert(sizeof(F) == sizeof(void*));
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    static const auto fn = real<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    note("swap", drawable);
    fn(dpy, drawable);
}

void glClear(GLbitfield mask) {
    static const auto fn = real<void (*)(GLbitfield)>("glClear");
    note("clear", glXGetCurrentDrawable());
    fn(mask);
}

Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext context) {
    static const auto fn = real<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    note("bind", drawable);
    return fn(dpy, drawable, context);
}

Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read, GLXContext context) {
    static const auto fn = real<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    note("bind", draw);
    return fn(dpy, draw, read, context);
}

// freeglut takes every event through XNextEvent (the program's own, where it
// defines one, hands it on to this).
int XNextEvent(Display* dpy, XEvent* e) {
    static const auto fn = real<int (*)(Display*, XEvent*)>("XNextEvent");
    const int status = fn(dpy, e);
    switch (e->type) {
        case Expose:
            if (e->xexpose.count == 0) note("expose", e->xexpose.window);
            break;
        case ConfigureNotify:
            note("configure", e->xconfigure.window);
            break;
        case MapNotify:
            note("map", e->xmap.window);
            break;
        case UnmapNotify:
            note("unmap", e->xunmap.window);
            break;
    }
    return status;
}
}
