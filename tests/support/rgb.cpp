#include "rgb.h"

#include <sstream>

std::string describe(const Rgb& c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}
