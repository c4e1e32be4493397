// SPDX-License-Identifier: MIT
#include "events.h"

#include <GL/glut.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

#include "harness.h"
#include "kopelin.h"

std::string describe(const Event& e) {
    std::ostringstream s;
    switch (e.kind) {
        case Event::Mouse:
            s << "mouse(" << e.a << ", " << e.b << ", " << e.c << ", " << e.d << ")";
            break;
        case Event::Motion:
            s << "motion(" << e.a << ", " << e.b << ")";
            break;
        case Event::Key:
            s << "keyboard(" << e.a << ")";
            break;
        case Event::Menu:
            s << "MenuHandler(" << e.a << ")";
            break;
        case Event::Reshape:
            s << "reshape(" << e.a << ", " << e.b << ")";
            break;
        case Event::Panel:
            s << "handleMenuMouse(" << e.a << ", height - " << e.b << ")";
            break;
        case Event::Frame:
            s << "display()";
            break;
    }
    return s.str();
}

static bool quits(const Event& e) {
    return (e.kind == Event::Key && (e.a == 27 || e.a == 'q')) || (e.kind == Event::Menu && e.a == 15);
}

void resetProgram() {
    if (dragging) handleFinishDraw(0, 0);
    reshape(800, 640);
    itemCt = 0;
    gCurrentObject = 2, gCurrentColor = 1, gLineWidth = 1, gLineStripe = 0;
    gFilled = false, gOutlineSmooth = true;
}

void apply(const Event& e) {
    if (quits(e)) return;
    switch (e.kind) {
        case Event::Mouse:
            mouse(e.a, e.b, e.c, e.d);
            break;
        case Event::Motion:
            motion(e.a, e.b);
            break;
        case Event::Key:
            keyboard(static_cast<unsigned char>(e.a), 0, 0);
            break;
        case Event::Menu:
            MenuHandler(e.a);
            break;
        case Event::Reshape:
            reshape(e.a, e.b);
            break;
        case Event::Panel:
            handleMenuMouse(e.a, height - e.b);
            break;
        case Event::Frame:
            drawFrame();
            glFinish();
            break;
    }
}

// ---- invariants

StoreWatch::StoreWatch() : shadow_(items, items + MAXITEMS) {}

StoreWatch& StoreWatch::instance() {
    static StoreWatch watch;
    return watch;
}

void StoreWatch::startRun() {
    own_ = -1;
    highest_ = itemCt;
}

void StoreWatch::before() {
    itemCtBefore_ = itemCt;
    widthBefore_ = width, heightBefore_ = height;
}

void StoreWatch::keep(int i) {
    if (i >= 0 && i < MAXITEMS) shadow_[i] = items[i];
}

std::string StoreWatch::checkRecord(int i) {
    if (i < 0 || i >= MAXITEMS || i == own_) return "";
    std::string changed = itemDifference(items[i], shadow_[i]);
    if (changed.empty()) return "";
    return "record " + std::to_string(i) + " changed though it is not the drag's own (itemCt " +
           std::to_string(itemCt) + ", drag's record " + std::to_string(own_) + "; " + changed + ")";
}

// The panel row that a press `depth` rows below the top lands in, as the
// user sees the panel: 0 Clear, 1 Undo, 2 anything else.
static int panelRow(int depth) { return depth < 46 ? 0 : depth < 92 ? 1 : 2; }

// Which row of the panel an event presses, if any (-1: none).
static int pressedRow(const Event& e, int w, int h) {
    if (e.kind == Event::Panel) return panelRow(e.b);
    bool panelButton = e.a == GLUT_LEFT_BUTTON || e.a == GLUT_MIDDLE_BUTTON;
    if (e.kind != Event::Mouse || !panelButton || e.b != GLUT_DOWN) return -1;
    bool inWindow = e.c >= 0 && e.c < w && e.d >= 0 && e.d < h;
    return inWindow && e.c < PANELWIDTH ? panelRow(e.d) : -1;
}

// +1 for a press that starts an item, -1 for Undo or for a release that
// takes back the drag's own item, 0 for Clear, and nothing else.
std::string StoreWatch::checkCount(const Event& e) {
    const int row = pressedRow(e, widthBefore_, heightBefore_);
    const bool undo = (e.kind == Event::Menu && e.a == 14) || row == 1;
    const bool leftRelease = e.kind == Event::Mouse && e.a == GLUT_LEFT_BUTTON && e.b == GLUT_UP;
    const bool ownIsNewest = own_ >= 0 && own_ == itemCtBefore_ - 1;
    const int delta = itemCt - itemCtBefore_;
    // A freehand line whose item is full goes on in a new one.
    const bool lineGoesOn = delta == 1 && e.kind == Event::Motion && ownIsNewest && gCurrentObject == 6 &&
                            items[own_].lastIdx == LASTIDXMAX;
    bool allowed = delta == 0 || (row == 0 && itemCt == 0) || (delta == -1 && (undo || (leftRelease && ownIsNewest))) ||
                   (delta == 1 && e.kind == Event::Mouse && e.a == GLUT_LEFT_BUTTON && e.b == GLUT_DOWN) || lineGoesOn;
    if (allowed) return "";
    return "itemCt went from " + std::to_string(itemCtBefore_) + " to " + std::to_string(itemCt) +
           (leftRelease ? " at a release (the drag's own record " + std::to_string(own_) + ")" : "");
}

