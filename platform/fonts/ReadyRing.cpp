/*
 * Keeps one multishot poll for input running on an io_uring, so that Pending can answer from the
 * mapped rings. Open builds and maps the ring and arms the poll; Settle then enters the kernel,
 * drains the completions and re-arms through Arm when the poll has ended. m_head is the private
 * count of completions taken, copied to the shared head after a drain without errors. The ring is
 * set up for a single issuer, so Open and Settle have to run on the same thread.
 */
#include "ReadyRing.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

bool CReadyRing::Open(int fd) {
    Close();
    io_uring_params params{};
    params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN | IORING_SETUP_TASKRUN_FLAG |
                   IORING_SETUP_CQSIZE;
    params.cq_entries = 16;
    const long ring = ::syscall(__NR_io_uring_setup, 2u, &params);
    if (ring < 0) {
        return false;
    }
    m_ring = static_cast<int>(ring);
    if (!(params.features & IORING_FEAT_SINGLE_MMAP)) {
        Close();
        return false;
    }
    // One mapping holds both rings, so its size is that of whichever ends further out, the
    // submission index array or the completion entries.
    m_ringSize = std::max<size_t>(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                                  params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    const auto map = [this](size_t size, off_t offset) {
        void* area = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_ring, offset);
        return area == MAP_FAILED ? nullptr : area;
    };
    m_rings = static_cast<char*>(map(m_ringSize, IORING_OFF_SQ_RING));
    m_sqesSize = params.sq_entries * sizeof(io_uring_sqe);
    m_sqes = m_rings ? static_cast<io_uring_sqe*>(map(m_sqesSize, IORING_OFF_SQES)) : nullptr;
    if (!m_sqes) {
        Close();
        return false;
    }
    m_sqTail = reinterpret_cast<unsigned*>(m_rings + params.sq_off.tail);
    m_sqMask = *reinterpret_cast<unsigned*>(m_rings + params.sq_off.ring_mask);
    m_sqArray = reinterpret_cast<unsigned*>(m_rings + params.sq_off.array);
    m_sqFlags = reinterpret_cast<unsigned*>(m_rings + params.sq_off.flags);
    m_cqHead = reinterpret_cast<unsigned*>(m_rings + params.cq_off.head);
    m_cqTail = reinterpret_cast<unsigned*>(m_rings + params.cq_off.tail);
    m_cqMask = *reinterpret_cast<unsigned*>(m_rings + params.cq_off.ring_mask);
    m_cqes = reinterpret_cast<io_uring_cqe*>(m_rings + params.cq_off.cqes);
    m_head = *m_cqHead;
    m_fd = fd;
    if (!Arm()) {
        Close();
        return false;
    }
    return true;
}

void CReadyRing::Close() {
    if (m_sqes) {
        ::munmap(m_sqes, m_sqesSize);
        m_sqes = nullptr;
    }
    if (m_rings) {
        ::munmap(m_rings, m_ringSize);
        m_rings = nullptr;
    }
    if (m_ring >= 0) {
        ::close(m_ring);
        m_ring = -1;
    }
}

bool CReadyRing::Settle() {
    for (int round = 0; round < 4; ++round) {
        // Zero to submit and zero to wait for: with GETEVENTS the call only runs the deferred work
        // and moves overflowed completions into the ring, so it does not block.
        if (::syscall(__NR_io_uring_enter, m_ring, 0u, 0u, IORING_ENTER_GETEVENTS, nullptr, 0) < 0) {
            return false;
        }
        bool armed = true;
        const unsigned tail = std::atomic_ref<unsigned>(*m_cqTail).load(std::memory_order_acquire);
        for (; m_head != tail; ++m_head) {
            const io_uring_cqe& done = m_cqes[m_head & m_cqMask];
            if (done.res < 0) {
                return false;
            }
            // A completion without the MORE flag is the poll's last; Arm must follow or no further
            // event would be reported.
            if (!(done.flags & IORING_CQE_F_MORE)) {
                armed = false;
            }
        }
        std::atomic_ref<unsigned>(*m_cqHead).store(m_head, std::memory_order_release);
        if (!armed && !Arm()) {
            return false;
        }
        const unsigned flags = std::atomic_ref<unsigned>(*m_sqFlags).load(std::memory_order_acquire);
        if (!(flags & IORING_SQ_CQ_OVERFLOW)) {
            return true;
        }
    }
    return false;
}

bool CReadyRing::Arm() {
    const unsigned tail = *m_sqTail;
    const unsigned slot = tail & m_sqMask;
    io_uring_sqe& sqe = m_sqes[slot];
    std::memset(&sqe, 0, sizeof sqe);
    sqe.opcode = IORING_OP_POLL_ADD;
    sqe.fd = m_fd;
    sqe.poll32_events = POLLIN;
    sqe.len = IORING_POLL_ADD_MULTI;
    m_sqArray[slot] = slot;
    // The kernel may read the entry as soon as it sees the new tail, so this release store comes
    // after the entry and its index are written.
    std::atomic_ref<unsigned>(*m_sqTail).store(tail + 1, std::memory_order_release);
    return ::syscall(__NR_io_uring_enter, m_ring, 1u, 0u, 0u, nullptr, 0) == 1;
}
