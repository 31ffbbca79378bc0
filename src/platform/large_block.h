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

#include "platform/row_sharing.h"

// `bytes` bytes (a distinct block even for 0); null when they cannot be had.
std::uint8_t* AllocateLargeBlock(std::size_t bytes);
// Frees a block of AllocateLargeBlock; nothing for null.
void FreeLargeBlock(void* block);
// Returns the blocks kept for reuse to the system.
void ReleaseKeptLargeBlocks();

// Writes a byte into each page of the `bytes` bytes at `block`, so that the
// system backs them now; the contents stay undefined.
void BackPages(std::uint8_t* block, std::size_t bytes);

// Calls piece(index) once for each index 0..pieces-1 (fewer than
// kMostPieces), shared between the calling thread, which takes them from the
// first, and the second thread of the split passes, which first backs the
// pages of a large block that the next command will fill, so that the system
// clears them meanwhile instead of on that command's first writes, and then
// takes pieces from the last. Returns when every piece is done and the pages
// are backed; the first exception from either reaches the caller then. Small
// blocks get the pieces alone, on the calling thread.
template <class Piece>
void BackPagesDuring(std::uint8_t* block, std::size_t bytes, std::int32_t pieces, Piece piece) {
    constexpr std::size_t kWorthIt = std::size_t{2} << 20;
    if (block == nullptr || bytes < kWorthIt) {
        for (std::int32_t index = 0; index < pieces; ++index) piece(index);
        return;
    }
    // The backing is the last piece, the second thread's first.
    auto call = [&](std::int32_t, std::int32_t index) {
        if (index == pieces) {
            BackPages(block, bytes);
        } else {
            piece(index);
        }
    };
    if (!SharePiecesOf(pieces + 1, call)) {
        for (std::int32_t index = 0; index <= pieces; ++index) call(0, index);
    }
}
