// SPDX-License-Identifier: MIT
#include "harness.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "kopelin.h"

// Drives the program's window from inside the test process: openTestWindow puts a counting
// callback in front of display(), and the event loop is turned by hand, so that a test can tell
// how many frames an action cost. The drawing lives in the program's own globals, which
// resetDrawing puts back and addItem fills; renderFrame draws from them into the back buffer and
// readFrame copies that out. openTestWindow has to come first, since the event loop and the GL
// calls need its window and context.
static int framesDrawn = 0;

// A GL error raised while a frame was drawn fails the test that drew it.
static void expectNoGlError(const char* when) {
    // One call may leave further error flags standing, so it asks until none is left; otherwise a
    // later frame would be blamed for them.
    for (GLenum error; (error = glGetError()) != GL_NO_ERROR;)
        ADD_FAILURE() << "the GL raised error 0x" << std::hex << error << " " << when;
}

static void countingDisplay() {
    framesDrawn++;
    display();
    expectNoGlError("while the event loop drew a frame");
}

int pumpEvents() {
    int before = framesDrawn;
    glutMainLoopEvent();
    return framesDrawn - before;
}

int framesAfter(const std::function<void()>& action) {
    // Draws whatever frame is already pending, so that it is not counted as the action's.
    pumpEvents();
    int before = framesDrawn;
    action();
    // One pass is enough: freeglut keeps a single redisplay mark per window, so several requests
    // made by the action end in one frame.
    glutMainLoopEvent();
    return framesDrawn - before;
}

// Lets the X server's events arrive until `done`; gives up after a few
// seconds, saying what it waited for.
static bool waitFor(const std::string& what, const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); i++) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks once more, since the last pass of the loop may have met the condition after its last
    // check. `done` can thus run again after it was true and must not change anything.
    if (done()) return true;
    fprintf(stderr, "gave up after 2 s of waiting for %s\n", what.c_str());
    return false;
}

void openTestWindow(int* argc, char** argv) {
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "These tests need an X server: run them through ctest, which starts one\n");
        exit(2);
    }
    startKopelin(argc, argv);
    // GLUT attaches a callback to the current window and keeps one display callback for it, so
    // this must follow startKopelin to take the place of the one set there.
    glutDisplayFunc(countingDisplay);
    glutPostRedisplay();  // start-up has drawn the first frame already
    if (!waitFor("the test window's first reshape and frame", [] { return width > 0 && framesDrawn > 0; })) exit(1);
    printf("\n");
}

void resizeWindow(int w, int h) {
    if (width == w && height == h) return;
    glutReshapeWindow(w, h);
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (!waitFor("the window to become " + size, [&] { return width == w && height == h; }))
        ADD_FAILURE() << "the window did not become " << size << "; the program saw " << width << " x " << height;
    // The size can match before the events that follow a reshape have arrived; these passes take
    // them in here rather than in the test's own count.
    for (int i = 0; i < 5; i++) pumpEvents();
    fflush(stdout);
    printf("\n");
}

void resetDrawing() {
    resizeWindow(800, 640);
    itemCt = 0;  // first, so that ending a drag below removes nothing
    gCurrentObject = 2;
    gCurrentColor = 1;
    gLineWidth = 1;
    gLineStripe = 0;
    gFilled = false;
    gOutlineSmooth = true;
    if (dragging) handleFinishDraw(0, 0);
    // Ends at the first pass that draws nothing, so no frame owed to the reset is counted later. A
    // display callback that always asked for another frame would keep it going for ever.
    while (pumpEvents() > 0) {
    }
}

Frame renderFrame(bool withPanel, const std::function<void()>& extra) {
    if (withPanel) {
        drawFrame();
    } else {
        glViewport(0, 0, width, height);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The canvas fills the window right of the panel, the same mapping that canvasX and
        // canvasY compute.
        glViewport(PANELWIDTH, 0, width - PANELWIDTH, height);
        initTransformation(0, 1, 0, 1);
        drawItems();
    }
    if (extra) extra();
    return readFrame();
}

Frame readFrame() {
    glFinish();
    expectNoGlError("while the frame was drawn");
    Frame f;
    f.w = glutGet(GLUT_WINDOW_WIDTH);
    f.h = glutGet(GLUT_WINDOW_HEIGHT);
    f.rgb.resize(static_cast<size_t>(f.w) * f.h * 3);
    glReadBuffer(GL_BACK);
    // With GL's default alignment of 4, a window 701 pixels wide would have its rows of 2103 bytes
    // padded to 2104, and the read would run past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.w, f.h, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    return f;
}

