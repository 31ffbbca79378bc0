// Memory for the planes and the surfaces: blocks aligned to 2 MiB and, where
// the system offers it, backed by huge pages. A fresh block then costs one
// page fault per 2 MiB on its first write instead of one per 4 KiB, which on
// a 12-megapixel image is the difference between the first command after a
// load taking as long as the second and taking many times longer.
// A freed block is kept for the next allocation of the same size, so a
// reload at the size shown before does not fault its pages in again.
// The contents are uninitialised (a reused block holds what it held).
#pragma once

#include <cstddef>
#include <cstdint>

// `bytes` bytes (a distinct block even for 0); null when they cannot be had.
std::uint8_t* AllocateLargeBlock(std::size_t bytes);
// Frees a block of AllocateLargeBlock; nothing for null.
void FreeLargeBlock(void* block);
// Returns the blocks kept for reuse to the system.
void ReleaseKeptLargeBlocks();
