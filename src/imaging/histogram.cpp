#include "imaging/histogram.h"
