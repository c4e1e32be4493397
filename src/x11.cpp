// SPDX-License-Identifier: MIT
// The X11 side of the window (and so the Xwayland side): its name and icon
// for the desktop, the first opening of freeglut's menus on Mesa's software
// renderers, and an open menu that closes as a desktop's menus do.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>
#include <ctime>
#include <iterator>

#include "icon_pixels.h"
#include "kopelin.h"

// ---------------------------------------------------------------- naming

// Docks, task switchers and Wayland shells tie a window to the program's
// desktop entry by its class, and show its icon.
static void nameWindow(Display* dpy, Window window) {
    char instance[] = "kopelin", windowClass[] = "Kopelin";
    XClassHint hint = {instance, windowClass};
    XSetClassHint(dpy, window, &hint);
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconPixels),
                    static_cast<int>(sizeof iconPixels / sizeof iconPixels[0]));
}

// The state a window manager gave the window (NormalState, IconicState), or
// WithdrawnState where none manages it.
static long managedState(Display* dpy, Window window) {
    Atom wmState = XInternAtom(dpy, "WM_STATE", False), type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(dpy, window, wmState, 0, 1, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        state = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return state;
}

// Waits, a second at most, until no window manager manages the window.
static void awaitWithdrawal(Display* dpy, Window window) {
    const timespec pause = {0, 5 * 1000 * 1000};
    for (int i = 0; i < 200 && managedState(dpy, window) != WithdrawnState; i++) nanosleep(&pause, nullptr);
}

// Where the window was mapped before it was named, it is withdrawn and
// mapped again, the way ICCCM describes, in the state the window manager
// had given it.
static void mapAgain(Display* dpy, Window window) {
    long state = managedState(dpy, window);
    XWithdrawWindow(dpy, window, DefaultScreen(dpy));
    XSync(dpy, False);
    if (state != WithdrawnState) {
        awaitWithdrawal(dpy, window);
        if (XWMHints* hints = XGetWMHints(dpy, window)) {
            hints->flags |= StateHint;
            hints->initial_state = static_cast<int>(state);
            XSetWMHints(dpy, window, hints);
            XFree(hints);
        }
    }
    XMapWindow(dpy, window);
}

// ---------------------------------------------------------------- first maps

// Window managers and shells read a window's class and icon at its map
// request, and glutCreateWindow maps the window before it returns. So the
// program defines XMapWindow itself: the dynamic linker binds freeglut's
// calls to this definition, which names the program's window before its
// first map and hands every map on to Xlib's own; a freeglut linked into
// the program statically calls it too. Where the program does not export
// it (linked with --exclude-libs), or freeglut maps another way, this is
// never reached, and identifyWindow names the window afterwards and maps
// it again.
static Window gNamedWindow = 0;

// Whether the GL is one of Mesa's software renderers, which learn the size
// of a window's buffers only at a buffer swap. Set from the program's
// context once it exists, before any menu can open.
static bool gSoftwareGL = false;

// freeglut creates each menu's window at start-up and, when the menu first
// opens, resizes it, maps it and draws into it at once: on a software
// renderer that first frame goes to buffers of the window's first size and
// the menu shows black. A swap before the map makes the renderer look at the
// window's size again; the window is not shown yet, so nothing of it is
// seen. This can go once Mesa's software renderers check a window's size
// when they draw.
static Window gMenusSeen[16];
static int gMenuCount = 0;

static int ignoreErrors(Display*, XErrorEvent*) { return 0; }

static void swapBeforeFirstMap(Display* dpy, Window menu) {
    // Xlib's default handler ends the program on an error, and a window the
    // renderer does not know would be one.
    XSync(dpy, False);
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    glXSwapBuffers(dpy, menu);
    XSync(dpy, False);
    XSetErrorHandler(previous);
}

static bool seenBefore(Window window) {
    if (window == gNamedWindow) return true;
    for (int i = 0; i < gMenuCount; i++)
        if (gMenusSeen[i] == window) return true;
    return false;
}

static void beforeMap(Display* dpy, Window window) {
    XWindowAttributes a;
    if (seenBefore(window) || !XGetWindowAttributes(dpy, window, &a) || a.map_state != IsUnmapped ||
        a.c_class != InputOutput)
        return;
    if (!a.override_redirect) {
        if (!gNamedWindow) {
            nameWindow(dpy, window);
            gNamedWindow = window;
        }
    } else if (gSoftwareGL && glXGetCurrentContext() && gMenuCount < static_cast<int>(std::size(gMenusSeen))) {
        gMenusSeen[gMenuCount++] = window;
        swapBeforeFirstMap(dpy, window);
    }
}

extern "C" int XMapWindow(Display* dpy, Window window) {
    using Map = int (*)(Display*, Window);
    static const Map xlibMap = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (!xlibMap) return XMapRaised(dpy, window);  // the same for a window not yet shown
    // Once the program's window is named, only the menus' first maps on a
    // software renderer need a look.
    if (!gNamedWindow || gSoftwareGL) beforeMap(dpy, window);
    return xlibMap(dpy, window);
}

bool sizeLearntAtSwap() { return gSoftwareGL; }

// ---------------------------------------------------------------- open menus

// freeglut closes an open menu only on a click in one of the program's own
// windows, and gives a key typed on the menu to nobody. While a menu is open
// the program holds the pointer and the keyboard, as a desktop's menus do:
// a click anywhere, and every key, come to the window. A click elsewhere,
// the focus going to another program and the window being hidden close the
// menu; freeglut's own way to close it is a press outside it.
static Display* gDisplay = nullptr;
static Window gWindow = 0;
static bool gHoldingPointer = false;  // the pointer is the program's while a menu is open

// The server keeps the pointer for the press that opened the menu until its
// release, which comes after the menu's opening: the grab is taken there.
static void grabPointer() {
    gHoldingPointer = XGrabPointer(gDisplay, gWindow, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void holdInputForMenu(bool shown) {
    if (!gDisplay) return;
    if (shown) {
        // Another client's grab (a desktop's own menu) wins; the menu then
        // closes as it did before.
        XGrabKeyboard(gDisplay, gWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    } else {
        XUngrabPointer(gDisplay, CurrentTime);
        XUngrabKeyboard(gDisplay, CurrentTime);
        gHoldingPointer = false;
    }
    XFlush(gDisplay);
}

// Far outside every menu, whatever the window's place on the screen.
constexpr int FAROFF = -30000;

static void makeFarPress(XEvent* e) {
    *e = XEvent{};
    e->xbutton.type = ButtonPress;
    e->xbutton.display = gDisplay;
    e->xbutton.window = gWindow;
    e->xbutton.root = DefaultRootWindow(gDisplay);
    e->xbutton.x = e->xbutton.y = e->xbutton.x_root = e->xbutton.y_root = FAROFF;
    e->xbutton.button = Button1;
    e->xbutton.same_screen = True;
}

// Handled next, before any event still queued.
void closeMenus() {
    if (!gDisplay) return;
    XEvent press;
    makeFarPress(&press);
    XPutBackEvent(gDisplay, &press);
}

static bool outsideWindow(const XButtonEvent& b) {
    XWindowAttributes a;
    return XGetWindowAttributes(b.display, b.window, &a) && (b.x < 0 || b.y < 0 || b.x >= a.width || b.y >= a.height);
}

// The focus moved to a window of another program, not to the pointer's
// window on a server where the focus follows the pointer, nor for a grab.
static bool focusLeft(const XFocusChangeEvent& f) {
    return (f.mode == NotifyNormal || f.mode == NotifyWhileGrabbed) && f.detail != NotifyInferior &&
           f.detail != NotifyPointer && f.detail != NotifyPointerRoot && f.detail != NotifyDetailNone;
}

// What an event means for the open menu, before freeglut sees it. freeglut
// places a press on the window against the menu as if the window stood at
// the screen's corner, so a press held for the window outside it (a click
// on the desktop, or on another program) could land on an entry: it is
// moved far off. A key typed on a menu's window goes to the window. A
// desktop may iconify the window without unmapping it (GNOME Shell's
// Xwayland windows): its WM_STATE says so.
static void watchForMenu(XEvent* e) {
    if (e->type == ButtonPress || e->type == ButtonRelease) {
        if (e->xbutton.window == gWindow && outsideWindow(e->xbutton)) e->xbutton.x = e->xbutton.y = FAROFF;
        if (e->type == ButtonRelease && !gHoldingPointer) grabPointer();
    } else if (e->type == KeyPress || e->type == KeyRelease) {
        e->xkey.window = gWindow;
    } else if (e->type == FocusOut && e->xfocus.window == gWindow && focusLeft(e->xfocus)) {
        makeFarPress(e);
    } else if ((e->type == UnmapNotify && e->xunmap.window == gWindow) ||
               (e->type == PropertyNotify && e->xproperty.window == gWindow &&
                e->xproperty.atom == XInternAtom(gDisplay, "WM_STATE", False) &&
                managedState(gDisplay, gWindow) == IconicState)) {
        closeMenus();  // after freeglut has seen the event
    }
}

// freeglut takes every event through XNextEvent.
extern "C" int XNextEvent(Display* dpy, XEvent* e) {
    using Next = int (*)(Display*, XEvent*);
    static const Next xlibNext = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "XNextEvent"));
    int status = xlibNext(dpy, e);
    if (dpy == gDisplay && menuShown()) watchForMenu(e);
    return status;
}

void identifyWindow() {
    // Right after glutCreateWindow the new window's context is current.
    Display* dpy = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (!dpy || !window) return;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gSoftwareGL = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    gDisplay = dpy;
    gWindow = window;
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, window, &a))
        XSelectInput(dpy, window, a.your_event_mask | FocusChangeMask | PropertyChangeMask);
    if (gNamedWindow == window) return;
    nameWindow(dpy, window);
    mapAgain(dpy, window);
    XFlush(dpy);
}
