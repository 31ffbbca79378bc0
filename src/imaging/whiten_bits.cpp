#include "imaging/whiten_bits.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "imaging/geometry.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/vector_path.h"

namespace {

// One pixel after another, as many bytes as there are pixels to whiten.
void WhitenEach(std::uint8_t* pixels, std::uint64_t bits) {
    for (; bits != 0; bits &= bits - 1) {
        std::memset(pixels + 3 * static_cast<std::size_t>(std::countr_zero(bits)), kWhite, 3);
    }
}

#if TESSILO_HAS_AVX2_FORMS
// Bits 8 * first .. 8 * first + 31 of the word broadcast in `word`, each as
// a byte of 255 where it is set and 0 where not.
TESSILO_AVX2 inline __m256i SpreadBits(__m256i word, char first) {
    const char b = first;
    const char c = static_cast<char>(b + 1);
    const char d = static_cast<char>(b + 2);
    const char e = static_cast<char>(b + 3);
    const __m256i spread = _mm256_setr_epi8(b, b, b, b, b, b, b, b, c, c, c, c, c, c, c, c,  //
                                            d, d, d, d, d, d, d, d, e, e, e, e, e, e, e, e);
    const __m256i select = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(word, spread), select), select);
}

// Below this many pixels to whiten in a word, whitening them one by one
// costs less than writing the whole word.
constexpr long long kDensePixels = 8;

// WhitenBits for a whole word with many pixels to whiten, without a branch
// per pixel: the bits spread to a byte each, then to the three bytes of
// their pixel, and are or-ed into all 192 bytes of the 64 pixels, which a
// byte of 255 whitens and a zero keeps. Returns false, having written
// nothing, for a word with few pixels.
TESSILO_AVX2 bool WhitenDenseWordAvx2(std::uint8_t* pixels, std::uint8_t* also,
                                      std::uint64_t bits) {
    if (_mm_popcnt_u64(bits) < kDensePixels) return false;
    const __m256i word = _mm256_set1_epi64x(static_cast<long long>(bits));
    const TripledLevels halves[2] = {Triple(SpreadBits(word, 0)), Triple(SpreadBits(word, 4))};
    for (std::uint8_t* plane : {pixels, also}) {
        if (plane == nullptr) continue;
        for (std::size_t half = 0; half < 2; ++half) {
            for (std::size_t part = 0; part < 3; ++part) {
                std::uint8_t* at = plane + 96 * half + 32 * part;
                Store32(at, _mm256_or_si256(Load32(at), halves[half].bytes[part]));
            }
        }
    }
    return true;
}

// WhitenRowAndCopy for the whole words of a row: each word's 192 bytes are
// read once, or-ed with their spread bits where the word has any, and
// stored into the copy, and into the row where they changed. Returns the
// pixels taken.
TESSILO_AVX2 std::size_t WhitenWordsAndCopyAvx2(std::uint8_t* pixels, std::uint8_t* copy,
                                                const std::uint64_t* bits, std::size_t count) {
    const std::size_t words = count / 64;
    for (std::size_t x = 0; x < words; ++x) {
        std::uint8_t* const from = pixels + 192 * x;
        std::uint8_t* const to = copy + 192 * x;
        if (bits[x] == 0) {
            for (std::size_t part = 0; part < 6; ++part) {
                Store32(to + 32 * part, Load32(from + 32 * part));
            }
            continue;
        }
        const __m256i word = _mm256_set1_epi64x(static_cast<long long>(bits[x]));
        const TripledLevels halves[2] = {Triple(SpreadBits(word, 0)), Triple(SpreadBits(word, 4))};
        for (std::size_t half = 0; half < 2; ++half) {
            for (std::size_t part = 0; part < 3; ++part) {
                const std::size_t at = 96 * half + 32 * part;
                const __m256i whitened =
                    _mm256_or_si256(Load32(from + at), halves[half].bytes[part]);
                Store32(from + at, whitened);
                Store32(to + at, whitened);
            }
        }
    }
    return 64 * words;
}
#endif

}  // namespace

void WhitenBits(std::uint8_t* pixels, std::uint8_t* also, std::uint64_t bits, std::size_t count) {
#if TESSILO_HAS_AVX2_FORMS
    if (count == 64 && UseAvx2Forms() && WhitenDenseWordAvx2(pixels, also, bits)) return;
#endif
    WhitenEach(pixels, bits);
    if (also != nullptr) WhitenEach(also, bits);
}

void WhitenRowAndCopy(std::uint8_t* pixels, std::uint8_t* copy, const std::uint64_t* bits,
                      std::size_t count) {
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) done = WhitenWordsAndCopyAvx2(pixels, copy, bits, count);
#endif
    for (std::size_t x = done / 64; 64 * x < count; ++x) WhitenEach(pixels + 192 * x, bits[x]);
    std::memcpy(copy + 3 * done, pixels + 3 * done, 3 * (count - done));
}
