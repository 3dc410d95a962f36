/*
 * Pins down the exact bytes that archives write for numbers, texts, counts, lists and maps, and
 * checks how cut or lying input is refused. The tests go through small helpers that store into a
 * memory file, hand back its bytes and load them again. The global allocation operators are
 * replaced here, so a test can measure the largest request or make a chosen one fail; both
 * switches are process-wide state held in atomics and are on only while a guard object lives. The
 * file tests at the end cover the stream beneath the archive: positions, gaps, names and errors.
 */
#include "Archive.h"
#include "Collections.h"
#include "File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <unistd.h>

// Largest single allocation while tracking is on: shows that hostile lengths are refused
// before anything is allocated for them.
namespace {
std::atomic<bool> g_trackAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
// While above zero, counts allocations down and fails the one that reaches zero.
std::atomic<long> g_allocationsBeforeFailure{0};

// Makes one allocation fail after the given number have succeeded. AllocationFailure(2) sets the
// counter to 3, and the third allocation brings it to zero and throws. From then on the counter
// rests at zero, so later allocations, such as those of a catch block, succeed again. The
// destructor disarms a counter that was not used up.
struct AllocationFailure {
    explicit AllocationFailure(long after) { g_allocationsBeforeFailure = after + 1; }
    ~AllocationFailure() { g_allocationsBeforeFailure = 0; }
    bool Happened() const { return g_allocationsBeforeFailure == 0; }
};

// Measures from zero: the maximum is reset before tracking is switched on. Whatever is allocated
// during the probe's life counts, the test's own objects included, so large inputs must be built
// before it.
struct AllocationProbe {
    AllocationProbe() {
        g_largestAllocation = 0;
        g_trackAllocations = true;
    }
    ~AllocationProbe() { g_trackAllocations = false; }
    size_t Largest() const { return g_largestAllocation; }
};
} // namespace

