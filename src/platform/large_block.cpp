#include "platform/large_block.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Freed blocks are kept for the next allocation of the same capacity: opening
// an image of the size shown before (and rebuilding the surfaces after it)
// then takes back memory that is already backed, instead of the system
// clearing fresh pages. An allocation that fits none of them first releases
// all kept blocks, so the memory held never exceeds what was held before the
// blocks were freed; at most four planes, two surfaces and the bit sets of a
// thinning until stable are kept, so that the bit sets never push a plane out,
// and the document hands them back when it has no image left to show.
class BlockRecycler {
   public:
    std::uint8_t* Allocate(std::size_t capacity) {
        std::lock_guard<std::mutex> lock(m_mutex);
        void* block = TakeKept(capacity);
        if (block == nullptr) {
            ReleaseKeptLocked();
            block = std::aligned_alloc(kHugePage, capacity);
            if (block == nullptr) return nullptr;
#if defined(MADV_HUGEPAGE)
            // Only advice: where huge pages are off, the block works as it is.
            madvise(block, capacity, MADV_HUGEPAGE);
#endif
        }
        m_capacities.emplace(block, capacity);
        return static_cast<std::uint8_t*>(block);
    }

    // False for a block this recycler did not hand out.
    bool Free(void* block) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto held = m_capacities.find(block);
        if (held == m_capacities.end()) return false;
        if (m_kept.size() < kKeptBlocks) {
            m_kept.emplace_back(block, held->second);
        } else {
            std::free(block);
        }
        m_capacities.erase(held);
        return true;
    }

    void ReleaseKept() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReleaseKeptLocked();
    }

   private:
    static constexpr std::size_t kKeptBlocks = 7;

    void* TakeKept(std::size_t capacity) {
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
            if (kept->second == capacity) {
                void* block = kept->first;
                m_kept.erase(kept);
                return block;
            }
        }
        return nullptr;
    }

    void ReleaseKeptLocked() {
        for (const auto& kept : m_kept) std::free(kept.first);
        m_kept.clear();
    }

    std::mutex m_mutex;
    std::unordered_map<void*, std::size_t> m_capacities;  // every block handed out
    std::vector<std::pair<void*, std::size_t>> m_kept;
};

// Never destroyed, so that a block freed while the program exits still finds it.
BlockRecycler& Recycler() {
    static BlockRecycler* recycler = new BlockRecycler;
    return *recycler;
}

}  // namespace

std::uint8_t* AllocateLargeBlock(std::size_t bytes) {
    // Small blocks come from the heap as they are: a huge page for them would
    // only cost memory.
    if (bytes < kHugePage) return static_cast<std::uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
    if (bytes > std::numeric_limits<std::size_t>::max() - kHugePage) return nullptr;
    // aligned_alloc wants a multiple of the alignment; the slack is never
    // touched, so it costs address space only.
    return Recycler().Allocate((bytes + kHugePage - 1) / kHugePage * kHugePage);
}

void FreeLargeBlock(void* block) {
    if (block != nullptr && !Recycler().Free(block)) std::free(block);
}

void ReleaseKeptLargeBlocks() { Recycler().ReleaseKept(); }

void BackPages(std::uint8_t* block, std::size_t bytes) {
    // The smallest page there is; a huge page is backed by its first write.
    constexpr std::size_t kPage = 4096;
    for (std::size_t at = 0; at < bytes; at += kPage) block[at] = 0;
}
