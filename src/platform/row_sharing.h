// The one place where a pass over a plane uses a second thread. The
// whole-plane passes whose rows depend only on a few rows around them (the
// grey conversions, the histogram, the binarizations, a thinning sweep,
// shrink, expand and noise removal, the surface paints, the copy of a plane)
// share the rows of a large plane with a second thread that the first such
// pass starts and later ones reuse. The rows come in pieces, and whichever
// thread is running takes the next one: the calling thread from the top
// down, the second from the bottom up, so that each streams through memory
// in one direction (handing out pieces in turn made the fastest passes 15 to
// 30 % slower than halves). The calling thread starts at once, and when
// another program on the machine keeps the second thread from running, the
// caller takes every piece itself and waits only for a piece the second
// thread has begun. Each piece writes only rows of its own and reads none
// another piece writes, so the result is the same bytes as one pass. Small
// planes, a single processor or a system that will not start a thread take
// every row on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Planes of fewer pixels stay on one thread: handing rows over costs tens
// of microseconds.
inline constexpr std::size_t kTwoHalvesPixels = std::size_t{1} << 20;

// Pixels in a piece of rows: enough that taking a piece (one atomic step on
// a shared line) and starting a pass's rows there cost nothing measurable, few
// enough that where the two threads meet, the one that finishes first waits
// little for the other's last piece.
inline constexpr std::size_t kPiecePixels = std::size_t{1} << 17;

// The most pieces SharePieces takes.
inline constexpr std::size_t kMostPieces = 65535;

// A pass's work for one piece: call(context, worker, piece), where worker is
// 0 on the calling thread and 1 on the second.
using PieceCall = void (*)(void* context, std::int32_t worker, std::int32_t piece);

// Calls call(context, worker, piece) once for each piece 0..pieces-1 (at
// most kMostPieces), the calling thread taking them from the first and the
// second thread from the last, and returns when every piece has returned;
// the first exception from a piece reaches the caller then, after the other
// pieces have run. Returns false having called nothing when there is no
// second thread to be had (none could be started, another caller has it, or
// passes are kept on one thread).
bool SharePieces(std::int32_t pieces, PieceCall call, void* context);

// SharePieces for a callable: piece(worker, index).
template <class Piece>
bool SharePiecesOf(std::int32_t pieces, Piece& piece) {
    return SharePieces(
        pieces,
        [](void* context, std::int32_t worker, std::int32_t index) {
            (*static_cast<Piece*>(context))(worker, index);
        },
        &piece);
}

// Calls pass(worker, firstRow, endRow) for pieces of rows that together cover
// rows 0..height-1 once each, in any order and on either thread; worker says
// which thread (0 the caller, 1 the second), so that a pass can keep one
// accumulator per worker. A plane that is not shared is one call,
// pass(0, 0, height).
template <class Pass>
void ForRowPieces(std::int32_t width, std::int32_t height, Pass pass) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels < kTwoHalvesPixels) {
        pass(0, 0, height);
        return;
    }
    // At least a row, and few enough pieces to count in SharePieces.
    const auto pieceRows = static_cast<std::int32_t>(
        std::max({kPiecePixels / static_cast<std::size_t>(width), std::size_t{1},
                  (static_cast<std::size_t>(height) + kMostPieces - 1) / kMostPieces}));
    auto piece = [&pass, pieceRows, height](std::int32_t worker, std::int32_t index) {
        const std::int32_t firstRow = index * pieceRows;
        pass(worker, firstRow, std::min(firstRow + pieceRows, height));
    };
    if (!SharePiecesOf((height + pieceRows - 1) / pieceRows, piece)) pass(0, 0, height);
}

// Calls pass(half, firstRow, endRow) for half 0 (rows 0..height/2-1) and
// half 1 (the rest), each once, taken in turn by whichever thread is free, on
// a plane large enough to share; for passes that need exactly two halves.
template <class Pass>
void ForTwoHalves(std::int32_t width, std::int32_t height, Pass pass) {
    const std::int32_t middle = height / 2;
    auto half = [&pass, middle, height](std::int32_t, std::int32_t which) {
        pass(which, which == 0 ? 0 : middle, which == 0 ? middle : height);
    };
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) < kTwoHalvesPixels ||
        !SharePiecesOf(2, half)) {
        half(0, 0);
        half(0, 1);
    }
}

// Keeps every pass on the calling thread while set, so that the benchmarks
// and tests can time and check the one-thread form of each pass; changed
// only while no pass runs.
void KeepPassesOnCallingThread(bool keep);
