// Internal to the imaging library: which form of the hot loops runs. Besides
// the plain C++ loops (vectorized by the compiler, see vector_clones.h) some
// operations have forms written with AVX2 intrinsics. They are picked once,
// from what the processor reports; the tests switch back to the plain loops
// so that both forms are checked on any machine. Every form gives the same
// bytes.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSILO_HAS_AVX2_FORMS 1
// Marks a function written with AVX2 intrinsics; it may only run once
// ActiveVectorPath() says so.
#define TESSILO_AVX2 __attribute__((target("avx2")))
#else
#define TESSILO_HAS_AVX2_FORMS 0
#define TESSILO_AVX2
#endif

enum class VectorPath { kPlain, kAvx2 };

// The path in use: kAvx2 where the processor runs it, unless set otherwise.
VectorPath ActiveVectorPath();
// The best path this processor and this build offer.
VectorPath BestVectorPath();
// Used by the tests; a path above BestVectorPath() falls back to it.
void SetVectorPath(VectorPath path);

inline bool UseAvx2Forms() {
#if TESSILO_HAS_AVX2_FORMS
    return ActiveVectorPath() == VectorPath::kAvx2;
#else
    return false;
#endif
}
