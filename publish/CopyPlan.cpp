#include "publish/CopyPlan.h"

namespace fs = std::filesystem;

void CCopyPlan::Add(const fs::path& source, const fs::path& target) {
    auto [it, fresh] = m_index.try_emplace(target.lexically_normal().string(), m_targets.size());
    if (fresh) {
        m_targets.push_back({target, {}});
    }
    std::vector<fs::path>& sources = m_targets[it->second].sources;
    const fs::path normal = source.lexically_normal();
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
