#include "document/large_block.h"

#include <cstdlib>
#include <limits>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

std::uint8_t* AllocateLargeBlock(std::size_t bytes) {
    // Small blocks come from the heap as they are: a huge page for them would
    // only cost memory.
    if (bytes < kHugePage) return static_cast<std::uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
    if (bytes > std::numeric_limits<std::size_t>::max() - kHugePage) return nullptr;
    // aligned_alloc wants a multiple of the alignment; the slack is never
    // touched, so it costs address space only.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
#if defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off, the block works as it is.
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint8_t*>(block);
}

void FreeLargeBlock(void* block) { std::free(block); }
