/*
 * Groups the sources of each target and copies them. Add must be done before either run, which
 * takes the targets in order of first mention and tries a target's sources from the last backwards
 * until the copier returns true. RunInParallel spreads the targets over threads that share one
 * counter.
 */
#include "publish/CopyPlan.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

void CCopyPlan::Add(const fs::path& source, const fs::path& target) {
    auto [it, fresh] = m_index.try_emplace(target.lexically_normal().string(), m_targets.size());
    if (fresh) {
        m_targets.push_back({target, {}});
    }
    std::vector<fs::path>& sources = m_targets[it->second].sources;
    const fs::path normal = source.lexically_normal();
    // A source added again moves to the end: A, B, A leaves B, A, so A is tried first and only
    // once.
    std::erase_if(sources, [&normal](const fs::path& known) { return known.lexically_normal() == normal; });
    sources.push_back(source);
}

void CCopyPlan::Run(const Copier& copy) const {
    for (const CTarget& entry : m_targets) {
        for (auto source = entry.sources.rbegin(); source != entry.sources.rend(); ++source) {
            if (copy(*source, entry.target)) {
                break;
            }
        }
    }
}

void CCopyPlan::RunInParallel(unsigned workers, const IndexedCopier& copy) const {
    auto copyTarget = [&](size_t index) {
        const CTarget& entry = m_targets[index];
        for (auto source = entry.sources.rbegin(); source != entry.sources.rend(); ++source) {
            if (copy(index, *source, entry.target)) {
                break;
            }
        }
    };
    if (workers <= 1 || m_targets.size() <= 1) {
        for (size_t i = 0; i < m_targets.size(); ++i) {
            copyTarget(i);
        }
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    auto work = [&] {
        // The shared counter hands each index to one worker; after an error stop keeps the others
        // from taking new targets, though copies under way still finish.
        for (size_t i; !stop && (i = next++) < m_targets.size();) {
            try {
                copyTarget(i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(errorMutex);
                if (!error) {
                    error = std::current_exception();
                }
                stop = true;
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        // Counting starts at 1 because the calling thread works too: 4 workers and 3 targets start
        // 2 threads.
        for (unsigned i = 1; i < workers && i < m_targets.size(); ++i) {
            threads.emplace_back(work);
        }
    } catch (...) {
        // No more threads: the ones there and this one do the work.
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}
