// GetIconSVG end to end: the built-in fonts, a map-file font, centring, failures, and the
// outlines' fidelity to FreeType's own rendering of the glyphs.

#include "GlyphTestFonts.h"
#include "KyvaneExtension.h"
#include "iconfont/IconTables.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace glyphtest;
namespace fs = std::filesystem;

namespace {

constexpr int kBox = 1024;

// Reads path data of exactly the form GetIconSVG writes: items "Mx y", "Lx y" (optionally
// closed by "Z "), "Cx y, x y, x y" and "Z Mx y", one space between items. Anything else
// gives no path.
class CPathDataReader {
public:
    explicit CPathDataReader(std::string text) : s(std::move(text)) {}

    std::optional<QPainterPath> Read() {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        bool first = true;
        while (pos < s.size()) {
            if (!first && !Expect(" ")) {
                return std::nullopt;
            }
            first = false;
            if (Accept("Z ")) {
                if (!Peek('M')) {
                    return std::nullopt;
                }
                path.closeSubpath();
            }
            char command = pos < s.size() ? s[pos++] : '\0';
            int x, y;
            switch (command) {
            case 'M':
                if (!Point(x, y)) {
                    return std::nullopt;
                }
                path.moveTo(x, y);
                break;
            case 'L':
                if (path.elementCount() == 0 || !Point(x, y)) {
                    return std::nullopt;
                }
                path.lineTo(x, y);
                if (Accept("Z ")) {
                    path.closeSubpath();
                }
                break;
            case 'C': {
                int x1, y1, x2, y2;
                if (path.elementCount() == 0 || !Point(x1, y1) || !Expect(", ") || !Point(x2, y2) ||
                    !Expect(", ") || !Point(x, y)) {
                    return std::nullopt;
                }
                path.cubicTo(x1, y1, x2, y2, x, y);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return path;
    }

private:
    bool Peek(char c) const { return pos < s.size() && s[pos] == c; }
    bool Accept(const char* t) {
        if (s.compare(pos, std::strlen(t), t) == 0) {
            pos += std::strlen(t);
            return true;
        }
        return false;
    }
    bool Expect(const char* t) { return Accept(t); }
    bool Number(int& v) {
        size_t start = pos;
        if (Peek('-')) {
            ++pos;
        }
        size_t digits = pos;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            ++pos;
        }
        if (pos == digits || (s[digits] == '0' && pos - digits > 1)) {
            return false;
        }
        v = std::stoi(s.substr(start, pos - start));
        return true;
    }
    bool Point(int& x, int& y) { return Number(x) && Expect(" ") && Number(y); }

    std::string s;
    size_t pos = 0;
};

using Coverage = std::vector<std::uint8_t>;

Coverage RasterisePathData(const CString& data) {
    std::optional<QPainterPath> path = CPathDataReader(data.ToUtf8()).Read();
    if (!path) {
        ADD_FAILURE() << "not path data of the expected form: " << data.ToUtf8().substr(0, 200);
        return {};
    }
    QImage image(kBox, kBox, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(*path, Qt::black);
    }
    Coverage out(static_cast<size_t>(kBox) * kBox);
    for (int y = 0; y < kBox; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kBox; ++x) {
            out[static_cast<size_t>(y) * kBox + x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    return out;
}

// FreeType's own rendering of the glyph at a 1024 pixel em, unhinted, placed where the
// icon's outline should be: its box's top left at 0, 0, then moved into the middle of
// the 1024 box when it is narrower.
class CFreeTypeReference {
public:
    explicit CFreeTypeReference(const std::string& file) {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            face = nullptr;
        }
    }
    ~CFreeTypeReference() {
        if (face) {
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    bool Loaded() const { return face != nullptr; }

    Coverage Render(char32_t codePoint) {
        Coverage out(static_cast<size_t>(kBox) * kBox);
        FT_Set_Pixel_Sizes(face, 0, kBox);
        if (FT_Load_Char(face, codePoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            ADD_FAILURE() << "FreeType cannot load U+" << std::hex << static_cast<unsigned>(codePoint);
            return out;
        }
        FT_Outline* outline = &face->glyph->outline;
        CBox box = PathPointsBox(outline);
        double width = box.xMax - box.xMin, height = box.yMax - box.yMin;
        double dx = width < kBox ? (kBox - width) / 2 : 0;
        double dy = width < kBox ? (kBox - height) / 2 : 0;
        // The bitmap's y grows upward from its bottom row.
        FT_Outline_Translate(outline, static_cast<FT_Pos>(std::lround((dx - box.xMin) * 64)),
                             static_cast<FT_Pos>(std::lround((kBox - dy - box.yMax) * 64)));
        FT_Bitmap bitmap{};
        bitmap.rows = kBox;
        bitmap.width = kBox;
        bitmap.pitch = kBox;
        bitmap.buffer = out.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        EXPECT_EQ(FT_Outline_Get_Bitmap(library, outline, &bitmap), 0);
        return out;
    }

private:
    struct CBox {
        double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
        double x = 0, y = 0; // current point
        void Add(double px, double py) {
            xMin = std::min(xMin, px), xMax = std::max(xMax, px);
            yMin = std::min(yMin, py), yMax = std::max(yMax, py);
        }
    };

    // The box of the outline's points in pixels as a path of cubic curves holds them:
    // a quadratic control point stands as the two cubic ones two thirds of the way
    // towards it. The icon is placed by the box of its path's points.
    static CBox PathPointsBox(const FT_Outline* outline) {
        CBox box;
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* user) {
            auto* b = static_cast<CBox*>(user);
            b->x = to->x / 64.0, b->y = to->y / 64.0;
            b->Add(b->x, b->y);
            return 0;
        };
        funcs.line_to = funcs.move_to;
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
            auto* b = static_cast<CBox*>(user);
            double cx = c->x / 64.0, cy = c->y / 64.0, tx = to->x / 64.0, ty = to->y / 64.0;
            b->Add(b->x + (cx - b->x) * 2 / 3, b->y + (cy - b->y) * 2 / 3);
            b->Add(tx + (cx - tx) * 2 / 3, ty + (cy - ty) * 2 / 3);
            b->x = tx, b->y = ty;
            b->Add(tx, ty);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            auto* b = static_cast<CBox*>(user);
            b->Add(c1->x / 64.0, c1->y / 64.0);
            b->Add(c2->x / 64.0, c2->y / 64.0);
            b->x = to->x / 64.0, b->y = to->y / 64.0;
            b->Add(b->x, b->y);
            return 0;
        };
        FT_Outline_Decompose(const_cast<FT_Outline*>(outline), &funcs, &box);
        return box;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

double IntersectionOverUnion(const Coverage& a, const Coverage& b) {
    if (a.size() != b.size()) {
        return 0;
    }
    double both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += std::min(a[i], b[i]);
        either += std::max(a[i], b[i]);
    }
    return either > 0 ? both / either : 0;
}

// A library folder with the Material Icons font and a map-file font built from the test
// font, and an object set up as a host would set it up.
class GlyphSvgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::random_device seed;
        library = fs::temp_directory_path() / ("lumifrost-glyph-svg-" + std::to_string(seed()));
        fs::create_directories(library / "Material Icons");
        fs::create_directories(library / "Test Icons");
        fs::create_directories(library / "Empty Icons");
        fs::copy_file(MaterialIconsFont(), library / "Material Icons" / "MaterialIcons-Regular.ttf");
        fs::copy_file(TestIconsFont(), library / "Test Icons" / "TestIcons.ttf");
        std::ofstream(library / "Test Icons" / "glyphs.json")
            << R"({"icons": {"e900": {"name": "home"}, "e901": {"name": "narrow"}, "e902": {"name": "wide"},)"
            << R"( "e903": {"name": "full"}, "0020": {"name": "blank"}, "zz": {"name": "zero"},)"
            << R"( "A": {"name": "letter"}}})";
    }
    static void TearDownTestSuite() { fs::remove_all(library); }

    void SetUp() override {
        object.SetFontLibraryFolder(Wide(library.string() + "/"),
                                    Wide(fs::path(FontAwesomeFont()).parent_path().string() + "/"));
    }

    CString Svg(const char16_t* family, const char16_t* name) {
        object.iconFontFamily = family;
        return object.GetIconSVG(name);
    }

    static inline fs::path library;
    CKyvaneExtension object;
};

} // namespace

TEST_F(GlyphSvgTest, FontAwesomeNamesAreExactAndBothFamilyNamesWork) {
    CString glass = Svg(u"Font Awesome", u"glass");
    EXPECT_FALSE(glass.IsEmpty());
    EXPECT_EQ(glass.Left(1), CString(u"M"));
    EXPECT_EQ(Svg(u"FontAwesome", u"glass"), glass);
    EXPECT_TRUE(Svg(u"Font Awesome", u"Glass").IsEmpty());
    EXPECT_TRUE(Svg(u"Font Awesome", u"fa-glass").IsEmpty());
    EXPECT_TRUE(Svg(u"Font Awesome", u"").IsEmpty());
    // "font awesome" is a map-file family, and the library has no folder of that name.
    EXPECT_TRUE(Svg(u"font awesome", u"glass").IsEmpty());
    EXPECT_NE(Svg(u"Font Awesome", u"music"), glass);
}

TEST_F(GlyphSvgTest, UnknownMaterialIconsNamesDrawTheHomeIcon) {
    CString home = Svg(u"Material Icons", u"home");
    EXPECT_FALSE(home.IsEmpty());
    EXPECT_EQ(Svg(u"Material Icons", u"no such icon"), home);
    EXPECT_EQ(Svg(u"Material Icons", u"play_arrow"), home);
    EXPECT_NE(Svg(u"Material Icons", u"play arrow"), home);
}

TEST_F(GlyphSvgTest, MapFileFontsMatchNamesWithTheirCase) {
    struct Case {
        const char16_t* name;
        const char16_t* want;
    };
    Case cases[] = {
        // The house, 800 x 900, moved by (112, 62).
        {u"home", u"M112 962 L112 362 L512 62 L912 362 L912 962Z "},
        // Not in the map with this case: the default glyph U+F100, the triangle, 824 x 700.
        {u"Home", u"M100 862 L512 162 L924 862Z "},
        {u"nothing", u"M100 862 L512 162 L924 862Z "},
        // Centring: 200 x 300 moved by half the spare room; 1100 and 1024 wide not moved.
        {u"narrow", u"M412 662 L412 362 L612 362 L612 662Z "},
        {u"wide", u"M0 300 L0 0 L1100 0 L1100 300Z "},
        {u"full", u"M0 200 L0 0 L1024 0 L1024 200Z "},
        // No outline: a space, the character 0 of an unreadable code, a character the font lacks.
        {u"blank", u""},
        {u"zero", u""},
        {u"letter", u""},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Svg(u"Test Icons", k.name), CString(k.want)) << CString(k.name).ToUtf8();
    }
}

TEST_F(GlyphSvgTest, MissingFontFilesGiveEmptyText) {
    EXPECT_TRUE(Svg(u"No Such Icons", u"home").IsEmpty());
    EXPECT_TRUE(Svg(u"Empty Icons", u"home").IsEmpty());
    object.SetFontLibraryFolder(u"", u"");
    EXPECT_TRUE(Svg(u"Test Icons", u"home").IsEmpty());
    EXPECT_TRUE(Svg(u"Material Icons", u"home").IsEmpty());
    // Font Awesome's file is looked for in its own folder only.
    object.SetFontLibraryFolder(Wide(library.string() + "/"), Wide(library.string() + "/"));
    EXPECT_TRUE(Svg(u"Font Awesome", u"glass").IsEmpty());
    EXPECT_FALSE(Svg(u"Test Icons", u"home").IsEmpty());
}

TEST_F(GlyphSvgTest, OutlinesMatchFreeTypesRendering) {
    struct Font {
        const char16_t* family;
        std::string file;
        const CIconTableRow* table;
        int rows;
        int step;
        std::vector<const char16_t*> more; // named in the edge cases, or of unusual shape
    };
    Font fonts[] = {{u"Font Awesome",
                     FontAwesomeFont(),
                     FontAwesomeIconTable,
                     FontAwesomeIconCount,
                     29,
                     {u"glass", u"font-awesome", u"circle-o-notch", u"ellipsis-h", u"minus"}},
                    {u"Material Icons",
                     MaterialIconsFont(),
                     MaterialIconTable,
                     MaterialIconCount,
                     42,
                     {u"home", u"error", u"spa", u"more horiz", u"remove"}}};
    for (const auto& font : fonts) {
        CFreeTypeReference reference(font.file);
        ASSERT_TRUE(reference.Loaded()) << font.file;
        std::vector<const CIconTableRow*> icons;
        for (int row = 0; row < font.rows; row += font.step) {
            icons.push_back(&font.table[row]);
        }
        icons.push_back(&font.table[font.rows - 1]);
        for (const char16_t* name : font.more) {
            auto* row = std::find_if(font.table, font.table + font.rows,
                                     [&](const CIconTableRow& r) { return CString(r.name) == name; });
            ASSERT_NE(row, font.table + font.rows) << CString(name).ToUtf8();
            icons.push_back(row);
        }
        EXPECT_GE(icons.size(), 20u);
        for (const CIconTableRow* icon : icons) {
            CString data = Svg(font.family, icon->name);
            ASSERT_FALSE(data.IsEmpty()) << CString(icon->name).ToUtf8();
            double iou = IntersectionOverUnion(RasterisePathData(data), reference.Render(icon->codePoint));
            EXPECT_GE(iou, 0.98) << CString(font.family).ToUtf8() << " " << CString(icon->name).ToUtf8();
        }
    }
}

namespace {
// Glass from Font Awesome's folder, asked on a thread of its own: nothing kept from before.
CString FreshGlass(const fs::path& folder) {
    CString svg;
    std::thread([&] {
        CKyvaneExtension o;
        o.SetFontLibraryFolder(u"", Wide(folder.string() + "/"));
        o.iconFontFamily = u"Font Awesome";
        svg = o.GetIconSVG(u"glass");
    }).join();
    return svg;
}
} // namespace

// Whatever way the font file under the folder's name changes between two calls, the next
// call draws from the file there now, as a first call would.
TEST(GlyphSvgFileChanges, EveryChangeOfTheFileIsSeen) {
    using Change = void (*)(const fs::path& base, const std::string& font);
    // Each change puts the font at base/fonts/fontawesome-webfont.ttf.
    struct Case {
        const char* how;
        Change setUp;
        Change change;
    };
    static constexpr const char* kName = "fontawesome-webfont.ttf";
    auto plain = [](const fs::path& base, const std::string& font) {
        fs::create_directories(base / "fonts");
        fs::copy_file(font, base / "fonts" / kName, fs::copy_options::overwrite_existing);
    };
    auto linked = [](const fs::path& base, const std::string& font) {
        fs::create_directories(base / "fonts");
        fs::create_directories(base / "store");
        const fs::path target = base / "store" / fs::path(font).filename();
        fs::copy_file(font, target, fs::copy_options::overwrite_existing);
        fs::create_symlink(target, base / "fonts" / "new-link");
        fs::rename(base / "fonts" / "new-link", base / "fonts" / kName);
    };
    auto linkedFolder = [](const fs::path& base, const std::string& font) {
        const fs::path store = base / ("store-" + fs::path(font).stem().string());
        fs::create_directories(store);
        fs::copy_file(font, store / kName, fs::copy_options::overwrite_existing);
        fs::create_directory_symlink(store, base / "new-link");
        fs::rename(base / "new-link", base / "fonts");
    };
    const Case cases[] = {
        {"rewritten in place", plain, plain},
        {"renamed over", plain,
         [](const fs::path& base, const std::string& font) {
             fs::copy_file(font, base / "fonts" / "next.tmp");
             fs::rename(base / "fonts" / "next.tmp", base / "fonts" / kName);
         }},
        {"removed and written anew", plain,
         [](const fs::path& base, const std::string& font) {
             fs::remove(base / "fonts" / kName);
             fs::copy_file(font, base / "fonts" / kName);
         }},
        {"its folder replaced", plain,
         [](const fs::path& base, const std::string& font) {
             static int n = 0;
             fs::rename(base / "fonts", base / ("old-" + std::to_string(++n)));
             fs::create_directories(base / "fonts");
             fs::copy_file(font, base / "fonts" / kName);
         }},
        {"a link pointed elsewhere", linked, linked},
        {"a linked folder pointed elsewhere", linkedFolder, linkedFolder},
    };
    const std::string first = FontAwesomeFont();
    const std::string second = TestIconsFont(); // no glyph at Font Awesome's glass
    ASSERT_FALSE(first.empty());
    std::random_device seed;
    for (const Case& k : cases) {
        const fs::path base =
            fs::temp_directory_path() / ("lumifrost-glyph-change-" + std::to_string(seed()));
        k.setUp(base, first);
        CKyvaneExtension object;
        object.SetFontLibraryFolder(u"", Wide((base / "fonts").string() + "/"));
        object.iconFontFamily = u"Font Awesome";
        const CString glass = object.GetIconSVG(u"glass");
        ASSERT_FALSE(glass.IsEmpty()) << k.how;
        EXPECT_EQ(object.GetIconSVG(u"glass"), glass) << k.how;
        k.change(base, second);
        EXPECT_EQ(object.GetIconSVG(u"glass"), FreshGlass(base / "fonts")) << k.how;
        EXPECT_TRUE(object.GetIconSVG(u"glass").IsEmpty()) << k.how;
        k.change(base, first);
        EXPECT_EQ(object.GetIconSVG(u"glass"), glass) << k.how << ", back";
        fs::remove(base / "fonts" / kName);
        EXPECT_TRUE(object.GetIconSVG(u"glass").IsEmpty()) << k.how << ", removed";
        fs::remove_all(base);
    }
}

// Threads asking for icons at once each draw what one thread alone draws, and a change of
// the file made while they wait is seen by every one of them on its next call.
TEST(GlyphSvgFileChanges, ThreadsAtOnceDrawAloneAndSeeAChange) {
    const std::string font = FontAwesomeFont();
    ASSERT_FALSE(font.empty());
    std::random_device seed;
    const fs::path base = fs::temp_directory_path() / ("lumifrost-glyph-threads-" + std::to_string(seed()));
    fs::create_directories(base / "fonts");
    const fs::path file = base / "fonts" / "fontawesome-webfont.ttf";
    fs::copy_file(font, file);
    CKyvaneExtension object;
    object.SetFontLibraryFolder(u"", Wide((base / "fonts").string() + "/"));
    object.iconFontFamily = u"Font Awesome";

    std::vector<const char16_t*> names;
    for (size_t i = 0; i < std::size(FontAwesomeIconTable); i += 23) {
        names.push_back(FontAwesomeIconTable[i].name);
    }
    std::vector<CString> alone;
    std::thread([&] {
        CKyvaneExtension own;
        own.SetFontLibraryFolder(u"", Wide((base / "fonts").string() + "/"));
        own.iconFontFamily = u"Font Awesome";
        for (const char16_t* name : names) {
            alone.push_back(own.GetIconSVG(name));
        }
    }).join();
    ASSERT_FALSE(alone.front().IsEmpty());

    // Each phase: every thread asks for every icon, starting at its own place in the list.
    constexpr int kThreads = 4;
    enum Phase { kFirst, kReplaced, kBack, kPhases };
    std::barrier sync(kThreads + 1);
    std::atomic<int> wrong[kPhases] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int phase = kFirst; phase < kPhases; ++phase) {
                sync.arrive_and_wait(); // the file is as the phase wants it
                for (size_t k = 0; k < names.size(); ++k) {
                    const size_t i = (k + static_cast<size_t>(t) * 7) % names.size();
                    const CString svg = object.GetIconSVG(names[i]);
                    if (phase == kReplaced ? !svg.IsEmpty() : svg != alone[i]) {
                        ++wrong[phase];
                    }
                }
                sync.arrive_and_wait(); // every thread is done with it
            }
        });
    }
    sync.arrive_and_wait();
    sync.arrive_and_wait();
    // Replaced by a font without Font Awesome's glyphs: every icon is empty.
    fs::copy_file(TestIconsFont(), base / "fonts" / "next.tmp");
    fs::rename(base / "fonts" / "next.tmp", file);
    sync.arrive_and_wait();
    sync.arrive_and_wait();
    // Written back in place.
    fs::copy_file(font, file, fs::copy_options::overwrite_existing);
    sync.arrive_and_wait();
    sync.arrive_and_wait();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong[kFirst].load(), 0);
    EXPECT_EQ(wrong[kReplaced].load(), 0);
    EXPECT_EQ(wrong[kBack].load(), 0);
    fs::remove_all(base);
}

