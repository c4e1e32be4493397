// SPDX-License-Identifier: MIT
// The same scenes, driven the same way through the X server, drawn by the
// program of one architecture and by that of another, and their windows
// compared pixel for pixel (scripts/debian-port.sh).
//
//   scenes DIR            draws every scene with the program that
//                         KOPELIN_BINARY names (under KOPELIN_LAUNCHER) and
//                         saves each window, once its picture stays the same,
//                         as DIR/NN.png
//   scenes --compare REFERENCE DIR
//                         prints a table of what differs, scene by scene;
//                         fails on any difference where the GL fixes the
//                         pixels, and in a scene of smoothed wide lines on a
//                         pixel away from an edge or more than EDGELIMIT
//
// Without smoothing the GL fixes which pixels a primitive covers; with
// GL_LINE_SMOOTH it leaves a wide line's edge coverage to the
// implementation, and Mesa's llvmpipe on ARM covers a pixel more at some
// corners than on amd64.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "user.h"

namespace {

const int EDGELIMIT = 16;  // pixels of a scene of smoothed wide lines that may differ, all on edges

struct Scene {
    const char* what;
    bool smoothedWide;  // smoothed lines wider than a pixel: their edges are the implementation's
    bool (*draw)(XSession& app);
};

bool line(XSession& app, At from, At to) {
    app.drag(from.x, from.y, to.x, to.y);
    return true;
}

bool shape(XSession& app, int kind, bool filled) {
    chooseStyle(app, kind, 3, 2, 0, filled);
    app.drag(250, 150, 520, 380);
    chooseStyle(app, kind, 11, 1, 0, filled);
    app.drag(600, 420, 420, 560);  // drawn from its far corner
    return true;
}

bool widths(XSession& app) {
    for (int w = 1; w <= 9; w++) {
        chooseStyle(app, 2, w, w, 0, false);
        line(app, {150, 40 + 55 * w}, {700, 20 + 62 * w});
    }
    return true;
}

bool patterns(XSession& app) {
    for (int p = 0; p <= 8; p++) {
        chooseStyle(app, 2, 1 + p, 1, p, false);
        line(app, {150, 60 + 55 * p}, {700, 40 + 60 * p});
    }
    return true;
}

bool pointLine(XSession& app, int width, int pattern) {
    chooseStyle(app, 6, 12, width, pattern, false);
    std::vector<At> zigzag = {{160, 500}};
    for (int i = 0; i <= 50; i++) zigzag.push_back({160 + 11 * i, 500 - (i % 10 < 5 ? i % 5 : 5 - i % 5) * 60 - i});
    drawThrough(app, zigzag);
    return true;
}

const std::vector<Scene> SCENES = {
    {"the first frame", false, [](XSession&) { return true; }},
    {"Points of widths 1 to 9", false,
     [](XSession& app) {
         for (int w = 1; w <= 9; w++) {
             chooseStyle(app, 1, w, w, 0, false);
             app.click(1, 140 + 60 * w, 300 + 7 * w);
         }
         return true;
     }},
    {"a Line", false,
     [](XSession& app) {
         chooseStyle(app, 2, 1, 1, 0, false);
         return line(app, {150, 120}, {710, 530});
     }},
    {"outlined Circles", false, [](XSession& app) { return shape(app, 3, false); }},
    {"filled Circles", false, [](XSession& app) { return shape(app, 3, true); }},
    {"outlined Squares", false, [](XSession& app) { return shape(app, 4, false); }},
    {"filled Squares", false, [](XSession& app) { return shape(app, 4, true); }},
    {"a Polygon, vertex by vertex", false,
     [](XSession& app) {
         chooseStyle(app, 5, 9, 1, 0, false);
         drawThrough(app, {{200, 560}, {260, 180}, {420, 470}, {560, 130}, {700, 560}}, true);
         return true;
     }},
    {"a freehand Point Line", false, [](XSession& app) { return pointLine(app, 1, 0); }},
    {"Lines of widths 1 to 9", true, widths},
    {"Lines in patterns 0 to 8", false, patterns},
    {"Lines of widths 1 to 9, smoothing off", false,
     [](XSession& app) { return chooseFromMenu(app, SMOOTH, 1) && widths(app); }},
    {"Lines of widths 1 to 9, smoothing off and on again", true,
     [](XSession& app) { return widths(app) && chooseFromMenu(app, SMOOTH, 1) && chooseFromMenu(app, SMOOTH, 0); }},
    {"a Point Line of width 7, pattern 2", true, [](XSession& app) { return pointLine(app, 7, 2); }},
    {"a Point Line of width 7, pattern 2, in short segments", true,
     [](XSession& app) {
         chooseStyle(app, 6, 12, 7, 2, false);
         std::vector<At> spiral;
         for (int i = 0; i <= 120; i++)
             spiral.push_back({450 + static_cast<int>((40 + i) * std::cos(i / 6.0)),
                               330 + static_cast<int>((40 + i) * std::sin(i / 6.0))});
         drawThrough(app, spiral);
         return true;
     }},
    {"a Point Line of width 7, pattern 2, smoothing off", false,
     [](XSession& app) { return chooseFromMenu(app, SMOOTH, 1) && pointLine(app, 7, 2); }},
    {"stress: every kind and style at once", true,
     [](XSession& app) {
         chooseStyle(app, 4, 13, 1, 0, true);
         app.drag(480, 330, 760, 600);
         chooseStyle(app, 3, 3, 3, 0, false);
         app.drag(270, 160, 380, 230);
         chooseStyle(app, 4, 11, 5, 3, false);
         app.drag(130, 320, 400, 580);
         chooseStyle(app, 2, 10, 2, 5, false);
         app.drag(130, 110, 760, 140);
         chooseStyle(app, 5, 9, 3, 0, false);
         drawThrough(app, {{520, 560}, {560, 380}, {620, 520}, {690, 360}, {740, 560}}, true);
         pointLine(app, 4, 1);
         for (int i = 0; i < 6; i++) {
             chooseStyle(app, 1, 1 + i, 9, 0, false);
             app.click(1, 450 + 30 * i, 270);
         }
         return true;
     }},
    {"stress: 48 overlapping fills, some under the panel and beyond the window", false,
     [](XSession& app) {
         for (int i = 0; i < 48; i++) {
             chooseStyle(app, 3 + i % 2, 1 + i % 17, 1, 0, i % 3 != 0);
             app.drag(60 + 37 * (i % 8) - 100 * (i % 5 == 0), 40 + 90 * (i / 8), 250 + 41 * (i % 8),
                      150 + 95 * (i / 8) + 200 * (i % 7 == 0));
         }
         return true;
     }},
};

std::string picturePath(const std::string& dir, size_t scene) {
    std::string number = std::to_string(scene + 1);
    return dir + (number.size() < 2 ? "/0" : "/") + number + ".png";
}

// The window's picture once it has stayed the same for 200 ms times
// KOPELIN_PATIENCE, a few frames of the program at its slowest; empty
// where it never did.
std::vector<uint8_t> stillPicture(XSession& app) {
    std::vector<uint8_t> last = app.pixels();
    for (int still = 0, waited = 0; waited < 20000 * patience(); waited += 100) {
        app.settle(100);
        std::vector<uint8_t> now = app.pixels();
        still = now == last ? still + 100 : 0;
        last = std::move(now);
        if (still >= 200 * patience()) return last;
    }
    return {};
}

int draw(const std::string& dir) {
    int failed = 0;
    for (size_t i = 0; i < SCENES.size(); i++) {
        XSession app;
        if (!app.hasWindow()) {
            fprintf(stderr, "scene %zu, %s: the program's window did not appear\n", i + 1, SCENES[i].what);
            return 1;
        }
        const bool drawn = SCENES[i].draw(app);
        const std::vector<uint8_t> picture = stillPicture(app);
        int x, y, w, h;
        app.geometry(&x, &y, &w, &h);
        const char* wrong = !drawn            ? "not drawn as the scene says"
                            : picture.empty() ? "the picture never stayed the same"
                            : !savePicture(picturePath(dir, i), w, h, picture) ? "the picture could not be saved"
                                                                              : nullptr;
        if (wrong) {
            fprintf(stderr, "scene %zu, %s: %s\n", i + 1, SCENES[i].what, wrong);
            failed = 1;
        }
        app.type("q");
        if (app.waitExit() != 0) {
            fprintf(stderr, "scene %zu, %s: the program did not end on q with status 0\n", i + 1, SCENES[i].what);
            failed = 1;
        }
    }
    return failed;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * w + x)];
        return {p[0], p[1], p[2]};
    }
};

