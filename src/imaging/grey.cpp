#include "imaging/grey.h"
