// SPDX-License-Identifier: MIT
#include "xsession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

// RootEvents runs Xlib on a thread of its own: Xlib before 1.8 must be told
// so before any other call it takes, which a static initialiser comes before.
[[maybe_unused]] static const Status xlibThreads = XInitThreads();

// Xlib requests and the reactions to them in other programs run at their own pace, so the helpers
// below pause with this between steps and polls.
static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A factor for waits, at least 1: unset, zero, negative or non-numeric text gives 1, as atoi
// returns 0 for text without a leading number. With KOPELIN_PATIENCE=3 the 10000 ms wait for a
// window becomes 30000 ms.
int patience() {
    const char* p = getenv("KOPELIN_PATIENCE");
    return p && atoi(p) > 0 ? atoi(p) : 1;
}

// Unset and empty both come back as "", so a caller that must tell them apart asks getenv itself,
// as ScopedEnv does for had_.
std::string env(const char* name) { return getenv(name) ? getenv(name) : ""; }

// The old value is copied before setenv replaces it, because the pointer getenv returns need not
// survive the change.
ScopedEnv::ScopedEnv(const char* name, const std::string& value)
    : name_(name), before_(env(name)), had_(getenv(name) != nullptr) {
    setenv(name, value.c_str(), 1);
}

// A variable that was unset is removed again rather than left empty, since a program can tell the
// two apart.
ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), before_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

TempDir::TempDir(const char* prefix) {
    // mkdtemp writes the chosen name over the end of the template, so it needs a modifiable
    // string. On failure path_ stays empty, and the destructor then removes nothing.
    std::string pattern = tempTemplate(prefix);
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code reports failure through it, where the other would throw out
    // of a destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// The child process looks the command up in PATH; if it cannot be started, the child ends with
// 127, as a shell reports it. The words point into argv, which stays alive in the child's copy of
// memory until execvp replaces it.
Child::Child(const std::vector<std::string>& argv) : pid_(fork()) {
    if (pid_ == 0) {
        std::vector<char*> words;
        for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        // _exit, not exit: the child holds copies of the parent's stdio buffers and exit handlers,
        // and running those here would write output twice.
        _exit(127);
    }
}

// A failed fork leaves -1 in pid_, and kill(-1, ...) would signal every process it may reach,
// hence the early return. waitpid after the kill keeps no zombie behind.
Child::~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::string kopelinBinary() {
    const char* path = getenv("KOPELIN_BINARY");
    return path ? path : "kopelin";
}

// The launcher file holds one word per line, so a word may contain spaces without quoting. Its
// words go before the binary: lines "a" and "b c" give the command a, "b c", binary. Without a
// launcher, /dev/null yields no lines and the binary stands alone.
std::vector<std::string> programCommand() {
    std::vector<std::string> words;
    std::ifstream launcher(getenv("KOPELIN_LAUNCHER") ? getenv("KOPELIN_LAUNCHER") : "/dev/null");
    for (std::string w; std::getline(launcher, w);)
        if (!w.empty()) words.push_back(w);
    words.push_back(kopelinBinary());
    return words;
}

// The windows below `w` titled `title`, the innermost where one holds
// another: a frame that carries its client's title (GNOME 44 and later draw
// X11 frames as windows of a client of their own) is not the program's.
static void collectTitled(Display* dpy, Window w, const char* title, std::vector<Window>* found) {
    // Children are searched first. If the list has grown by the time the window's own title is
    // looked at, a window below it matched and this one is passed over; matches found earlier in
    // other branches do not count against it.
    const size_t before = found->size();
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; i++) collectTitled(dpy, children[i], title, found);
        if (children) XFree(children);
    }
    char* name = nullptr;
    if (found->size() == before && XFetchName(dpy, w, &name) && name) {
        if (std::string(name) == title) found->push_back(w);
        XFree(name);
    }
}

std::vector<Window> programWindows(Display* dpy) {
    std::vector<Window> found;
    collectTitled(dpy, DefaultRootWindow(dpy), "OpenGL - Kopelin v1.0", &found);
    return found;
}

// `before` is the list taken before the program was started. Viewable means that the window and
// all its ancestors are mapped, so a window still waiting for its frame to be mapped is not
// returned yet. 0 stands for none.
Window newProgramWindow(Display* dpy, const std::vector<Window>& before) {
    for (Window w : programWindows(dpy)) {
        XWindowAttributes a;
        if (std::find(before.begin(), before.end(), w) == before.end() && XGetWindowAttributes(dpy, w, &a) &&
            a.map_state == IsViewable)
            return w;
    }
    return 0;
}

