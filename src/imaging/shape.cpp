#include "imaging/shape.h"
