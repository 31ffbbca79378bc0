// Internal to the imaging library: the one place where an operation uses a
// second thread. A few whole-plane passes are bound by one step per pixel
// (the histogram adds one to a counter per pixel, about one pixel a cycle
// here); on a large plane such a pass runs over the upper and the lower half
// of the rows at once, the lower half on a thread of its own, and returns
// when both are done. Each half writes only what belongs to it, so the
// result is the same bytes as one pass. Small planes, a single processor or
// a system that will not start a thread take both halves on the calling
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>

// Planes of fewer pixels stay on one thread: starting one costs tens of
// microseconds.
inline constexpr std::size_t kTwoHalvesPixels = std::size_t{1} << 20;

// Calls pass(half, firstRow, endRow) for half 0 (rows 0..height/2-1) and
// half 1 (the rest), at once where it pays.
template <class Pass>
void ForTwoHalves(std::int32_t width, std::int32_t height, Pass pass) {
    const std::int32_t middle = height / 2;
    const bool worthIt =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >= kTwoHalvesPixels &&
        std::thread::hardware_concurrency() >= 2;
    if (worthIt) {
        try {
            std::thread lower([&pass, middle, height] { pass(1, middle, height); });
            pass(0, 0, middle);
            lower.join();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: both halves below, one after the other.
        }
    }
    pass(0, 0, middle);
    pass(1, middle, height);
}
