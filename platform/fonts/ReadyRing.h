// A descriptor's readiness, told from memory the kernel shares.
#pragma once

#include <linux/io_uring.h>

#include <atomic>
#include <cstddef>

// Tells whether a descriptor may have become readable by looking at memory the kernel
// shares, without a system call: a multishot poll of it on an io_uring of this thread.
// The ring defers its completion work to this thread (DEFER_TASKRUN) and asks for the
// TASKRUN flag, which the kernel sets in the shared ring from the waking side itself,
// inside the call that queued the event, before that call returns. The completion is only
// posted later, when this thread enters the ring, so it is the flag that makes the answer
// as timely as epoll's ready list: a change made before a call, by any thread or process,
// has either set the flag or posted a completion. The kernel clears the flag just before
// it takes the pending work, so work queued after that sets it again.
class CReadyRing {
public:
    CReadyRing() = default;
    CReadyRing(const CReadyRing&) = delete;
    CReadyRing& operator=(const CReadyRing&) = delete;
    ~CReadyRing() { Close(); }

    bool IsOpen() const { return m_ring >= 0; }

    // False when this kernel (or a filter of system calls) gives no such ring.
    bool Open(int fd);
    void Close();
    // False only when nothing can have happened since the last Settle. Asked on every look
    // at a cached face: two loads, no call.
    bool Pending() const {
        const unsigned tail = std::atomic_ref<unsigned>(*m_cqTail).load(std::memory_order_acquire);
        const unsigned flags = std::atomic_ref<unsigned>(*m_sqFlags).load(std::memory_order_acquire);
        return tail != m_head || (flags & (IORING_SQ_TASKRUN | IORING_SQ_CQ_OVERFLOW)) != 0;
    }
    // Runs the ring's pending work, takes its completions and arms the poll again when it
    // ended. The caller reads the descriptor afterwards, so that an event queued after this
    // sets the flag again. False when the ring cannot be trusted to go on.
    bool Settle();

private:
    // A multishot poll for input on the descriptor.
    bool Arm();

    int m_ring = -1;
    int m_fd = -1;
    char* m_rings = nullptr;
    size_t m_ringSize = 0;
    io_uring_sqe* m_sqes = nullptr;
    size_t m_sqesSize = 0;
    unsigned* m_sqTail = nullptr;
    unsigned m_sqMask = 0;
    unsigned* m_sqArray = nullptr;
    unsigned* m_sqFlags = nullptr;
    unsigned* m_cqHead = nullptr;
    unsigned* m_cqTail = nullptr;
    unsigned m_cqMask = 0;
    io_uring_cqe* m_cqes = nullptr;
    unsigned m_head = 0; // the completions taken
};