Rgb Frame::atPanel(int x, int y) const {
    // No real pixel has this colour, so a check outside the frame fails instead of reading beyond
    // the data.
    if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Rgb Frame::at(int x, int y) const { return atPanel(x, h - 1 - y); }

bool Frame::savePng(const std::string& path) const {
    std::vector<uint8_t> topDown;
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = h - 1; y >= 0; y--) topDown.insert(topDown.end(), rgb.begin() + y * row, rgb.begin() + (y + 1) * row);
    return savePicture(path, w, h, topDown);
}

std::string notAll(const Frame& f, Rgb expected, int x0, int y0, int x1, int y1) {
    return mismatches(x0, y0, x1, y1, [&](int x, int y) {
        Rgb c = f.at(x, y);
        return c == expected ? "" : "is " + describe(c) + ", expected " + describe(expected);
    });
}

std::string differences(const Frame& a, const Frame& b, int x0, int y0, int x1, int y1) {
    return mismatches(x0, y0, x1, y1, [&](int x, int y) {
        Rgb ca = a.at(x, y), cb = b.at(x, y);
        return ca == cb ? "" : "is " + describe(ca) + " against " + describe(cb);
    });
}

std::string captureStdout(const std::function<void()>& action) {
    // Text still buffered from before would otherwise land in the captured file.
    fflush(stdout);
    std::string path = tempTemplate("kopelin-stdout");
    int fd = mkstemp(path.data());
    int saved = dup(1);
    dup2(fd, 1);
    action();
    // Must come before descriptor 1 is put back, or the action's buffered text would go to the
    // real output.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(fd);
    unlink(path.c_str());
    return text;
}

double canvasX(int x) { return (x - PANELWIDTH + 0.5) / (width - PANELWIDTH); }
// Window rows count down and canvas y counts up: in a window 640 high, row 0 gives 639.5 / 640.
double canvasY(int y) { return (height - y - 0.5) / height; }

Item& addItem(int type, const std::vector<int>& pixels, int color, int lineWidth, int stripe, bool filled) {
    // The caller leaves a free slot in the store and gives complete pairs that fit in coords.
    // Positions follow the window's size at this moment, so any resize comes first.
    Item& it = items[itemCt++];
    it.type = type;
    it.color = color;
    it.lineWidth = lineWidth;
    it.stripe = stripe;
    it.filled = filled;
    // The index of the last point's x: two points make four numbers and give 2.
    it.lastIdx = static_cast<int>(pixels.size()) - 2;
    for (size_t i = 0; i < pixels.size(); i += 2) {
        it.coords[i] = canvasX(pixels[i]);
        it.coords[i + 1] = canvasY(pixels[i + 1]);
    }
    return it;
}

std::string itemDifference(const Item& a, const Item& b) {
    auto field = [](const char* name, double x, double y) {
        std::ostringstream s;
        s << name << ": " << x << " against " << y;
        return s.str();
    };
    if (a.type != b.type) return field("type", a.type, b.type);
    if (a.lineWidth != b.lineWidth) return field("lineWidth", a.lineWidth, b.lineWidth);
    if (a.color != b.color) return field("color", a.color, b.color);
    if (a.filled != b.filled) return field("filled", a.filled, b.filled);
    if (a.lastIdx != b.lastIdx) return field("lastIdx", a.lastIdx, b.lastIdx);
    if (a.stripe != b.stripe) return field("stripe", a.stripe, b.stripe);
    // Compares bytes over the whole array, so leftovers beyond lastIdx count as a difference, and
    // so do 0.0 and -0.0.
    if (memcmp(a.coords, b.coords, sizeof a.coords) == 0) return "";  // the array has no padding
    for (int i = 0; i < MAXCOORDS; i++)
        if (memcmp(&a.coords[i], &b.coords[i], sizeof a.coords[i]) != 0)
            return field(("coords[" + std::to_string(i) + "]").c_str(), a.coords[i], b.coords[i]);
    return "";
}

void fillStore(int n) {
    itemCt = 0;
    // Item 0 lies on row 100 and item 53 on row 630; in a window 640 high, further ones fall below
    // its edge.
    for (int i = 0; i < n; i++) addItem(2, {200, 100 + 10 * i, 300, 100 + 10 * i});
}