// A press that started an item copied the settings and put the press
// position, as the canvas maps it, into its first two points.
std::string StoreWatch::checkPress(const Event& e) {
    own_ = itemCt - 1;
    pressed_ = items[own_];
    const Item& it = items[own_];
    double x = static_cast<double>(e.c - PANELWIDTH) / (width - PANELWIDTH);
    double y = static_cast<double>(height - e.d) / height;
    if (it.type != gCurrentObject || it.color != gCurrentColor || it.lineWidth != gLineWidth ||
        it.stripe != gLineStripe || it.filled != gFilled)
        return "item " + std::to_string(own_) + " did not take the settings at its press";
    if (it.lastIdx != 2 || it.coords[0] != x || it.coords[1] != y || it.coords[2] != x || it.coords[3] != y)
        return "item " + std::to_string(own_) + " does not start at its press position";
    return "";
}

// A freehand line that filled its item went on in a new one of its style,
// which starts where the full one ends and holds the motion's point; the
// full one is the drag's no longer.
std::string StoreWatch::checkContinuation() {
    const Item& full = items[own_];
    const Item& it = items[itemCt - 1];
    const double x = full.coords[LASTIDXMAX], y = full.coords[LASTIDXMAX + 1];
    if (it.type != full.type || it.color != full.color || it.lineWidth != full.lineWidth || it.stripe != full.stripe ||
        it.filled != full.filled)
        return "the freehand line went on in item " + std::to_string(itemCt - 1) + " of another style";
    if (it.lastIdx != 4 || it.coords[0] != x || it.coords[1] != y || it.coords[2] != x || it.coords[3] != y)
        return "the freehand line went on in item " + std::to_string(itemCt - 1) + " away from where it ended";
    keep(own_);
    own_ = itemCt - 1;
    pressed_ = it;
    return "";
}

// The drag's own record keeps its kind, style and first point.
std::string StoreWatch::checkOwn() const {
    const Item& it = items[own_];
    const Item& p = pressed_;
    if (it.type != p.type || it.color != p.color || it.lineWidth != p.lineWidth || it.stripe != p.stripe ||
        it.filled != p.filled)
        return "the drag's item " + std::to_string(own_) + " changed its kind or style during the drag";
    if (it.coords[0] != p.coords[0] || it.coords[1] != p.coords[1])
        return "the drag's item " + std::to_string(own_) + " moved its first point";
    return "";
}

std::string StoreWatch::check(const Event& e, bool sweep) {
    if (itemCt < 0 || itemCt > MAXITEMS) return "itemCt is " + std::to_string(itemCt);
    highest_ = std::max(highest_, itemCt);
    std::string wrong = checkCount(e);
    if (!wrong.empty()) return wrong;
    if (dragging && itemCt == itemCtBefore_ + 1) wrong = e.kind == Event::Motion ? checkContinuation() : checkPress(e);
    if (!wrong.empty()) return wrong;
    if (own_ >= itemCt) own_ = -1;  // the drag's item left the store: it is never to be written again
    if (own_ >= 0) wrong = checkOwn();
    if (!wrong.empty()) return wrong;
    // Between sweeps, look where a stray write would land: at the top of the
    // store. A sweep looks at every record the run has used, and two more.
    int lo = sweep ? 0 : std::min(itemCt, itemCtBefore_) - 2;
    int hi = sweep ? highest_ + 1 : std::max(itemCt, itemCtBefore_) + 1;
    for (int i = lo; i <= hi; i++) {
        wrong = checkRecord(i);
        if (!wrong.empty()) return wrong;
    }
    // Only the drag's own record may change, so only it can have become malformed.
    for (int i : {own_, itemCt - 1}) {
        if (i < 0) continue;
        const Item& it = items[i];
        if (it.type < 1 || it.type > 6) return "item " + std::to_string(i) + " has kind " + std::to_string(it.type);
        if (it.lastIdx < 2 || it.lastIdx > LASTIDXMAX || it.lastIdx % 2)
            return "item " + std::to_string(i) + " has lastIdx " + std::to_string(it.lastIdx);
    }
    keep(own_);
    if (!dragging) own_ = -1;
    return "";
}

