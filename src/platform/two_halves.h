// The one place where a pass over a plane uses a second thread. The
// whole-plane passes whose rows depend only on a few rows around them (the
// grey conversions, the histogram, the binarizations, a thinning sweep,
// shrink, expand and noise removal, the surface paints) run over the upper
// and the lower half of the rows at once on a large plane, the lower half on a second thread that
// the first such pass starts and later ones reuse, and return when both are done. Each half writes
// only rows of its own and reads none the other writes, so the result is the same bytes as one
// pass. Small planes, a single processor or a system that will not start a thread take both halves
// on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Planes of fewer pixels stay on one thread: handing half over costs tens
// of microseconds.
inline constexpr std::size_t kTwoHalvesPixels = std::size_t{1} << 20;

// Calls call(context, 0) on the calling thread and call(context, 1) on the
// second thread, at once, and returns when both have returned; an exception
// from either reaches the caller then. Without a second thread to be had
// (none could be started, or another caller has it), both on the caller.
void RunOnTwoThreads(void (*call)(void*, std::int32_t), void* context);

// RunOnTwoThreads for a callable: parts(0) on the calling thread, parts(1)
// on the second.
template <class Parts>
void RunPartsOnTwoThreads(Parts& parts) {
    RunOnTwoThreads([](void* context, std::int32_t part) { (*static_cast<Parts*>(context))(part); },
                    &parts);
}

// Calls pass(half, firstRow, endRow) for half 0 (rows 0..height/2-1) and
// half 1 (the rest), at once where it pays.
template <class Pass>
void ForTwoHalves(std::int32_t width, std::int32_t height, Pass pass) {
    const std::int32_t middle = height / 2;
    auto half = [&pass, middle, height](std::int32_t which) {
        pass(which, which == 0 ? 0 : middle, which == 0 ? middle : height);
    };
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) < kTwoHalvesPixels) {
        half(0);
        half(1);
        return;
    }
    RunPartsOnTwoThreads(half);
}
