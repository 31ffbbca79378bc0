#include "imaging/plane_utils.h"
