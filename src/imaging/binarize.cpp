#include "imaging/binarize.h"
