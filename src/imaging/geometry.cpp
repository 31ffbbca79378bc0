#include "imaging/geometry.h"

// Zero geometry and no grey plane until the first load: every operation
// refuses until then.
ImageGeometry g_geometry;
std::uint8_t* g_pGrey = nullptr;
std::int32_t g_imageLoaded = 0;