// What there is of a window that did not show: the program's new windows
// that are not viewable (a window manager that never framed it leaves one
// unmapped), or none at all.
static std::string windowsNotShown(Display* dpy, const std::vector<Window>& before) {
    static const char* const states[] = {"unmapped", "unviewable", "viewable"};
    std::string seen;
    for (Window w : programWindows(dpy)) {
        XWindowAttributes a;
        if (std::find(before.begin(), before.end(), w) != before.end() || !XGetWindowAttributes(dpy, w, &a))
            continue;
        char one[64];
        // map_state indexes the names directly: IsUnmapped is 0, IsUnviewable 1, IsViewable 2.
        snprintf(one, sizeof one, "%s0x%lx %s", seen.empty() ? "" : ", ", w, states[a.map_state]);
        seen += one;
    }
    return seen.empty() ? "the server has no new window titled as the program's" : "its windows: " + seen;
}

// A window that vanished under a request (the program quit) is a test
// failure to report, not a reason to end the test program.
static int keepGoing(Display*, XErrorEvent*) { return 0; }

Display* openDisplay() {
    // Xlib's default handler ends the process on a protocol error. The handler is process-wide, so
    // calls on every connection report failure through their return values, which callers have to
    // check.
    XSetErrorHandler(keepGoing);
    return XOpenDisplay(nullptr);
}

// Starts the program with its output arranged as asked, then waits in three stages: for a new
// window, for its first frame, and for settleMs more. A missing window is only reported on
// standard error: window_ stays 0 and the object is still built, so a test can examine how the
// program ended.
XSession::XSession(const std::vector<std::string>& args, Output output, int settleMs) {
    dpy_ = openDisplay();
    if (!dpy_) throw std::runtime_error("no X display: run the tests through scripts/test.sh");
    // Taken before the fork, otherwise the program's own window could land in the list and be
    // ignored.
    const std::vector<Window> before = programWindows(dpy_);
    // Read here, so that the child opens no file of its own.
    std::vector<std::string> words = programCommand();
    // These pointers borrow from words and args, so neither may change until the child has called
    // execvp.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string path = tempTemplate("kopelin-out");
    int fd = mkstemp(path.data());
    outPath_ = path;
    int lost[2] = {-1, -1};
    // The read end is closed before the fork, so no process holds it and the program's first write
    // to descriptor 1 meets a broken pipe.
    if (output == Output::BrokenPipe && pipe(lost) == 0) close(lost[0]);
    pid_ = fork();
    if (pid_ == 0) {
        // In the other modes the temporary file stays empty, and so does what output() returns.
        if (output == Output::File || output == Output::ErrorClosed) dup2(fd, 1);
        if (output == Output::ErrorClosed) {
            setenv("LIBGL_DEBUG", "verbose", 1);
            close(2);
        }
        if (output == Output::BrokenPipe) dup2(lost[1], 1);
        if (output == Output::Closed) {
            // Only descriptor 1 closed, whatever this process was given: the
            // next file the program opens must be the one to take it.
            if (fcntl(0, F_GETFD) == -1) open("/dev/null", O_RDONLY);
            close(1);
        }
        // The spare copies are closed so that the program starts with the redirected descriptors
        // alone and not with these extra ones.
        close(fd);
        if (lost[1] >= 0) close(lost[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fd);
    if (lost[1] >= 0) close(lost[1]);
    // A window of an earlier run may not be gone yet: only a new one will do.
    // A program that ended will show none. A deadline, which a loaded
    // machine's slow start-up (a window manager's, the program's) may need.
    const int windowMs = 10000 * patience();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(windowMs);
    // reaped() ends the wait early when the program has quit, and records its exit status for the
    // message below and for waitExit.
    while (!window_ && !reaped() && std::chrono::steady_clock::now() < deadline) {
        window_ = newProgramWindow(dpy_, before);
        if (!window_) sleepMs(10);
    }
    if (!window_)
        fprintf(stderr, "no window of the program appeared within %d ms%s; %s\n", windowMs,
                status_ != -2 ? " (it ended)" : "", windowsNotShown(dpy_, before).c_str());
    // Input sent before the first frame shows can be lost: wait for the
    // panel's background under its cells.
    if (window_) waitFor([this] { return pixel(50, 600) == PANELBLUE; }, 3000, "the window's first frame");
    settle(settleMs);
}

XSession::~XSession() {
    // A button left down (the program quit in the middle of a drag) would
    // stay down in the server and swallow the next session's first press.
    for (int button = 1; button < 32; button++)
        if (held_ & 1u << button) XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    // The releases have to reach the server before the connection closes; XSync also waits until
    // they are processed.
    if (dpy_) XSync(dpy_, False);
    // -2 means not yet collected. After collection the process number may belong to another
    // process, so it must not be signalled again.
    if (pid_ > 0 && status_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (dpy_) XCloseDisplay(dpy_);
    unlink(outPath_.c_str());
}

std::string XSession::xprop(const std::string& property) const {
    return commandOutput("xprop -id " + std::to_string(window_) + " " + property);
}

std::string XSession::title() const {
    char* name = nullptr;
    std::string t;
    if (window_ && XFetchName(dpy_, window_, &name) && name) {
        t = name;
        XFree(name);
    }
    return t;
}

// The position comes from translating the window's own corner to the root. The x and y in the
// attributes are relative to the parent, which under a window manager is usually a frame.
void XSession::geometry(int* x, int* y, int* w, int* h) const {
    Window child;
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, window_, &a);
    XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), 0, 0, x, y, &child);
    *w = a.width;
    *h = a.height;
}

