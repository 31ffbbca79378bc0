#include "imaging/geometry.h"

ImageGeometry g_geometry;
std::uint8_t* g_pGrey = nullptr;
std::int32_t g_imageLoaded = 0;