Picture load(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.w = static_cast<int>(image.width), picture.h = static_cast<int>(image.height);
    return picture;
}

// On an edge: the pixel's neighbours in the reference picture are not all its colour.
bool onEdge(const Picture& p, int x, int y) {
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
            if (x + i >= 0 && y + j >= 0 && x + i < p.w && y + j < p.h && p.at(x + i, y + j) != p.at(x, y))
                return true;
    return false;
}

int compare(const std::string& referenceDir, const std::string& dir) {
    int failed = 0, width = 0;
    for (size_t i = 0; i < SCENES.size(); i++)
        width = std::max(width, int((std::to_string(i + 1) + " " + SCENES[i].what).size()));
    printf("%-*s %8s %6s %8s  %s\n", width, "scene", "differ", "edges", "allowed", "");
    for (size_t i = 0; i < SCENES.size(); i++) {
        const Picture ref = load(picturePath(referenceDir, i)), seen = load(picturePath(dir, i));
        const std::string name = std::to_string(i + 1) + " " + SCENES[i].what;
        const int allowed = SCENES[i].smoothedWide ? EDGELIMIT : 0;
        if (ref.rgb.empty() || seen.rgb.empty() || ref.w != seen.w || ref.h != seen.h) {
            printf("%-*s %8s %6s %8d  FAILS: %s\n", width, name.c_str(), "-", "-", allowed,
                   ref.rgb.empty() || seen.rgb.empty() ? "a picture is missing" : "the windows' sizes differ");
            failed = 1;
            continue;
        }
        // The pixel a failure names is the first that fails it: off an edge
        // where there is one, for edge pixels are allowed in some scenes.
        int differ = 0, edges = 0, firstX = -1, firstY = -1, offX = -1, offY = -1;
        for (int y = 0; y < ref.h; y++)
            for (int x = 0; x < ref.w; x++)
                if (ref.at(x, y) != seen.at(x, y)) {
                    if (differ++ == 0) firstX = x, firstY = y;
                    if (onEdge(ref, x, y))
                        edges++;
                    else if (offX < 0)
                        offX = x, offY = y;
                }
        if (offX >= 0) firstX = offX, firstY = offY;
        std::string verdict = "same";
        if (differ > 0 && (differ != edges || differ > allowed)) {
            verdict = "FAILS: first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + "), " +
                      describe(seen.at(firstX, firstY)) + " where the reference shows " +
                      describe(ref.at(firstX, firstY));
            failed = 1;
        } else if (differ > 0) {
            verdict = "within the edge pixels allowed";
        }
        printf("%-*s %8d %6d %8d  %s\n", width, name.c_str(), differ, edges, allowed, verdict.c_str());
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') return draw(argv[1]);
    if (argc == 4 && strcmp(argv[1], "--compare") == 0) return compare(argv[2], argv[3]);
    fprintf(stderr, "usage: scenes DIR | scenes --compare REFERENCE DIR\n");
    return 2;
}
