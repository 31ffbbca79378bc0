// Internal to the imaging library: how a thinning pass judges a word of 64
// pixels at once, from rows of levels held as the bit sets of level_bits.h.
// The sweeps (thin_passes.cpp) and the state of thinning until stable
// (pending_words.h) both judge this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "imaging/geometry.h"
#include "imaging/level_bits.h"
#include "imaging/thin_passes.h"

inline constexpr std::size_t kPasses = kPassStarts.size();

// Calls run(start) with `start` the start number of pass j as a constant, so
// that each pass compiles with its three templates fixed.
template <std::size_t J>
using PassStart = std::integral_constant<std::int32_t, kPassStarts[J]>;

template <class Run>
[[gnu::always_inline]] inline decltype(auto) WithPassStart(std::size_t j, Run run) {
    switch (j) {
        case 0:
            return run(PassStart<0>{});
        case 1:
            return run(PassStart<1>{});
        case 2:
            return run(PassStart<2>{});
        default:
            return run(PassStart<3>{});
    }
}

// A row of levels as the bit sets of level_bits.h.
struct BitRow {
    std::uint64_t* black;
    std::uint64_t* white;
};

// The pixels of a word that one of the templates K, K + 1, K + 2 fits,
// given each neighbour's black and white bits, clockwise from the upper left.
// `Words` is a word or a vector of words side by side.
template <std::int32_t K, class Words>
[[gnu::always_inline]] inline Words Fits(const Words (&black)[8], const Words (&white)[8]) {
    auto b = [&](std::int32_t d) __attribute__((always_inline)) { return black[(K + d) & 7]; };
    auto w = [&](std::int32_t d) __attribute__((always_inline)) { return white[(K + d) & 7]; };
    // Templates K and K + 1 share the black K + 1, K + 2 and the white K + 5,
    // K + 6, so the two take seven steps instead of eleven.
    const Words firstTwo = b(1) & b(2) & w(5) & w(6) & ((b(0) & w(4)) | (b(3) & w(7)));
    return firstTwo | (b(2) & b(3) & b(4) & w(6) & w(7) & w(0));
}

// Fits<K> for pixels whose neighbours' black bits are `black`; their white
// bits are filled in by whiteOf(white), or with kBinary, where every pixel is
// black or white, are the complement of the black ones. A padding bit then
// reads as white, but it neighbours only the border columns, which are white
// and never judged.
template <std::int32_t K, bool kBinary, class Words, class WhiteOf>
[[gnu::always_inline]] inline Words FitsOf(const Words (&black)[8], WhiteOf whiteOf) {
    Words white[8];
    if constexpr (kBinary) {
        for (std::size_t d = 0; d < 8; ++d) white[d] = ~black[d];
    } else {
        whiteOf(white);
    }
    return Fits<K>(black, white);
}

// The neighbours of the pixels of word x of the middle of three rows of one
// bit set, clockwise from the upper left: each is the row above, the row
// itself or the row below, shifted by a column or not.
[[gnu::always_inline]] inline void Neighbours(const std::uint64_t* up, const std::uint64_t* mid,
                                              const std::uint64_t* down, std::size_t x,
                                              std::uint64_t (&of)[8]) {
    of[0] = LeftOf(up + x);
    of[1] = up[x];
    of[2] = RightOf(up + x);
    of[3] = RightOf(mid + x);
    of[4] = RightOf(down + x);
    of[5] = down[x];
    of[6] = LeftOf(down + x);
    of[7] = LeftOf(mid + x);
}

// Marks (bit set) the black pixels of word x of the middle row that one of
// the templates K, K + 1, K + 2 fits, judged on the three rows; with kBinary
// every pixel of the rows is black or white, and the white bits are not read.
template <std::int32_t K, bool kBinary>
[[gnu::always_inline]] inline std::uint64_t JudgeWord(BitRow up, BitRow mid, BitRow down,
                                                      std::size_t x) {
    std::uint64_t black[8];
    Neighbours(up.black, mid.black, down.black, x, black);
    return mid.black[x] & FitsOf<K, kBinary>(
                              black, [&](std::uint64_t(&white)[8]) __attribute__((always_inline)) {
                                  Neighbours(up.white, mid.white, down.white, x, white);
                              });
}
