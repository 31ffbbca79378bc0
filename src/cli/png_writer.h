// Writes an RGB raster as an 8-bit PNG file through libpng.
#pragma once

#include <string>

#include "cli/rgb_image.h"

// An empty string when written; otherwise why it could not be, for a
// one-line message. A file left half written is removed.
std::string WritePng(const std::string& path, const RgbImage& image);
