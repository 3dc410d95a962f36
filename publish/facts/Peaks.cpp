#include "AudioAnalysis.h"

#include <algorithm>
#include <cmath>

std::vector<uint8_t> FoldPeaks(const std::vector<float>& blocks, int count) {
    std::vector<uint8_t> peaks(count, 0);
    const size_t n = blocks.size();
    // Relative to the track's own highest peak: a quiet track keeps its shape and all 256
    // levels (its gain travels separately).
    const float top = n ? *std::max_element(blocks.begin(), blocks.end()) : 0.0f;
    if (!(top > 0)) {
        return peaks;
    }
    for (int b = 0; b < count; ++b) {
        size_t first = b * n / count;
        size_t last = std::max(first + 1, (b + 1) * n / count);
        float peak = 0;
        for (size_t i = first; i < last && i < n; ++i) {
            peak = std::max(peak, blocks[i]);
        }
        peaks[b] = static_cast<uint8_t>(std::lround(std::clamp(peak / top, 0.0f, 1.0f) * 255.0f));
    }
    return peaks;
}
