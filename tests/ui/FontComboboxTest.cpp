// The font name combo box against fontconfig's own list, with fixture fonts
// that are symbol-encoded and CFF-outlined, and the freeing of its item data.

#include "UiTestSupport.h"

#include "ui/FontCombobox.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

// Deletions are recorded while the flag is on, into a fixed table (no allocation inside delete).
namespace {
std::atomic<bool> g_recordDeletes{false};
void* g_deleted[4096];
std::atomic<int> g_deletedCount{0};
void Note(void* p) {
    if (p && g_recordDeletes.load(std::memory_order_relaxed)) {
        const int i = g_deletedCount.fetch_add(1);
        if (i < 4096) {
            g_deleted[i] = p;
        }
    }
}
} // namespace

void operator delete(void* p) noexcept {
    Note(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Note(p);
    std::free(p);
}
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

namespace {

// TrueType, not symbol: the faces the combo must offer, by fontconfig's own account.
std::set<std::string> FontconfigTrueTypeFamilies() {
    std::set<std::string> families;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":fontformat=TrueType:symbol=False"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        // Every family name a face carries ("DejaVu Sans" and "DejaVu Sans Condensed").
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            families.insert(reinterpret_cast<const char*>(family));
        }
    }
    FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

class FontComboboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallFixtureFonts();
        parent = std::make_unique<CRecordingParent>(RECT{100, 100, 400, 300});
        HWND h = CreateControl(WC_COMBOBOX, u"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
                               0, RECT{10, 10, 170, 200}, parent->m_hWnd, 5043);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(combo.SubclassWindow(h));
    }
    void TearDown() override {
        CancelPendingModalActions();
        combo.DestroyWindow();
        parent.reset();
        ProcessEvents();
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            names.push_back(text.ToUtf8());
        }
        return names;
    }

    CWatchdog watchdog{30};
    std::unique_ptr<CRecordingParent> parent;
    CFontCombobox combo;
};

TEST_F(FontComboboxTest, ListsTheTrueTypeFacesThatAreNotSymbolFontsSorted) {
    const std::vector<std::string> names = Entries();
    ASSERT_FALSE(names.empty());
    const std::set<std::string> expected = FontconfigTrueTypeFamilies();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size()) << "one entry per family name";
    // The fixtures: a symbol TrueType face and a CFF face are left out, a plain TrueType one is in.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Lumifrost Symbol Test"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Lumifrost Cff Test"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Arial Lumifrost Test"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DejaVu Sans"), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));
    // Each entry's item data is the face's own record.
    for (int i = 0; i < combo.GetCount(); ++i) {
        auto* lf = static_cast<LOGFONTW*>(combo.GetItemDataPtr(i));
        ASSERT_NE(lf, nullptr);
        EXPECT_EQ(CString(lf->lfFaceName).ToUtf8(), names[static_cast<size_t>(i)]);
        EXPECT_NE(lf->lfCharSet, 2); // SYMBOL_CHARSET
    }
}

TEST_F(FontComboboxTest, DestroyFreesOneAllocationPerEntry) {
    std::set<void*> data;
    for (int i = 0; i < combo.GetCount(); ++i) {
        data.insert(combo.GetItemDataPtr(i));
    }
    ASSERT_EQ(data.size(), static_cast<size_t>(combo.GetCount()));
    ASSERT_EQ(data.count(nullptr), 0u);
    g_deletedCount = 0;
    g_recordDeletes = true;
    combo.DestroyWindow();
    g_recordDeletes = false;
    int freed = 0;
    for (int i = 0; i < std::min(g_deletedCount.load(), 4096); ++i) {
        freed += data.count(g_deleted[i]) ? 1 : 0;
    }
    EXPECT_EQ(freed, static_cast<int>(data.size()));
    EXPECT_EQ(combo.m_hWnd, nullptr);
}

TEST_F(FontComboboxTest, SelectByPrefixIgnoresCase) {
    EXPECT_GE(combo.SelectString(-1, u"dejavu sans"), 0);
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text.Left(11), CString(u"DejaVu Sans"));
    EXPECT_EQ(combo.SelectString(-1, u"No Such Face"), CB_ERR);
}

} // namespace
