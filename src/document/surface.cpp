#include "document/surface.h"
