// The fuzz targets' own checks over their committed corpora.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int FuzzJsonOne(const uint8_t* data, size_t size);
extern "C" int FuzzEntitiesOne(const uint8_t* data, size_t size);

namespace {

// Feeds each file of the corpus folder to the target as raw bytes and returns how many it ran,
// since a loop over an empty folder would otherwise pass unnoticed.
size_t Replay(const char* corpus, int (*target)(const uint8_t*, size_t)) {
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(LUMIFROST_FUZZ_CORPUS) / corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(target(bytes.data(), bytes.size()), 0);
        ++count;
    }
    return count;
}

} // namespace

TEST(FuzzCorpus, Json) {
    // The lower bound makes a thinned-out corpus fail: 10 files are too few here, 11 are enough.
    EXPECT_GT(Replay("json", FuzzJsonOne), 10u);
}
TEST(FuzzCorpus, Entities) {
    EXPECT_GT(Replay("entities", FuzzEntitiesOne), 5u);
}
