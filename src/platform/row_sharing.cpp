#include "platform/row_sharing.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> g_keepOnCallingThread{false};

// How long the second thread watches for the next pass before it sleeps (a
// command runs several passes in a row), and the caller for a piece the
// second thread has begun: about the time of a piece, after which the second
// thread is most likely waiting for a processor, and one left idle lets the
// system move it there. Watching for a millisecond or more made the passes
// slower than on one thread while another program kept a processor busy.
constexpr std::chrono::microseconds kPassWatch{2000};
constexpr std::chrono::microseconds kPieceWatch{100};

// Returns `value` once it is no longer `from`: watching it for `watch`, and
// between looks handing the processor to any thread waiting for it there
// (the one this waits for, on a machine whose other processor is busy, may
// be that thread), then asleep.
std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& value, std::uint32_t from,
                          std::chrono::microseconds watch) {
    const auto watchUntil = std::chrono::steady_clock::now() + watch;
    for (;;) {
        const std::uint32_t now = value.load(std::memory_order_acquire);
        if (now != from) return now;
        if (std::chrono::steady_clock::now() > watchUntil) break;
        std::this_thread::yield();
    }
    for (;;) {
        value.wait(from, std::memory_order_acquire);
        const std::uint32_t now = value.load(std::memory_order_acquire);
        if (now != from) return now;
    }
}

// The second thread, started by the first large pass and kept until the
// program ends: starting a thread per pass cost about a tenth of a
// histogram's time. After each pass it watches for the next one for a
// moment, as a command runs several in a row (a conversion, then the paints),
// and then sleeps until woken.
//
// A pass is posted as a count of pieces. Both threads take pieces through
// one word that holds the pass's number and the pieces still untaken, the
// caller from the first of them and the second thread from the last, so
// that a second thread waking late for a pass that has ended (or been
// followed by another) takes nothing from it and touches none of its state.
class SecondThread {
   public:
    SecondThread() {
        if (std::thread::hardware_concurrency() < 2) return;
        try {
            std::thread([this] { Serve(); }).detach();
            m_started = true;
        } catch (const std::system_error&) {
            // No thread to be had: every caller runs every piece itself.
        }
    }

    // Runs the pass as SharePieces promises, or returns false having run
    // nothing when the thread is missing or taken.
    bool Run(std::int32_t pieces, PieceCall call, void* context) {
        if (!m_started || g_keepOnCallingThread.load(std::memory_order_relaxed) ||
            m_taken.exchange(true, std::memory_order_acquire))
            return false;
        m_call = call;
        m_context = context;
        m_failure = nullptr;
        m_secondDone.store(0, std::memory_order_relaxed);
        const std::uint32_t pass = m_posted.load(std::memory_order_relaxed) + 1;
        m_claims.store(ClaimWord(pass, 0, pieces), std::memory_order_release);
        m_posted.store(pass, std::memory_order_release);
        m_posted.notify_one();

        std::exception_ptr failure;
        auto run = [&](std::int32_t piece) {
            try {
                call(context, 0, piece);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        };
        std::int32_t mine = 0;
        for (std::int32_t piece = 0; Claim(pass, From::kFirst, piece); ++mine) run(piece);
        // Every piece is taken now: the rest are the second thread's, begun.
        const auto theirs = static_cast<std::uint32_t>(pieces - mine);
        for (std::uint32_t done = 0; done != theirs;) {
            done = AwaitChange(m_secondDone, done, kPieceWatch);
        }
        if (!failure) failure = m_failure;
        m_taken.store(false, std::memory_order_release);
        if (failure) std::rethrow_exception(failure);
        return true;
    }

   private:
    // The claim word: the pass's number in the upper half, then the first
    // untaken piece and the end of the untaken pieces, 16 bits each.
    static std::uint64_t ClaimWord(std::uint32_t pass, std::int32_t next, std::int32_t pieces) {
        return std::uint64_t{pass} << 32 | static_cast<std::uint64_t>(next) << 16 |
               static_cast<std::uint64_t>(pieces);
    }

    enum class From { kFirst, kLast };

    // Takes the first or the last untaken piece of pass `pass`; false when
    // there is none left or the pass is no longer the one posted.
    bool Claim(std::uint32_t pass, From from, std::int32_t& piece) {
        std::uint64_t word = m_claims.load(std::memory_order_relaxed);
        std::uint64_t taken = 0;
        do {
            const auto next = static_cast<std::int32_t>(word >> 16 & 0xffff);
            const auto end = static_cast<std::int32_t>(word & 0xffff);
            if (word >> 32 != pass || next >= end) return false;
            piece = from == From::kFirst ? next : end - 1;
            taken = from == From::kFirst ? word + (std::uint64_t{1} << 16) : word - 1;
        } while (!m_claims.compare_exchange_weak(word, taken, std::memory_order_acquire,
                                                 std::memory_order_relaxed));
        return true;
    }

    void Serve() {
        std::uint32_t seen = 0;
        for (;;) {
            seen = AwaitChange(m_posted, seen, kPassWatch);
            for (std::int32_t piece = 0; Claim(seen, From::kLast, piece);) {
                try {
                    m_call(m_context, 1, piece);
                } catch (...) {
                    if (!m_failure) m_failure = std::current_exception();
                }
                m_secondDone.fetch_add(1, std::memory_order_release);
                m_secondDone.notify_one();
            }
        }
    }

    bool m_started = false;
    std::atomic<bool> m_taken{false};
    std::atomic<std::uint32_t> m_posted{0};
    std::atomic<std::uint64_t> m_claims{0};
    // Pieces of the current pass the second thread has finished.
    std::atomic<std::uint32_t> m_secondDone{0};
    // Written by the caller before a pass is posted, read by the thread once
    // it has taken a piece of it.
    PieceCall m_call = nullptr;
    void* m_context = nullptr;
    // Written by the thread before it reports a piece done, read by the
    // caller after the last.
    std::exception_ptr m_failure;
};

SecondThread& TheSecondThread() {
    // Never destroyed: its thread runs until the program ends.
    static SecondThread* const second = new SecondThread;
    return *second;
}

}  // namespace

bool SharePieces(std::int32_t pieces, PieceCall call, void* context) {
    return TheSecondThread().Run(pieces, call, context);
}

void KeepPassesOnCallingThread(bool keep) {
    g_keepOnCallingThread.store(keep, std::memory_order_relaxed);
}
