// SPDX-License-Identifier: MIT
#include "rgb.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

// Turns pixel comparisons into text that a failing test can print, and finds places on disk for
// pictures and temporary files. notAll and differences each hand a check of one pixel to
// mismatches, which walks the rectangle and counts, so their reports read alike and an empty
// string means agreement throughout.
std::string describe(const Rgb& c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

std::string mismatches(int x0, int y0, int x1, int y1, const std::function<std::string(int, int)>& wrong) {
    int n = 0;
    std::string first;
    // Both ends belong to the rectangle, so x0 == x1 is one column, and a reversed range visits
    // nothing and gives "".
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            std::string w = wrong(x, y);
            if (w.empty()) continue;
            if (n++ == 0) first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") " + w;
        }
    return n ? std::to_string(n) + " pixels differ; the first " + first : "";
}

static Rgb pixelOf(const std::vector<uint8_t>& rgb, int w, int x, int y) {
    // Three bytes a pixel: with w = 700, pixel (1, 2) starts at byte 4203. The caller keeps the
    // rectangle inside the picture.
    size_t i = (static_cast<size_t>(y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::string notAll(const std::vector<uint8_t>& rgb, int w, Rgb expected, int x0, int y0, int x1, int y1) {
    return mismatches(x0, y0, x1, y1, [&](int x, int y) {
        Rgb c = pixelOf(rgb, w, x, y);
        return c == expected ? "" : "is " + describe(c) + ", expected " + describe(expected);
    });
}

std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0, int y0, int x1,
                        int y1) {
    return mismatches(x0, y0, x1, y1, [&](int x, int y) {
        Rgb ca = pixelOf(a, w, x, y), cb = pixelOf(b, w, x, y);
        return ca == cb ? "" : "is " + describe(ca) + " against " + describe(cb);
    });
}

bool savePicture(const std::string& pngPath, int w, int h, const std::vector<uint8_t>& rgbTopDown) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // The stride is positive because the first row in memory is the top one.
    if (png_image_write_to_file(&image, pngPath.c_str(), 0, rgbTopDown.data(), w * 3, nullptr)) return true;
    fprintf(stderr, "could not save %s: %s\n", pngPath.c_str(), image.message);
    return false;
}

std::string tempTemplate(const std::string& name) {
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-XXXXXX";
}

std::string picturePath(const std::string& name) {
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer with one byte held back supplies it. If it
    // fails, "./x" leads to the current folder.
    std::string dir = readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? self : "./x";
    dir = dir.substr(0, dir.rfind('/')) + "/pictures";
    // Fails harmlessly when an earlier picture has already made the folder.
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}
