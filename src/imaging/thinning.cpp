#include "imaging/thinning.h"
