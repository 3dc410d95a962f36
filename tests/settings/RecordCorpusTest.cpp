// Replays the record fuzzer's seed corpus through the reader: each file loads or raises a
// framework exception, and whatever loads stores and loads back to the same record.

#include "Archive.h"
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
using Bytes = std::vector<BYTE>;

// The archive is closed before the bytes are taken because CArchive buffers its output; read
// earlier, the result could lack the end of the record.
Bytes Store(CKyvaneExtension& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.GetData();
}

enum class Outcome { loaded, archiveException, memoryException };

// Two framework exceptions become outcomes here. An exception of another type leaves this function
// and fails the test.
Outcome Load(CKyvaneExtension& object, const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        return Outcome::loaded;
    } catch (const CArchiveException&) {
        return Outcome::archiveException;
    } catch (const CMemoryException&) {
        return Outcome::memoryException;
    }
}
} // namespace

TEST(RecordCorpus, EveryFileLoadsOrRaisesAFrameworkException) {
    const std::filesystem::path dir =
        std::filesystem::path(LUMIFROST_SOURCE_DIR) / "fuzz" / "corpus" / "record";
    int files = 0;
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ++files;
        CKyvaneExtension object;
        if (Load(object, bytes) != Outcome::loaded) {
            continue;
        }
        ++loaded;
        const Bytes stored = Store(object);
        CKyvaneExtension again;
        // A new object already holds a breakpoint entry and loading merges into the map, so a
        // leftover key could make the second store differ from the first.
        again.breakpointData.RemoveAll();
        ASSERT_EQ(Load(again, stored), Outcome::loaded);
        EXPECT_EQ(Store(again), stored);
    }
    // Without these minimums an empty folder, or a corpus whose files are all rejected, would pass
    // with no round trip checked.
    EXPECT_GE(files, 5);
    EXPECT_GE(loaded, 1);
}