// Written like an X geometry: 800 by 600 at (10, 20) gives "800x600+10+20".
std::string XSession::placement() const {
    int x, y, w, h;
    geometry(&x, &y, &w, &h);
    return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

void XSession::moveTo(int x, int y) { moveTo(window_, x, y); }

// XTest moves the pointer in screen coordinates, so the point is translated from the window first,
// afresh at each call, as the window may have moved. The pause gives the program time to take this
// motion as an event of its own before the next.
void XSession::moveTo(Window w, int x, int y) {
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rootX, rootY, CurrentTime);
    XSync(dpy_, False);
    sleepMs(15);
}

void XSession::press(int button) {
    // Bit number `button` marks it as down, so that the destructor can release it if a test stops
    // before release() is called.
    held_ |= 1u << button;
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XSync(dpy_, False);
    sleepMs(15);
}

void XSession::release(int button) {
    held_ &= ~(1u << button);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
    sleepMs(15);
}

void XSession::click(int button, int x, int y) {
    moveTo(x, y);
    press(button);
    release(button);
}

// Sends motion, press and release without a pause between them, so the program can find all three
// waiting at once. held_ is left alone because the release is already sent.
void XSession::clickQuickly(int button, int x, int y) {
    int wx, wy, w, h;
    geometry(&wx, &wy, &w, &h);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), wx + x, wy + y, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
}

void XSession::drag(int x0, int y0, int x1, int y1, int steps) {
    moveTo(x0, y0);
    press(1);
    // Multiplying before dividing spreads the rounding, and the last step lands exactly on the end
    // point. From x 100 to 200 in 4 steps the pointer visits 125, 150, 175 and 200. With no steps
    // the button is pressed and released at the start.
    for (int i = 1; i <= steps; i++) moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    release(1);
}

static void typeKeys(Display* dpy, const char* keysym, int times) {
    KeySym sym = XStringToKeysym(keysym);
    KeyCode code = XKeysymToKeycode(dpy, sym);
    // Group 0, level 0 is what the key gives without modifiers. If that is not the wanted symbol,
    // Shift is held around the key: on a usual layout "A" sits on the key whose plain symbol is
    // "a", so it needs Shift, while "c" does not.
    bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    for (int i = 0; i < times; i++) {
        if (shifted) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    }
    XSync(dpy, False);
}

// Focus is set by hand before the keys go out, as XTest keys go to whichever window has it.
// typeWhereFocused leaves the focus as it is, for keys meant to follow it.
void XSession::typeQuickly(const char* keysym, int times) {
    XSetInputFocus(dpy_, window_, RevertToPointerRoot, CurrentTime);  // no window manager gives it
    typeKeys(dpy_, keysym, times);
}

void XSession::typeWhereFocused(const char* keysym) {
    typeKeys(dpy_, keysym, 1);
    sleepMs(20);
}