// ---- sources of events

int EventSource::anyCoordinate() {
    switch (pick(0, 9)) {
        case 0:
            return pick(-5000, 5000);
        case 1:
            return pick(-2, 2);
        case 2:
            return pick(90, 97);
        default:
            return pick(0, 1100);
    }
}

// The stream runs in epochs: long calm stretches that build up the store and
// its items, with neither Clear nor Undo nor a window too small for a canvas,
// and shorter ones where anything goes.
Event EventSource::next() {
    bool calm = count_++ % 50000 < 45000;
    Event e;
    if (!pending_.empty()) {
        e = pending_.back();
        pending_.pop_back();
    } else {
        e = dragLeft_ > 0 ? inDrag(calm) : outside(calm);
    }
    if (e.kind == Event::Reshape) w_ = e.a, h_ = e.b;
    return e;
}

Event EventSource::inDrag(bool calm) {
    if (--dragLeft_ == 0) return {Event::Mouse, GLUT_LEFT_BUTTON, GLUT_UP, anyCoordinate(), anyCoordinate()};
    int r = pick(0, 999);
    if (r < 900) return {Event::Motion, pick(80, 820), pick(-20, 660)};
    if (r < 970) return {Event::Key, 'c'};
    if (r < 975) return {Event::Menu, pick(0, 9) == 0 ? pick(1, 6) : tool_};
    if (r < 985) return {Event::Panel, pick(0, 93), panelDepth(calm)};
    if (r < 990) return {Event::Mouse, pick(0, 6), pick(0, 1), anyCoordinate(), pick(92, 700)};
    if (calm) return {Event::Motion, pick(94, 799), pick(0, 639)};
    if (r < 993) return {Event::Mouse, GLUT_MIDDLE_BUTTON, GLUT_DOWN, pick(0, 93), pick(0, 91)};  // Clear, Undo
    if (r < 995) return {Event::Menu, 14};
    if (r < 998) return {Event::Reshape, pick(0, 200), pick(0, 700)};
    return {Event::Reshape, 800, 640};
}

Event EventSource::outside(bool calm) {
    int r = pick(0, 999);
    if (r < 150) {  // a drag, short or long enough to fill an item
        bool longDrag = pick(0, 29) == 0;
        dragLeft_ = longDrag ? pick(560, 1100) : pick(0, 12);
        // Inside the window, which the source follows through its own reshapes.
        Event press{Event::Mouse, GLUT_LEFT_BUTTON, GLUT_DOWN, pick(94, std::max(94, std::min(799, w_ - 1))),
                    pick(0, std::max(0, std::min(639, h_ - 1)))};
        if (!longDrag) return press;
        pending_.push_back(press);
        tool_ = pick(5, 6);
        return {Event::Menu, tool_};
    }
    if (r < 450) {
        Event e{Event::Mouse, pick(0, 6), pick(0, 1), anyCoordinate(), anyCoordinate()};
        if (calm && e.c < PANELWIDTH && e.d < 92) e.d = pick(92, 700);
        return e;
    }
    if (r < 600) return {Event::Motion, anyCoordinate(), anyCoordinate()};
    if (r < 750) return {Event::Key, pick(0, 255)};
    if (r < 850) return {Event::Panel, pick(-3, 96), panelDepth(calm)};
    if (r < 940) {
        const int values[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 100, -100000};
        int value = values[pick(0, sizeof values / sizeof values[0] - 1)];
        return {Event::Menu, calm && value == 14 ? 13 : value};
    }
    if (r < 995) {
        const int sizes[] = {0, 1, 93, 94, 95, 96, 400, 800, 5000, 100000};
        int w = sizes[calm ? pick(4, 9) : pick(0, 9)], h = sizes[calm ? pick(6, 9) : pick(0, 9)];
        return {Event::Reshape, w, h};
    }
    return {Event::Reshape, 800, 640};
}

static Event decodeOne(const uint8_t* p) {
    auto coordinate = [](uint8_t lo, uint8_t hi) { return static_cast<int16_t>(lo | hi << 8) % 1200; };
    switch (p[0] % 8) {
        case Event::Mouse:
            return {Event::Mouse, p[1] % 7, (p[1] >> 3) & 1, coordinate(p[2], p[3] & 0x0f),
                    coordinate(p[4], p[3] >> 4)};
        case Event::Motion:
            return {Event::Motion, coordinate(p[1], p[2]), coordinate(p[3], p[4])};
        case Event::Key:
            return {Event::Key, p[1]};
        case Event::Menu:
            return {Event::Menu, static_cast<int8_t>(p[1]) % 20};
        case Event::Reshape:
            return {Event::Reshape, coordinate(p[1], p[2]) & 0x7ff, coordinate(p[3], p[4]) & 0x7ff};
        case Event::Panel:
            return {Event::Panel, p[1] % 100 - 3, coordinate(p[2], p[3]) % 600};
        default:
            return {Event::Frame};
    }
}

