// Internal to the imaging library: bringing the rows a pass reaches next into
// the cache while it still computes on the rows it holds. A pass that reads a
// row, computes on it for a while and then writes one leaves the memory idle
// while it computes and then waits on it; fetched a stretch at a time between
// the steps of the computing, the next rows arrive while it works.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FetchFor { kReading, kWriting };

// The 64-byte line that holds `at`. In an asm statement of its own: the
// compiler takes a function that only prefetches for one without effect and
// drops its calls.
inline void FetchLine(const std::uint8_t* at, FetchFor use) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (use == FetchFor::kWriting) {
        asm volatile("prefetchw %0" : : "m"(*at));
    } else {
        asm volatile("prefetcht0 %0" : : "m"(*at));
    }
#else
    __builtin_prefetch(at, use == FetchFor::kWriting ? 1 : 0);
#endif
}

// Every line that holds one of bytes `begin` .. `begin + size - 1`. Only a
// hint: it never faults and changes no byte.
inline void FetchBytes(const std::uint8_t* begin, std::size_t size, FetchFor use) {
    if (size == 0) return;
    // Points 64 bytes apart leave no line between them out; the last byte
    // takes the line the last point may stop short of.
    for (std::size_t offset = 0; offset < size; offset += 64) FetchLine(begin + offset, use);
    FetchLine(begin + size - 1, use);
}

// The row a pass reads next and the row it writes next, either null when it
// has none, fetched a slice at a time between the slices of its computing.
struct NextRows {
    const std::uint8_t* read = nullptr;
    const std::uint8_t* written = nullptr;

    // Bytes `at` .. `at + size - 1` of each.
    void Fetch(std::size_t at, std::size_t size) const {
        if (read != nullptr) FetchBytes(read + at, size, FetchFor::kReading);
        if (written != nullptr) FetchBytes(written + at, size, FetchFor::kWriting);
    }
};

// Whether a pass over planes of `planeBytes` each, two of them at a time,
// gains by fetching ahead: only when they do not fit the last-level cache
// (32 MiB for a core complex of current processors) anyway. Where they fit,
// the fetches cost more than they save (a megapixel's shape operations took
// 15 to 25 % longer with them).
inline bool WorthFetchingAhead(std::size_t planeBytes) {
    constexpr std::size_t kLastLevelCacheBytes = std::size_t{32} << 20;
    return 2 * planeBytes > kLastLevelCacheBytes;
}