namespace {
// Runs the steps in a forked child; true when they all held there.
bool InChild(const std::function<bool()>& steps) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(steps() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes io_uring_setup fail in this process, as a filter of system calls or an older
// kernel does.
bool RefuseIoUring() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
           syscall(__NR_io_uring_setup, 1u, nullptr) < 0;
}
} // namespace

// Changes made elsewhere than by this thread's own calls: by a child process, by a thread
// that tells of it through memory alone, after a fork on either side, and where the
// process may not use io_uring. Each is seen by the next call.
TEST(GlyphSvgFileChanges, ChangesFromElsewhereAreSeen) {
    const std::string first = FontAwesomeFont();
    const std::string second = TestIconsFont(); // no glyph at Font Awesome's glass
    ASSERT_FALSE(first.empty());
    std::random_device seed;
    const fs::path base = fs::temp_directory_path() / ("lumifrost-glyph-elsewhere-" + std::to_string(seed()));
    fs::create_directories(base / "fonts");
    const fs::path file = base / "fonts" / "fontawesome-webfont.ttf";
    auto put = [&](const std::string& font) {
        fs::copy_file(font, file, fs::copy_options::overwrite_existing);
    };
    auto replace = [&](const std::string& font) {
        fs::copy_file(font, base / "fonts" / "next.tmp", fs::copy_options::overwrite_existing);
        fs::rename(base / "fonts" / "next.tmp", file);
    };
    put(first);
    CKyvaneExtension object;
    object.SetFontLibraryFolder(u"", Wide((base / "fonts").string() + "/"));
    object.iconFontFamily = u"Font Awesome";
    const CString glass = object.GetIconSVG(u"glass");
    ASSERT_FALSE(glass.IsEmpty());
    auto drawsFirst = [&] { return object.GetIconSVG(u"glass") == glass; };
    auto drawsSecond = [&] { return object.GetIconSVG(u"glass").IsEmpty(); };

    // A child process that has finished writing.
    ASSERT_TRUE(InChild([&] { return put(second), true; }));
    EXPECT_TRUE(drawsSecond()) << "written in place by a child";
    ASSERT_TRUE(InChild([&] { return replace(first), true; }));
    EXPECT_TRUE(drawsFirst()) << "renamed over by a child";

    // A thread whose writes are known here only by an atomic, waited for without a call.
    {
        std::atomic<int> asked{0}, done{0};
        constexpr int kRounds = 40;
        std::thread writer([&] {
            for (int round = 1; round <= kRounds; ++round) {
                while (asked.load(std::memory_order_acquire) != round) {
                }
                const std::string& font = round % 2 ? second : first;
                round % 4 < 2 ? put(font) : replace(font);
                done.store(round, std::memory_order_release);
            }
        });
        int wrong = 0;
        for (int round = 1; round <= kRounds; ++round) {
            // The faces of the file as it is are kept before each change.
            wrong += (round % 2 ? drawsFirst() : drawsSecond()) ? 0 : 1;
            asked.store(round, std::memory_order_release);
            while (done.load(std::memory_order_acquire) != round) {
            }
            wrong += (round % 2 ? drawsSecond() : drawsFirst()) ? 0 : 1;
        }
        writer.join();
        EXPECT_EQ(wrong, 0) << "changed by a thread";
    }
    ASSERT_TRUE(drawsFirst());

    // Forked with the faces kept: the child draws and sees its own changes, and the parent
    // sees the change the child leaves behind.
    EXPECT_TRUE(InChild([&] {
        if (!drawsFirst()) {
            return false;
        }
        put(second);
        if (!drawsSecond()) {
            return false;
        }
        replace(first);
        if (!drawsFirst()) {
            return false;
        }
        put(second);
        return true;
    })) << "in a forked child";
    EXPECT_TRUE(drawsSecond()) << "left changed by a forked child";
    put(first);
    EXPECT_TRUE(drawsFirst());

    // Where io_uring cannot be had, on a thread that has no faces yet.
    EXPECT_TRUE(InChild([&] {
        if (!RefuseIoUring()) {
            return false;
        }
        bool held = true;
        std::thread([&] {
            held = drawsFirst() && drawsFirst();
            put(second);
            held = held && drawsSecond();
            replace(first);
            held = held && drawsFirst();
            InChild([&] { return put(second), true; });
            held = held && drawsSecond();
        }).join();
        return held;
    })) << "without io_uring";
    fs::remove_all(base);
}
