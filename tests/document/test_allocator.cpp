/*
 * Counts and records each request before it can fail, then fills and registers the block, so that
 * Free can report a pointer not held.
 */
#include "document/test_allocator.h"

#include <gtest/gtest.h>

#include <cstring>

std::uint8_t* TestPlaneAllocator::Allocate(std::size_t size) {
    ++allocations;
    sizes.push_back(size);
    if (allocations == failAt) return nullptr;
    auto* block = new std::uint8_t[size];
    std::memset(block, kStaleByte, size);
    held.insert(block);
    return block;
}

void TestPlaneAllocator::Free(std::uint8_t* block) {
    EXPECT_EQ(held.erase(block), 1u) << "freed a block it does not hold";
    ++frees;
    delete[] block;
}