void XSession::signal(int sig) {
    // Once the program has been collected its number may be reused, so the signal is dropped then.
    if (!reaped()) kill(pid_, sig);
}

void XSession::type(const char* keysym) {
    typeQuickly(keysym, 1);
    sleepMs(20);
}

void XSession::resize(int w, int h) {
    XResizeWindow(dpy_, window_, w, h);
    XSync(dpy_, False);
    settle(200);
}

// The shifts fit a visual with 8 bits per channel laid out as 0xRRGGBB: 0x3366cc gives 51, 102,
// 204. Where the image cannot be read, as for an unmapped window, the result is -1 in each
// channel, which no real colour equals.
Rgb windowPixel(Display* dpy, Window w, int x, int y) {
    XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return {-1, -1, -1};
    unsigned long p = XGetPixel(img, 0, 0);
    Rgb c{static_cast<int>((p & img->red_mask) >> 16), static_cast<int>((p & img->green_mask) >> 8),
          static_cast<int>(p & img->blue_mask)};
    XDestroyImage(img);
    return c;
}

Rgb XSession::pixel(int x, int y) { return windowPixel(dpy_, window_, x, y); }

// Reads the root window at the point's place on the screen, so another window lying on top shows
// up here.
Rgb XSession::screenPixel(int x, int y) {
    int wx, wy, w, h;
    geometry(&wx, &wy, &w, &h);
    return windowPixel(dpy_, DefaultRootWindow(dpy_), wx + x, wy + y);
}

// Polls every 10 ms, for a limit multiplied by patience(); 3000 ms at a patience of 2 allows 600
// pauses. Time spent inside done() is not counted. A null `what` makes a failure silent, for
// callers that expect one.
bool XSession::waitFor(const std::function<bool()>& done, int ms, const char* what) {
    ms *= patience();
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) return true;
        sleepMs(10);
    }
    // A last look, as the condition may have come true during the final pause.
    if (done()) return true;
    if (what) fprintf(stderr, "gave up after %d ms of waiting for %s\n", ms, what);
    return false;
}

// XSync makes sure the server has processed what was sent; the sleep is for the program to react,
// which no request can confirm. Its length is not multiplied by patience().
void XSession::settle(int ms) {
    XSync(dpy_, False);
    sleepMs(ms);
}

// The top-level window that holds `w` (a window manager's frame, or `w`).
static Window topLevel(Display* dpy, Window w) {
    // Climbs until the parent is the root. 0 means the tree could not be read, for instance
    // because the window has gone.
    for (;;) {
        Window root, parent, *kids = nullptr;
        unsigned n;
        if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
        if (kids) XFree(kids);
        if (parent == root) return w;
        w = parent;
    }
}

// Describes, for a failure message, what would receive a click at a window point: where the
// pointer really is, which buttons are down, and which top-level window lies uppermost there.
std::string XSession::whatIsAt(int x, int y) const {
    const Window root = DefaultRootWindow(dpy_);
    int atX, atY, pointerX, pointerY, dummy;
    unsigned mask;
    Window child, top = 0, r, parent, *kids = nullptr;
    XTranslateCoordinates(dpy_, window_, root, x, y, &atX, &atY, &child);
    XQueryPointer(dpy_, root, &r, &child, &pointerX, &pointerY, &dummy, &dummy, &mask);
    unsigned n = 0;
    bool inputOnly = false;
    if (XQueryTree(dpy_, root, &r, &parent, &kids, &n)) {
        // Children come bottom to top; an input-only window takes input too.
        for (unsigned i = n; i-- > 0 && !top;) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy_, kids[i], &a) || a.map_state != IsViewable) continue;
            // A window's x and y are those of its outer corner, but its width leaves the border
            // out. With x 100, width 200 and a border of 1, it covers 100 to 301.
            const int edge = 2 * a.border_width;
            if (atX >= a.x && atX < a.x + a.width + edge && atY >= a.y && atY < a.y + a.height + edge) {
                top = kids[i];
                inputOnly = a.c_class == InputOnly;
            }
        }
        if (kids) XFree(kids);
    }
    char said[256];
    // In the pointer mask button 1 is bit 8, so after the shift 0x1 means button 1 is down and 0x4
    // button 3.
    snprintf(said, sizeof said,
             "window point (%d, %d) is (%d, %d) on the screen, where the pointer is at (%d, %d), buttons 0x%x; "
             "the top window there: 0x%lx%s, %s",
             x, y, atX, atY, pointerX, pointerY, mask >> 8, top, inputOnly ? " (input only)" : "",
             top && top == topLevel(dpy_, window_) ? "the program's" : "not the program's");
    return said;
}

