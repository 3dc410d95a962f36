// The project file framing: what is read back, and that damage of any kind is reported.
#include "HostError.h"
#include "HostRun.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Encodes a sample project, decodes it again or after deliberate damage, and checks the values or
// the error text that result. ErrorOf turns a refusal into its message and gives an empty string
// when decoding succeeds, so the damage tests can compare plain text. The last two tests go
// through real files in a scratch folder, the final one by way of the command line. The sample's
// 300 record bytes wrap at 256, so i = 37 stores 259 as 3.
CProject Sample() {
    CProject project;
    project.id = -7;
    project.bounds = {1, -2, 640, 440};
    for (int i = 0; i < 300; ++i) {
        project.record.push_back(static_cast<BYTE>(i * 7));
    }
    return project;
}

std::string ErrorOf(const std::vector<BYTE>& bytes) {
    try {
        DecodeProject(bytes, "p.lfp");
    } catch (const CHostError& e) {
        return e.what();
    }
    return std::string();
}

TEST(ProjectFile, RoundTripKeepsIdBoundsAndRecord) {
    CProject project = Sample();
    CProject back = DecodeProject(EncodeProject(project), "p.lfp");
    EXPECT_EQ(back.id, -7);
    EXPECT_EQ(back.bounds.left, 1);
    EXPECT_EQ(back.bounds.top, -2);
    EXPECT_EQ(back.bounds.right, 640);
    EXPECT_EQ(back.bounds.bottom, 440);
    EXPECT_EQ(back.record, project.record);
    EXPECT_TRUE(DecodeProject(EncodeProject(CProject{}), "p.lfp").record.empty());
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(Crc32(reinterpret_cast<const BYTE*>("123456789"), 9), 0xCBF43926u);
}

TEST(ProjectFile, EveryTruncationAndEveryFlippedByteIsRefused) {
    std::vector<BYTE> bytes = EncodeProject(Sample());
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::string error = ErrorOf(std::vector<BYTE>(bytes.begin(), bytes.begin() + length));
        // rfind with position 0 matches only at the start of the text. Below eight bytes either
        // message will do; from eight on it must be the truncation one.
        EXPECT_TRUE(error.rfind("p.lfp: truncated", 0) == 0 || error.rfind("p.lfp: not a", 0) == 0)
            << length << " " << error;
        if (length >= 8) {
            EXPECT_NE(error.find("truncated"), std::string::npos) << length;
        }
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::vector<BYTE> damaged = bytes;
        // Flipping the lowest bit changes the byte whatever its value was.
        damaged[at] ^= 0x01;
        EXPECT_FALSE(ErrorOf(damaged).empty()) << at;
    }
}

TEST(ProjectFile, HostileRecordLengthDoesNotWrapAround) {
    std::vector<BYTE> bytes = EncodeProject(Sample());
    // The second value is 2^64 - 40, so adding 40 to it in 64 bits gives zero; the third has only
    // the top bit set.
    for (ULONGLONG length : {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFD8ull, 0x8000000000000000ull}) {
        for (int i = 0; i < 8; ++i) {
            // The record length is eight bytes at offset 32, lowest byte first.
            bytes[32 + i] = static_cast<BYTE>(length >> (8 * i));
        }
        EXPECT_NE(ErrorOf(bytes).find("truncated"), std::string::npos) << length;
    }
}

TEST(ProjectFile, AtomicSaveReplacesWholeAndLeavesNoTemporaryFile) {
    CScratchFolder folder;
    std::string path = folder / "p.lfp";
    WriteProjectFile(path, Sample());
    CProject other;
    other.id = 3;
    // This project has an empty record, so the second save is shorter than the first.
    WriteProjectFile(path, other);
    EXPECT_EQ(ReadProjectFile(path).id, 3);
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
    // The parent folder does not exist, and the save has to report that by throwing.
    EXPECT_THROW(WriteProjectFile(folder / "absent/p.lfp", other), CHostError);
}

TEST(ProjectFile, AWellFramedButDamagedRecordIsReportedByTheCommands) {
    CScratchFolder folder;
    CProject project = Sample(); // framing intact, the record is noise
    WriteProjectFile(folder / "noise.lfp", project);
    CRunResult r = RunLumifrost({"get", folder / "noise.lfp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("lumifrost: " + (folder / "noise.lfp") + ": corrupted player record", 0), 0u)
        << r.err;
}

} // namespace
