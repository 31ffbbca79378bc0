#include "document/tessilo_doc.h"
