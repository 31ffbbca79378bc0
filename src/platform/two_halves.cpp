#include "platform/two_halves.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

namespace {

// The second thread, started by the first large pass and kept until the
// program ends: starting a thread per pass cost about a tenth of a
// histogram's time. After each pass it watches for the next one for a
// moment, as a command runs several in a row (a conversion, then the paints),
// and then sleeps until woken.
class SecondThread {
   public:
    SecondThread() {
        if (std::thread::hardware_concurrency() < 2) return;
        try {
            std::thread([this] { Serve(); }).detach();
            m_started = true;
        } catch (const std::system_error&) {
            // No thread to be had: every caller runs both parts itself.
        }
    }

    // Runs the two parts as RunOnTwoThreads promises, or returns false
    // having run nothing when the thread is missing or taken.
    bool Run(void (*call)(void*, std::int32_t), void* context) {
        if (!m_started || m_taken.exchange(true, std::memory_order_acquire)) return false;
        m_call = call;
        m_context = context;
        m_failure = nullptr;
        const std::uint32_t step = m_posted.load(std::memory_order_relaxed) + 1;
        m_posted.store(step, std::memory_order_release);
        m_posted.notify_one();
        std::exception_ptr failure;
        try {
            call(context, 0);
        } catch (...) {
            failure = std::current_exception();
        }
        AwaitChange(m_done, step - 1);
        if (!failure) failure = m_failure;
        m_taken.store(false, std::memory_order_release);
        if (failure) std::rethrow_exception(failure);
        return true;
    }

   private:
    void Serve() {
        std::uint32_t seen = 0;
        for (;;) {
            seen = AwaitChange(m_posted, seen);
            try {
                m_call(m_context, 1);
            } catch (...) {
                m_failure = std::current_exception();
            }
            m_done.store(seen, std::memory_order_release);
            m_done.notify_one();
        }
    }

    // Returns `value` once it is no longer `from`: watching it for a moment,
    // then asleep.
    static std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& value, std::uint32_t from) {
        const auto watchUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        for (std::uint32_t spin = 0;; ++spin) {
            const std::uint32_t now = value.load(std::memory_order_acquire);
            if (now != from) return now;
            if (spin % 64 == 0 && std::chrono::steady_clock::now() > watchUntil) break;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        for (;;) {
            value.wait(from, std::memory_order_acquire);
            const std::uint32_t now = value.load(std::memory_order_acquire);
            if (now != from) return now;
        }
    }

    bool m_started = false;
    std::atomic<bool> m_taken{false};
    std::atomic<std::uint32_t> m_posted{0};
    std::atomic<std::uint32_t> m_done{0};
    // Written by the caller before a part is posted, read by the thread after.
    void (*m_call)(void*, std::int32_t) = nullptr;
    void* m_context = nullptr;
    // Written by the thread before it reports done, read by the caller after.
    std::exception_ptr m_failure;
};

}  // namespace

void RunOnTwoThreads(void (*call)(void*, std::int32_t), void* context) {
    // Never destroyed: its thread runs until the program ends.
    static SecondThread* const second = new SecondThread;
    if (second->Run(call, context)) return;
    call(context, 0);
    call(context, 1);
}
