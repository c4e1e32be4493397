#include "rgb.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string describe(const Rgb& c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

void savePicture(const std::string& pngPath, int w, int h, const std::vector<uint8_t>& rgbTopDown) {
    std::string ppm = pngPath + ".ppm";
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgbTopDown.data()), static_cast<std::streamsize>(w) * h * 3);
    out.close();
    std::string cmd = "convert " + ppm + " " + pngPath + " 2>/dev/null && rm -f " + ppm;
    if (system(cmd.c_str()) != 0) fprintf(stderr, "kept %s\n", ppm.c_str());
}
