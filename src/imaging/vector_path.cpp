#include "imaging/vector_path.h"

namespace {

VectorPath Detect() {
#if TESSILO_HAS_AVX2_FORMS
    // May run before the runtime's own start-up code has looked at the processor.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return VectorPath::kAvx2;
#endif
    return VectorPath::kPlain;
}

VectorPath& ActivePath() {
    static VectorPath path = Detect();
    return path;
}

}  // namespace

VectorPath ActiveVectorPath() { return ActivePath(); }

VectorPath BestVectorPath() { return Detect(); }

void SetVectorPath(VectorPath path) {
    ActivePath() = path == VectorPath::kAvx2 ? BestVectorPath() : VectorPath::kPlain;
}
