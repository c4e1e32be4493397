// SPDX-License-Identifier: MIT
#include "rgb.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

std::string describe(const Rgb& c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

bool savePicture(const std::string& pngPath, int w, int h, const std::vector<uint8_t>& rgbTopDown) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, pngPath.c_str(), 0, rgbTopDown.data(), w * 3, nullptr)) return true;
    fprintf(stderr, "could not save %s: %s\n", pngPath.c_str(), image.message);
    return false;
}

std::string picturePath(const std::string& name) {
    char self[4096] = {};
    std::string dir = readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? self : "./x";
    dir = dir.substr(0, dir.rfind('/')) + "/pictures";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}