void* operator new(size_t size) {
    if (g_allocationsBeforeFailure > 0 && --g_allocationsBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    if (g_trackAllocations) {
        size_t seen = g_largestAllocation;
        // A failed exchange reloads seen with the current maximum, so the loop ends either with
        // this size stored or with a larger or equal one already there.
        while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would look like exhaustion; operator new must return a
    // non-null pointer even for size zero.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
// The array and nothrow forms too: the default ones would pair a sanitizer's allocation
// with our free.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void* operator new[](size_t size) {
    return ::operator new(size);
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    ::operator delete(p);
}

namespace {
using Bytes = std::vector<BYTE>;

// Returns the bytes that write puts into an archive. Close has to come before GetData, because the
// archive buffers and the last bytes may not have reached the file yet.
Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.GetData();
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Gives the cause of the archive exception, or -1 when loading went through. Exceptions of another
// kind, such as CMemoryException, pass on to the caller.
int CauseOfLoad(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Stands before the length prefix of a UTF-16 text; a text without it is 8-bit.
const Bytes kWideTag = {0xFF, 0xFE, 0xFF};

// A text of the given length whose units are all different from their neighbours and
// include surrogate halves, so that any shift or truncation shows.
CString PatternText(size_t length) {
    std::u16string s(length, u'\0');
    for (size_t i = 0; i < length; ++i) {
        // Unit 0 is 0x20 and unit 1 is 0x20 + 7919 = 0x1F0F. The remainder keeps results between
        // 0x20 and 0xFFEF, so no unit is zero and none is 0xFFFE or 0xFFFF.
        s[i] = static_cast<char16_t>(0x20 + (i * 7919) % 0xFFD0);
    }
    return CString(std::move(s));
}
} // namespace

TEST(Archive, NumbersAreLittleEndian) {
    Bytes bytes = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(0x7F) << static_cast<WORD>(0x1234) << -2 << static_cast<LONG>(100)
           << static_cast<DWORD>(0x89ABCDEF) << static_cast<ULONGLONG>(0x0102030405060708ULL)
           << static_cast<LONGLONG>(-3);
    });
    EXPECT_EQ(bytes, (Bytes{0x7F, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x64, 0x00, 0x00, 0x00,
                            0xEF, 0xCD, 0xAB, 0x89, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02,
                            0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    Load(bytes, [](CArchive& ar) {
        BYTE b = 0;
        WORD w = 0;
        int i = 0;
        LONG l = 0;
        DWORD d = 0;
        ULONGLONG q = 0;
        LONGLONG s = 0;
        ar >> b >> w >> i >> l >> d >> q >> s;
        EXPECT_EQ(b, 0x7F);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(l, 100);
        EXPECT_EQ(d, 0x89ABCDEFu);
        EXPECT_EQ(q, 0x0102030405060708ULL);
        EXPECT_EQ(s, -3);
    });
}

struct LengthCase {
    ULONGLONG length;
    Bytes prefix; // 8-bit form; the wide form is the tag followed by the same bytes
};

// The prefix grows by escape: one byte up to 254, then FF and a word, then FF FFFF and a dword,
// then also FFFFFFFF and a qword. A length equal to an escape value needs the next step. 65534
// skips the word form too, because FF FE FF would read as the wide tag. 70000 is 0x11170, hence 70
// 11 01 00. HostileLengthsFailBeforeAllocating picks rows 6 and 10 by index, so new rows belong at
// the end.
const LengthCase kLengthCases[] = {
    {0, {0x00}},
    {1, {0x01}},
    {254, {0xFE}},
    {255, {0xFF, 0xFF, 0x00}},
    {65533, {0xFF, 0xFD, 0xFF}},
    {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    {0xFFFFFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
    {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
    {1ULL << 40, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
};

TEST(Archive, StringLengthPrefixAtEveryBoundary) {
    for (const LengthCase& c : kLengthCases) {
        for (BOOL wide : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "length " << c.length << (wide ? " wide" : " 8-bit"));
            Bytes expected = wide ? Concat({kWideTag, c.prefix}) : c.prefix;
            Bytes bytes = Store([&](CArchive& ar) { AfxWriteStringLength(ar, c.length, wide); });
            EXPECT_EQ(bytes, expected);
            // Only the prefix is in the archive, with no text behind it, so reading a length must
            // not itself check that the characters are there.
            Load(bytes, [&](CArchive& ar) {
                int charSize = 0;
                EXPECT_EQ(AfxReadStringLength(ar, charSize), c.length);
                EXPECT_EQ(charSize, wide ? 2 : 1);
            });
        }
    }
}

TEST(Archive, WideTextsRoundTripAtEveryBoundary) {
    for (size_t length : {0, 1, 254, 255, 65534, 65535, 70000}) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        CString text = PatternText(length);
        Bytes bytes = Store([&](CArchive& ar) { ar << text << 42; });
        Bytes prefix;
        // Each length of the outer loop needs a row in kLengthCases; without one the prefix stays
        // empty and the size check fails.
        for (const LengthCase& c : kLengthCases) {
            if (c.length == length) {
                prefix = Concat({kWideTag, c.prefix});
            }
        }
        // Two bytes per unit, plus four for the int 42: length 254 gives 4 + 508 + 4 = 516.
        ASSERT_EQ(bytes.size(), prefix.size() + 2 * length + 4);
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
        if (length > 0) {
            EXPECT_EQ(bytes[prefix.size()], text[0] & 0xFF);
            EXPECT_EQ(bytes[prefix.size() + 1], text[0] >> 8);
        }
        Load(bytes, [&](CArchive& ar) {
            CString back(u"old");
            int after = 0;
            ar >> back >> after;
            EXPECT_EQ(back, text);
            EXPECT_EQ(after, 42);
        });
    }
}

TEST(Archive, NonAsciiTextIsUtf16LittleEndian) {
    const CString text(u"\u00e9\u20ac\U0001F3B5"); // é € and a surrogate pair
    Bytes bytes = Store([&](CArchive& ar) { ar << text; });
    // The length counts UTF-16 units, not characters: there are three characters but the count is
    // 4, as U+1F3B5 becomes D83C DFB5.
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFE, 0xFF, 0x04, 0xE9, 0x00, 0xAC, 0x20, 0x3C, 0xD8, 0xB5, 0xDF}));
    Load(bytes, [&](CArchive& ar) {
        CString back;
        ar >> back;
        EXPECT_EQ(back, text);
    });
}

TEST(Archive, EightBitTextsAreWindows1252) {
    // No tag, so six single bytes follow the length. 0x80 tells Windows-1252 from Latin-1: here it
    // is the euro sign, there a control code.
    Bytes shortForm = {0x06, 'C', 'a', 'f', 0xE9, ' ', 0x80};
    Load(shortForm, [](CArchive& ar) {
        CString text;
        ar >> text;
        EXPECT_EQ(text, CString(u"Caf\u00e9 \u20ac"));
    });
    // A byte-length of 300 in the word form.
    Bytes longForm = {0xFF, 0x2C, 0x01};
    longForm.insert(longForm.end(), 300, 'x');
    Load(longForm, [](CArchive& ar) {
        CString text;
        ar >> text;
        EXPECT_EQ(text, CString(u'x', 300));
    });
}

struct CountCase {
    DWORD_PTR count;
    Bytes bytes;
};

TEST(Archive, CountsUseTheWordDwordQwordSteps) {
    // Unlike a text length, 0xFFFE stays in the word form, as a count has no tag it could be
    // mistaken for; only 0xFFFF is the escape. 0x12345 becomes FF FF and then the dword 45 23 01
    // 00.
    const CountCase cases[] = {
        {0, {0x00, 0x00}},
        {5, {0x05, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
        {0xFFFFFFFE, {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
        {1ULL << 40, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(Archive, StringArrayIsCountThenTexts) {
    CStringArray list;
    list.Add(u"a");
    list.Add(u"");
    Bytes bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(bytes, (Bytes{0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00, 0xFF, 0xFE, 0xFF, 0x00}));

    CStringArray loaded;
    loaded.Add(u"x");
    loaded.Add(u"y");
    loaded.Add(u"z");
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded[0], CString(u"a"));
    EXPECT_EQ(loaded[1], CString());

    Bytes empty = Store([](CArchive& ar) { CStringArray().Serialize(ar); });
    EXPECT_EQ(empty, (Bytes{0x00, 0x00}));
    Load(empty, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.IsEmpty());
}

// A loaded list replaces the old one whatever their lengths, texts of every prefix form
// included, and a list that is not all there, or that runs out of memory at any allocation,
// leaves the old one as it was.
TEST(Archive, StringArrayLoadReplacesTheOldListOnlyWhenAllOfItLoads) {
    CStringArray stored;
    for (size_t length : {0, 3, 254, 255, 300, 70000, 12, 1}) {
        stored.Add(PatternText(length));
    }
    const Bytes bytes = Store([&](CArchive& ar) {
        stored.Serialize(ar);
        ar << 77;
    });
    auto listOf = [](std::initializer_list<size_t> lengths) {
        CStringArray list;
        for (size_t length : lengths) {
            list.Add(CString(u'o', static_cast<int>(length)));
        }
        return list;
    };
    auto same = [](const CStringArray& a, const CStringArray& b) {
        return a.GetSize() == b.GetSize() && std::equal(a.begin(), a.end(), b.begin());
    };
    // Against the eight stored texts these lists are empty, shorter, equally long and longer; the
    // 400 and 80000 units put long old texts where short ones arrive.
    const CStringArray olds[] = {listOf({}), listOf({5, 400}), listOf({1, 2, 3, 4, 5, 6, 7, 8}),
                                 listOf({80000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})};
    for (const CStringArray& old : olds) {
        SCOPED_TRACE(testing::Message() << "old list of " << old.GetSize());
        CStringArray list;
        list.Copy(old);
        int after = 0;
        Load(bytes, [&](CArchive& ar) {
            list.Serialize(ar);
            ar >> after;
        });
        EXPECT_TRUE(same(list, stored));
        EXPECT_EQ(after, 77);

        // Cut inside the texts: the count and some texts are there, not all.
        for (size_t cut : {size_t(3), size_t(700), bytes.size() / 2, bytes.size() - 30, bytes.size() - 5}) {
            list.Copy(old);
            // Counted from the end, the int takes 4 bytes, the 1-unit text 6 and the 12-unit text
            // 28. Dropping 5 leaves half of the last unit; dropping 30 ends inside the 12-unit
            // text.
            Bytes shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(CauseOfLoad(shortened, [&](CArchive& ar) { list.Serialize(ar); }),
                      CArchiveException::endOfFile)
                << "cut at " << cut;
            EXPECT_TRUE(same(list, old)) << "cut at " << cut;
        }

        bool failed = true;
        // Fails the first allocation, then the second, and so on, until a load finishes with the
        // countdown still running; only that clears failed. A failure that Serialize got over by
        // itself leaves failed set, so the loop goes on.
        for (long n = 0; failed && n < 100; ++n) {
            list.Copy(old);
            CMemFile file(bytes.data(), bytes.size());
            CArchive ar(&file, CArchive::load);
            // Armed after the file and the archive exist, so the allocations of their constructors
            // are not counted.
            AllocationFailure failure(n);
            try {
                list.Serialize(ar);
                failed = failure.Happened();
            } catch (const CMemoryException&) {
                EXPECT_TRUE(same(list, old)) << "allocation " << n << " failed";
            }
        }
        EXPECT_FALSE(failed) << "the load never ran without an allocation failing";
    }
}

// A list of wide and 8-bit texts mixed, as an older record may hold, loads by the slower road.
TEST(Archive, StringArrayWithEightBitTextsLoads) {
    // Each text names its own form: tag, 01 and 'a'; then 04 and four single bytes without a tag;
    // then a tagged empty text.
    const Bytes bytes = {0x03, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a',  0x00, 0x04,
                         'C',  'a',  'f',  0xE9, 0xFF, 0xFE, 0xFF, 0x00};
    CStringArray list;
    list.Add(u"old");
    Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0], CString(u"a"));
    EXPECT_EQ(list[1], CString(u"Caf\u00e9"));
    EXPECT_EQ(list[2], CString());
}

// A memory file lends its bytes to the archive, a file on disk does not: both make the same
// bytes, also when the list is stored over the middle of what a file already holds, and read
// back the same list, leaving the file right after it.
TEST(Archive, StringArrayBytesAreTheSameInMemoryAndOnDisk) {
    CStringArray list;
    for (int i = 0; i < 3000; ++i) {
        list.Add(PatternText(static_cast<size_t>(i % 7 == 0 ? 300 : i % 50)));
    }
    list.Add(PatternText(70000));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumifrost-list-" + std::to_string(getpid()) + ".bin");
    const CString name = CString::FromUtf8(path.string());
    // The 429 texts of 300 units alone take 606 bytes each, 259,974 in total, so the record starts
    // inside these 200,000 bytes and runs past their end: storing both overwrites and extends.
    const Bytes before(200000, 0xAB);
    auto storeInto = [&](CFile& file) {
        file.Write(before.data(), static_cast<UINT>(before.size()));
        file.Seek(100, CFile::begin);
        CArchive ar(&file, CArchive::store);
        ar << 5;
        list.Serialize(ar);
        ar << 6;
        ar.Close();
    };
    CMemFile memory;
    storeInto(memory);
    {
        CFile disk(name, CFile::modeCreate | CFile::modeWrite);
        storeInto(disk);
    }
    Bytes onDisk;
    {
        CFile disk(name, CFile::modeRead);
        onDisk.resize(static_cast<size_t>(disk.GetLength()));
        ASSERT_EQ(disk.Read(onDisk.data(), static_cast<UINT>(onDisk.size())), onDisk.size());
    }
    EXPECT_EQ(memory.GetData(), onDisk);
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.begin() + 100), Bytes(100, 0xAB));

    auto loadFrom = [&](CFile& file) {
        file.Seek(100, CFile::begin);
        CArchive ar(&file, CArchive::load);
        int five = 0;
        int six = 0;
        CStringArray back;
        back.Add(u"old");
        ar >> five;
        back.Serialize(ar);
        ar >> six;
        // Close puts the file right after the record, giving back what the archive may have read
        // ahead; the positions compared at the end depend on it.
        ar.Close();
        EXPECT_EQ(five, 5);
        EXPECT_EQ(six, 6);
        EXPECT_TRUE(back.GetSize() == list.GetSize() && std::equal(back.begin(), back.end(), list.begin()));
        BYTE next = 0;
        EXPECT_EQ(file.Read(&next, 1), file.GetLength() > file.GetPosition() ? 1u : 0u);
        return file.GetPosition();
    };
    CFile disk(name, CFile::modeRead);
    EXPECT_EQ(loadFrom(memory), loadFrom(disk));
    std::filesystem::remove(path);
}

TEST(Archive, MapIsCountThenKeyValuePairsAndLoadingMerges) {
    CMapStringToString map;
    // One entry keeps the expected bytes free of the order in which a map walks its keys.
    map.SetAt(u"-1", u"10|30");
    Bytes one = Store([&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(one, (Bytes{0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, '-', 0x00, '1', 0x00, 0xFF, 0xFE,
                          0xFF, 0x05, '1',  0x00, '0',  0x00, '|', 0x00, '3', 0x00, '0',  0x00}));

    CMapStringToString stored;
    stored.SetAt(u"b", u"3");
    stored.SetAt(u"c", u"4");
    Bytes bytes = Store([&](CArchive& ar) { stored.Serialize(ar); });

    CMapStringToString loaded;
    // Key a is only in the old map, c only in the stored one and b in both, where the stored value
    // wins.
    loaded.SetAt(u"a", u"1");
    loaded.SetAt(u"b", u"2");
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetCount(), 3);
    CString value;
    EXPECT_TRUE(loaded.Lookup(u"a", value) && value == u"1");
    EXPECT_TRUE(loaded.Lookup(u"b", value) && value == u"3");
    EXPECT_TRUE(loaded.Lookup(u"c", value) && value == u"4");
}

TEST(Archive, HostileLengthsFailBeforeAllocating) {
    const Bytes hostile[] = {
        // wide text claiming 2^40 characters
        Concat({kWideTag, kLengthCases[10].prefix, Bytes(16, 'A')}),
        // 8-bit text claiming 2^40 bytes
        Concat({kLengthCases[10].prefix, Bytes(16, 'A')}),
        // wide text claiming 65535 characters with 10 bytes behind it
        Concat({kWideTag, kLengthCases[6].prefix, Bytes(10, 'A')}),
    };
    for (const Bytes& bytes : hostile) {
        // Starts after the hostile bytes are built, so they do not count. The third input claims
        // 65535 units, or 131070 bytes, so even that smaller lie would break the 64 KiB limit if
        // memory were taken before the remaining length is checked.
        AllocationProbe probe;
        CString text(u"kept");
        EXPECT_EQ(CauseOfLoad(bytes, [&](CArchive& ar) { ar >> text; }), CArchiveException::endOfFile);
        EXPECT_EQ(text, CString(u"kept"));
        EXPECT_LT(probe.Largest(), 64u * 1024);
    }
}

TEST(Archive, HostileCountsFailBeforeAllocating) {
    const Bytes count40 = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    Bytes bytes = Concat({count40, Bytes(64, 0)});
    {
        AllocationProbe probe;
        CStringArray list;
        list.Add(u"kept");
        EXPECT_EQ(CauseOfLoad(bytes, [&](CArchive& ar) { list.Serialize(ar); }),
                  CArchiveException::endOfFile);
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list[0], CString(u"kept"));
        EXPECT_LT(probe.Largest(), 64u * 1024);
    }
    for (DWORD texts : {1000u, 1000000u}) {
        // The texts fit in the bytes that follow by their count, not by their lengths.
        Bytes plausible = Store([&](CArchive& ar) { ar.WriteCount(texts); });
        for (DWORD i = 0; i < texts; ++i) {
            // Four bytes per text: a tag and the length 254, which claims 508 more. Each text read
            // swallows the headers of 127 others, so the input runs out after a small part of the
            // count.
            plausible.insert(plausible.end(), {0xFF, 0xFE, 0xFF, 0xFE});
        }
        AllocationProbe probe;
        CStringArray list;
        list.Add(u"kept");
        EXPECT_EQ(CauseOfLoad(plausible, [&](CArchive& ar) { list.Serialize(ar); }),
                  CArchiveException::endOfFile);
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list[0], CString(u"kept"));
        // Besides the memory file's copy of the bytes, nothing near a list of that many texts.
        EXPECT_LT(probe.Largest(), std::max<size_t>(plausible.size() + 1, 64u * 1024));
        // One million texts give 4,000,006 bytes of input, below this limit of 4,194,304; a
        // million list slots of 8 bytes each would need 8,000,000.
        EXPECT_LT(probe.Largest(), 4u * 1024 * 1024);
    }
    {
        // 40 pairs need at least 80 bytes; 64 are there.
        Bytes forty = Concat({{40, 0}, Bytes(64, 0)});
        AllocationProbe probe;
        CMapStringToString map;
        map.SetAt(u"k", u"v");
        EXPECT_EQ(CauseOfLoad(forty, [&](CArchive& ar) { map.Serialize(ar); }), CArchiveException::endOfFile);
        EXPECT_EQ(map.GetCount(), 1);
        EXPECT_LT(probe.Largest(), 64u * 1024);
    }
}

// Over a pipe the remaining length is unknown; a long text is then read in slices, so the
// allocation stays near what actually arrived. A length no text can hold is refused at once.
TEST(Archive, HostileLengthOverAPipeAllocatesOnlyWhatArrives) {
    struct Case {
        ULONGLONG length;
        bool memoryException;
    };
    // 100,000,000 units is a length a text can have, so the load goes on until the data ends and
    // raises endOfFile; 2^40 raises CMemoryException.
    for (Case c : {Case{100000000, false}, Case{1ULL << 40, true}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Bytes bytes = Store([&](CArchive& ar) { AfxWriteStringLength(ar, c.length, TRUE); });
        bytes.insert(bytes.end(), 1000, 'A');
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // With the write end closed, the reader meets the end of the data; left open, it would
        // wait for ever. The bytes are few enough for the pipe's buffer, so writing them before
        // anyone reads does not block.
        close(fds[1]);
        CFile pipeFile;
        pipeFile.m_hFile = fds[0];
        AllocationProbe probe;
        CString text;
        try {
            CArchive ar(&pipeFile, CArchive::load);
            ar >> text;
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_FALSE(c.memoryException);
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        } catch (const CMemoryException&) {
            EXPECT_TRUE(c.memoryException);
        }
        EXPECT_TRUE(text.IsEmpty());
        // The limit is a little over 2 MiB, against the 200,000,000 bytes that the first length
        // claims.
        EXPECT_LE(probe.Largest(), 2u * 1024 * 1024 + 64);
    }
}

TEST(Archive, EveryTruncationRaisesEndOfFile) {
    CStringArray list;
    list.Add(u"first");
    list.Add(PatternText(300));
    CMapStringToString map;
    map.SetAt(u"key", u"value");
    Bytes bytes = Store([&](CArchive& ar) {
        ar << 7 << CString(u"text") << static_cast<WORD>(9);
        list.Serialize(ar);
        map.Serialize(ar);
        ar << static_cast<ULONGLONG>(1);
    });
    // Must read in the order and with the types used for storing, or a cut would be noticed at the
    // wrong place or not at all.
    auto readAll = [](CArchive& ar) {
        int i;
        CString s;
        WORD w;
        CStringArray l;
        CMapStringToString m;
        ULONGLONG q;
        ar >> i >> s >> w;
        l.Serialize(ar);
        m.Serialize(ar);
        ar >> q;
    };
    EXPECT_EQ(CauseOfLoad(bytes, readAll), -1);
    // The stream has 674 bytes, so the cuts run from an empty input to one that lacks only the
    // last byte of the final ULONGLONG.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes shortened(bytes.begin(), bytes.begin() + cut);
        EXPECT_EQ(CauseOfLoad(shortened, readAll), CArchiveException::endOfFile) << "cut at " << cut;
    }
}

TEST(Archive, WrongDirectionRaises) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    EXPECT_TRUE(storing.IsStoring());
    EXPECT_FALSE(storing.IsLoading());
    int value = 0;
    try {
        storing >> value;
        FAIL();
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    CArchive loading(&file, CArchive::load);
    EXPECT_TRUE(loading.IsLoading());
    try {
        loading << value;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

// A host frames the record inside its own file: after a loading archive closes, the file
// stands right after the record, whatever the archive had buffered.
TEST(Archive, OverARealFileAndLeavesItAfterTheRecord) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumifrost-archive-" + std::to_string(getpid()) + ".bin");
    const CString name = CString::FromUtf8(path.string());
    const CString longText = PatternText(70000);
    {
        CFile file(name, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << 1 << longText << CString(u"end");
        // Without this the trailer could land in the file ahead of bytes still in the archive's
        // buffer.
        ar.Close();
        const char trailer[] = "TRAILER";
        file.Write(trailer, 7);
    }
    {
        CFile file(name, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        int one = 0;
        CString text;
        CString end;
        ar >> one >> text >> end;
        EXPECT_EQ(one, 1);
        EXPECT_EQ(text, longText);
        EXPECT_EQ(end, CString(u"end"));
        // Sets the file back to the end of the record; otherwise the next read could start behind
        // bytes the archive had already buffered.
        ar.Close();
        char trailer[8] = {};
        EXPECT_EQ(file.Read(trailer, 8), 7u);
        EXPECT_STREQ(trailer, "TRAILER");
    }
    std::filesystem::remove(path);
}

TEST(File, MissingFileRaisesFileNotFound) {
    try {
        CFile file(u"/nonexistent-lumifrost\\no-file.bin", CFile::modeRead);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        // The exception keeps the name as it was passed, backslash included, not a converted path.
        EXPECT_EQ(e.m_strFileName, CString(u"/nonexistent-lumifrost\\no-file.bin"));
    }
}

TEST(File, BackslashesSeparateFolders) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumifrost-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const CString name = CString::FromUtf8(dir.string()) + u"\\data.bin";
    {
        CFile file(name, CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
        EXPECT_EQ(file.GetLength(), 3u);
        EXPECT_EQ(file.GetFileName(), CString(u"data.bin"));
    }
    // Looked up by the native path: a file whose own name contained the backslash would not be
    // found here.
    EXPECT_TRUE(std::filesystem::exists(dir / "data.bin"));
    std::filesystem::remove_all(dir);
}

TEST(File, MemFileReadsWritesAndSeeks) {
    CMemFile file;
    file.Write("hello", 5);
    EXPECT_EQ(file.GetLength(), 5u);
    file.Seek(1, CFile::begin);
    file.Write("EL", 2);
    file.Seek(7, CFile::begin);
    file.Write("!", 1);
    // Writing at 7 when the data ended at 5 fills positions 5 and 6 with zeros.
    EXPECT_EQ(file.GetData(), (Bytes{'h', 'E', 'L', 'l', 'o', 0, 0, '!'}));
    file.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 16), 8u);
    EXPECT_EQ(file.Read(buf, 16), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    // A write that starts inside the data and runs past its end overwrites, then appends.
    file.Seek(6, CFile::begin);
    // Position 6 of 8: X and Y replace bytes 6 and 7, Z is appended, and the size becomes 9.
    file.Write("XYZ", 3);
    EXPECT_EQ(file.GetData(), (Bytes{'h', 'E', 'L', 'l', 'o', 0, 'X', 'Y', 'Z'}));
    EXPECT_EQ(file.GetPosition(), 9u);
}

// Many small writes, as the archive's buffer makes them, add up to the same bytes.
TEST(File, MemFileGrowsThroughManySmallWrites) {
    CMemFile file;
    Bytes expected;
    for (int i = 0; i < 100000; ++i) {
        const BYTE piece[3] = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(i >> 16)};
        // The sizes cycle through 1, 2 and 3, so writes start at shifting offsets; together they
        // make 199,999 bytes.
        file.Write(piece, 1 + i % 3);
        expected.insert(expected.end(), piece, piece + 1 + i % 3);
    }
    EXPECT_EQ(file.GetData(), expected);
}