bool XSession::screenshot(const std::string& pngPath) {
    int x, y, w, h;
    geometry(&x, &y, &w, &h);
    std::vector<uint8_t> rgb = pixels();
    return !rgb.empty() && savePicture(pngPath, w, h, rgb);
}

std::vector<uint8_t> XSession::pixels() {
    int w, h;
    return windowPixels(dpy_, window_, &w, &h);
}

// Gives three bytes per pixel, red, green, blue, row by row from the top. On failure the result is
// empty and both sizes are 0; they are set only once the image has been read.
std::vector<uint8_t> windowPixels(Display* dpy, Window w, int* width, int* height) {
    std::vector<uint8_t> rgb;
    XWindowAttributes a;
    *width = *height = 0;
    if (!XGetWindowAttributes(dpy, w, &a)) return rgb;
    XImage* img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return rgb;
    for (int j = 0; j < a.height; j++)
        for (int i = 0; i < a.width; i++) {
            unsigned long p = XGetPixel(img, i, j);
            rgb.insert(rgb.end(),
                       {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
    XDestroyImage(img);
    *width = a.width;
    *height = a.height;
    return rgb;
}

// Override-redirect windows are those a window manager leaves alone, as menus usually are. Only
// direct children of the root that are viewable and reach past its top and left edges count.
std::vector<Window> unmanagedWindows(Display* dpy) {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return found;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        // Window managers keep a window of their own out of sight (openbox's at -100, -100).
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
            a.x + a.width > 0 && a.y + a.height > 0)
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

// `before` must be taken before the menu is opened, so that tooltips or panels already there are
// not mistaken for it.
Window newMenuWindow(Display* dpy, const std::vector<Window>& before) {
    for (Window w : unmanagedWindows(dpy))
        if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    return 0;
}

// Window managers listen on the root window with these two event masks, so the message is sent
// there while naming the window it concerns. Format 32 makes the server treat the data as 32-bit
// items, which Xlib takes as longs.
void askWindowManager(Display* dpy, Window w, const char* message, long first, long second, long third) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    e.xclient.data.l[2] = third;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy, False);
}

// The first item of WM_STATE is the state: 1 is normal, 3 iconic. A window without the property
// gives 0, the same as withdrawn.
unsigned long managedState(Display* dpy, Window w) {
    const std::vector<unsigned long> state = cardinals(dpy, w, "WM_STATE");
    return state.empty() ? 0 : state[0];
}

// Collects the exit status without blocking, and once only, since a second waitpid would find no
// such child. status_ goes from -2 to the exit code, or to -1 if a signal ended the program.
bool XSession::reaped() {
    int status = 0;
    if (status_ == -2 && waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_ != -2;
}

// A program that outlasts the limit is killed and counts as -1, like one ended by a signal, so the
// caller gets an answer either way.
int XSession::waitExit(int ms) {
    ms *= patience();
    for (int waited = 0; waited <= ms; waited += 10) {
        if (reaped()) return status_;
        sleepMs(10);
    }
    fprintf(stderr, "the program did not end within %d ms; killed\n", ms);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = -1;
    return status_;
}

std::string XSession::descriptor(int fd) const {
    char target[4096] = {};
    std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    // readlink adds no terminating null; the zeroed buffer, with one byte held back, supplies it.
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "(none)";
}

std::string XSession::output() const {
    std::ifstream in(outPath_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<unsigned long> cardinals(Display* dpy, Window w, const char* property) {
    std::vector<unsigned long> values;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // The length asked for is counted in 32-bit units, large enough to fetch an icon property in
    // one request. Any type is accepted, so WM_STATE can be read this way too.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1 << 24, False, AnyPropertyType, &type,
                           &format, &n, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 items over as longs.
        const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
        values.assign(v, v + n);
    }
    // Xlib may hand over a buffer even when the property is empty or of another format, so it is
    // freed whatever the outcome.
    if (data) XFree(data);
    return values;
}

std::vector<IconImage> windowIcons(Display* dpy, Window w) {
    std::vector<IconImage> images;
    const std::vector<unsigned long> v = cardinals(dpy, w, "_NET_WM_ICON");
    const unsigned long n = v.size();
    // The property is a run of images, each a width, a height and then width times height pixels.
    // The values 1, 4 and four pixels make one image.
    for (unsigned long i = 0; i + 2 <= n;) {
        IconImage image;
        image.w = static_cast<int>(v[i]), image.h = static_cast<int>(v[i + 1]);
        i += 2;
        const unsigned long pixels = static_cast<unsigned long>(image.w) * image.h;
        // An image that claims more pixels than remain ends the reading, and those before it are
        // kept. A 2 by 3 image with 4 values left is dropped.
        if (pixels > n - i) break;
        for (unsigned long p = 0; p < pixels; p++) image.argb.push_back(static_cast<uint32_t>(v[i + p]));
        i += pixels;
        images.push_back(image);
    }
    return images;
}

// When the file cannot be read, the icon comes back without pixels.
IconImage loadIcon(const std::string& pngPath) {
    IconImage icon;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pngPath.c_str())) return icon;
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return icon;
    icon.w = static_cast<int>(image.width), icon.h = static_cast<int>(image.height);
    // The format puts the bytes in memory as alpha, red, green, blue. Joined by shifts they give
    // the same number on any byte order, to match windowIcons: ff 10 20 30 becomes 0xff102030.
    for (size_t p = 0; p < bytes.size(); p += 4)
        icon.argb.push_back(uint32_t{bytes[p]} << 24 | uint32_t{bytes[p + 1]} << 16 | uint32_t{bytes[p + 2]} << 8 |
                            bytes[p + 3]);
    return icon;
}

// "" means equal. Sizes are compared first, as the pixel loop walks both images with one index.
std::string iconDifference(const IconImage& seen, const IconImage& expected) {
    auto size = [](const IconImage& i) { return std::to_string(i.w) + "x" + std::to_string(i.h); };
    if (seen.w != expected.w || seen.h != expected.h)
        return "an image of " + size(seen) + " for one of " + size(expected);
    size_t n = 0, first = 0;
    for (size_t p = 0; p < seen.argb.size(); p++)
        if (seen.argb[p] != expected.argb[p] && n++ == 0) first = p;
    // Index `first` turns back into a point by the width: 35 in an image 16 wide is (3, 2).
    if (n == 0) return "";
    char detail[160];
    snprintf(detail, sizeof detail, "%zu of its pixels differ, the first at (%zu, %zu): 0x%08x, expected 0x%08x", n,
             first % seen.w, first / seen.w, seen.argb[first], expected.argb[first]);
    return size(seen) + ": " + detail;
}

// Listens on a connection of its own, so its events do not mix with those of a test's connection.
// onEvent runs on the listening thread, so whatever it shares with the test needs its own
// protection.
RootEvents::RootEvents(long mask, std::function<void(Display*, const XEvent&)> onEvent) {
    dpy_ = openDisplay();
    if (!dpy_) return;
    XSelectInput(dpy_, DefaultRootWindow(dpy_), mask);
    // The server has accepted the event mask when the constructor returns, so what happens
    // afterwards is reported.
    XSync(dpy_, False);
    thread_ = std::thread([this, onEvent] {
        pollfd connection = {ConnectionNumber(dpy_), POLLIN, 0};
        while (!done_) {
            // The queue is emptied before polling, as events Xlib has already read no longer make
            // the socket readable. The poll's 10 ms limit lets the loop notice done_ even when
            // nothing arrives.
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                onEvent(dpy_, e);
            }
            poll(&connection, 1, 10);
        }
    });
}

// The thread must have ended before the connection it uses is closed. A second call does nothing
// more, as the thread is no longer joinable and dpy_ is null.
void RootEvents::stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(dpy_);
    dpy_ = nullptr;
}

// Joins the two parts of WM_CLASS as "name.Class", or gives "" for a window without it. Xlib
// allocates both strings, so each is freed here.
std::string windowClass(Display* dpy, Window w) {
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(dpy, w, &hint)) return "";
    std::string name = std::string(hint.res_name) + "." + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

std::string shellWord(const std::string& word) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the command through the shell and returns its standard output, read to the end before
// pclose waits for it. "" can mean no output or a command that failed, as the exit status is not
// passed on.
std::string commandOutput(const std::string& command) {
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}