std::vector<Event> decodeEvents(const uint8_t* data, size_t size) {
    constexpr size_t MAXEVENTS = 200000;
    constexpr int MAXFRAMES = 8;  // a frame of a full store takes a while under the sanitizers
    std::vector<Event> events;
    int frames = 0;
    for (size_t i = 0; i + 5 <= size && events.size() < MAXEVENTS; i += 5) {
        const uint8_t* p = data + i;
        if (p[0] % 8 == 7) {  // repeat the last 1..4 events up to 1100 times: a thousand clicks, a long drag
            size_t last = std::min<size_t>(events.size(), 1 + p[1] % 4);
            int times = 1 + (p[2] | p[3] << 8) % 1100;
            std::vector<Event> tail(events.end() - last, events.end());
            for (int k = 0; k < times && events.size() < MAXEVENTS; k++)
                for (const Event& e : tail)
                    if (e.kind != Event::Frame) events.push_back(e);
            continue;
        }
        Event e = decodeOne(p);
        if (e.kind == Event::Frame && ++frames > MAXFRAMES) continue;
        events.push_back(e);
    }
    return events;
}

Outcome runEvents(const std::vector<Event>& events, long sweepEvery, long renderEvery) {
    Outcome out;
    resetProgram();
    StoreWatch& watch = StoreWatch::instance();
    watch.startRun();
    for (size_t i = 0; i < events.size() && out.failedAt < 0; i++) {
        watch.before();
        apply(events[i]);
        out.why = watch.check(events[i], sweepEvery == 1 || i % sweepEvery == 0 || i + 1 == events.size());
        if (!out.why.empty()) out.failedAt = static_cast<long>(i);
        out.sawFullStore = out.sawFullStore || itemCt == MAXITEMS;
        out.sawFullItem = out.sawFullItem || (itemCt > 0 && items[itemCt - 1].lastIdx == LASTIDXMAX);
        if (renderEvery && i % renderEvery == 0) renderFrame();  // the renderer reads every stored point
    }
    resetProgram();
    return out;
}

static void toDevNull(int fd) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, fd);
    close(null);
}

Outcome runInChild(const std::vector<Event>& events, long sweepEvery, bool showErrors) {
    fflush(stdout);
    fflush(stderr);
    int fds[2];
    if (pipe(fds) != 0) return {0, "no pipe to a child"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        toDevNull(1);
        if (!showErrors) toDevNull(2);
        Outcome out = runEvents(events, sweepEvery, 0);
        std::string report = std::to_string(out.failedAt) + " " + std::to_string(out.sawFullStore) + " " +
                             std::to_string(out.sawFullItem) + " " + out.why;
        if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
        _exit(out.failedAt >= 0 ? 1 : 0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome out;
    std::istringstream in(report);
    in >> out.failedAt >> out.sawFullStore >> out.sawFullItem;
    std::getline(in >> std::ws, out.why);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
    if (report.empty()) {  // it died before it could say: a sanitizer, or a signal
        out.failedAt = static_cast<long>(events.size()) - 1;
        out.why = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                      : "ended with status " + std::to_string(WEXITSTATUS(status)) +
                                            " (the sanitizer's report is above)";
    }
    return out;
}

// The last event of a run always sweeps the whole store, so a prefix fails
// exactly when its last event finds a fault, wherever in the store it is.
static bool fails(const std::vector<Event>& events) { return runInChild(events, 4096, false).failedAt >= 0; }

std::vector<Event> shrink(const std::vector<Event>& failing, int seconds, bool* finished) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto timeLeft = [&] { return std::chrono::steady_clock::now() < deadline; };
    // The shortest failing prefix: a fault, once it happened, stays.
    size_t lo = 1, hi = failing.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (fails({failing.begin(), failing.begin() + mid}))
            hi = mid;
        else
            lo = mid + 1;
    }
    std::vector<Event> shortest(failing.begin(), failing.begin() + hi);
    for (size_t chunk = shortest.size() / 2; chunk >= 1 && timeLeft();) {
        bool removed = false;
        for (size_t start = 0; start < shortest.size() && timeLeft();) {
            std::vector<Event> trial(shortest.begin(), shortest.begin() + start);
            trial.insert(trial.end(), shortest.begin() + std::min(shortest.size(), start + chunk), shortest.end());
            if (!trial.empty() && fails(trial)) {
                shortest = trial;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) chunk /= 2;
    }
    *finished = timeLeft();
    return shortest;
}
