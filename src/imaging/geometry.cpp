#include "imaging/geometry.h"
