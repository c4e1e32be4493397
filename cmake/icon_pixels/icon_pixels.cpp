// SPDX-License-Identifier: MIT
// Build tool: turns the icon's PNGs into a C++ array in the form of the
// _NET_WM_ICON property, each image its width, its height, then its pixels
// as 0xAARRGGBB, row by row from the top, one unsigned long each.
// Usage: icon_pixels OUTPUT.h PNG...
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: icon_pixels OUTPUT.h PNG...\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out, "// Made by icon_pixels from the icon's PNGs; not to be edited.\n");
    fprintf(out, "static const unsigned long iconPixels[] = {\n");
    for (int i = 2; i < argc; i++) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        std::vector<png_byte> argb;
        bool read = png_image_begin_read_from_file(&image, argv[i]);
        if (read) {
            image.format = PNG_FORMAT_ARGB;
            argb.resize(PNG_IMAGE_SIZE(image));
            read = png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr);
        }
        if (!read) {
            fprintf(stderr, "icon_pixels: %s: %s\n", argv[i], image.message);
            fclose(out);
            remove(argv[1]);
            return 1;
        }
        fprintf(out, "    %u, %u,\n", image.width, image.height);
        for (size_t p = 0; p < argb.size(); p += 4)
            fprintf(out, "    0x%02x%02x%02x%02xul,\n", argb[p], argb[p + 1], argb[p + 2], argb[p + 3]);
    }
    fprintf(out, "};\n");
    return fclose(out) == 0 ? 0 : 1;
}
