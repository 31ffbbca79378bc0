// A plane allocator for tests: it can fail at the n-th allocation, fills
// every block it hands out with a marker byte (so bytes a loader forgot to
// write show), and tracks which blocks are still held.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "document/tessilo_doc.h"

inline constexpr std::uint8_t kStaleByte = 0xAB;

class TestPlaneAllocator final : public CPlaneAllocator {
   public:
    std::uint8_t* Allocate(std::size_t size) override;
    void Free(std::uint8_t* block) override;

    std::int32_t failAt = 0;  // 1-based count of the allocation that fails; 0: none
    std::int32_t allocations = 0;
    std::vector<std::size_t> sizes;
    std::set<const std::uint8_t*> held;
    std::int32_t frees = 0;
};
