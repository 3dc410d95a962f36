#pragma once
// The media copies of one publish: each published file once, from the source
// that copying the track list in order would have left there.

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CCopyPlan {
public:
    using Copier =
        std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)>;

    void Add(const std::filesystem::path& source, const std::filesystem::path& target);
    // Copying the sources one after another leaves the last one that copies
    // well; trying them from the last backwards gives that result with at most
    // one copy per source.
    void Run(const Copier& copy) const;

    // The same with up to `workers` targets copied at once, each target's sources still tried
    // in turn. copy is called from several threads with the target's index (below
    // TargetCount()), so that what it reports can be put in the plan's order afterwards.
    // The first exception a copy raises is raised here once every worker has stopped.
    using IndexedCopier = std::function<bool(size_t index, const std::filesystem::path& source,
                                             const std::filesystem::path& target)>;
    void RunInParallel(unsigned workers, const IndexedCopier& copy) const;
    size_t TargetCount() const { return m_targets.size(); }

private:
    struct CTarget {
        std::filesystem::path target;
        std::vector<std::filesystem::path> sources; // each once, by its last mention
    };
    std::vector<CTarget> m_targets;
    std::unordered_map<std::string, size_t> m_index;
};
