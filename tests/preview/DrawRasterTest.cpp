// The preview painted on real pixels, and the pictures of every preset.

#include "../platform/GuiTestSupport.h"
#include "DeviceContextRaster.h"
#include "DeviceContextRecording.h"
#include "KyvaneExtension.h"
#include "web/Formatters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QString>

#include <map>

namespace {
class DrawRasterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    QImage Paint(RECT rect, int dpi = 96) {
        QImage image = CreateRasterImage(rect.right, rect.bottom, dpi);
        {
            CRasterDC dc(&image, dpi);
            object.Draw(&dc, &rect);
        }
        return image;
    }
    COLORREF Card() const {
        return BlendColors(object.glassColor, object.ambientBaseColor, object.glassOpacity);
    }

    // Where the play button lands, taken from a recording of the same call.
    RECT PlayButton(RECT rect) {
        CRecordingDC dc;
        object.Draw(&dc, &rect);
        for (const CDcCall& c : dc.Calls(CDcOp::Ellipse)) {
            if (c.brush.color == object.accentPrimaryColor && c.pen.color == object.accentSecondaryColor &&
                c.pen.style == PS_SOLID) {
                return c.rect;
            }
        }
        return {};
    }

    // The most frequent colour of the square of side 2·half around (x, y).
    static COLORREF Dominant(const QImage& image, int x, int y, int half) {
        std::map<COLORREF, int> counts;
        for (int dy = -half; dy < half; ++dy) {
            for (int dx = -half; dx < half; ++dx) {
                ++counts[PixelAt(image, x + dx, y + dy)];
            }
        }
        auto best = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            if (it->second > best->second) {
                best = it;
            }
        }
        return best->first;
    }

    CKyvaneExtension object;
};
} // namespace

TEST_F(DrawRasterTest, CardColourFillsTheMiddleAndCornersStayTransparent) {
    for (int& v : object.visible) {
        v = 0;
    }
    const QImage image = Paint({0, 0, 640, 440});
    EXPECT_EQ(PixelAt(image, 320, 220), 0x0D0A0Au);
    EXPECT_EQ(PixelAt(image, 320, 0), 0x413E3Eu); // the border
    EXPECT_EQ(PixelAt(image, 639, 220), 0x413E3Eu);
    for (const QPoint p : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 439), QPoint(639, 439), QPoint(4, 4)}) {
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), kTransparent) << p.x() << "," << p.y();
    }
}

TEST_F(DrawRasterTest, DefaultPictureHasItsElementsWhereTheyBelong) {
    const QImage image = Paint({0, 0, 640, 440});
    EXPECT_EQ(PixelAt(image, 60, 250), Card()); // bare card beside the title
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparent);
    EXPECT_EQ(PixelAt(image, 2, 2), kTransparent);
    // Play button: its fill around the centre (the glyph sits on it).
    EXPECT_EQ(Dominant(image, 320, 344, 6), 0xFFF000u);
    EXPECT_EQ(PixelAt(image, 305, 344), 0xFFF000u);
    EXPECT_EQ(PixelAt(image, 300, 344), 0xFF00BDu); // its outline
    // Other buttons keep their tint; the volume bar is filled to 72 %.
    EXPECT_EQ(PixelAt(image, 200, 344), 0x1F1D1Du);
    EXPECT_EQ(PixelAt(image, 300, 383), 0xFFF000u);
    EXPECT_EQ(PixelAt(image, 383, 383), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 175, 378), Card()); // above the volume track
    // Artwork disc, a bar of the equaliser, and the progress knob.
    EXPECT_EQ(PixelAt(image, 270, 157), 0x580642u);
    EXPECT_EQ(PixelAt(image, 319, 157), 0xFFFCCDu);
    EXPECT_EQ(PixelAt(image, 256, 303), 0xFF00BDu);
    // Menu lines, two pixels thick.
    EXPECT_EQ(PixelAt(image, 44, 54), 0xFFFFFFu);
    EXPECT_NE(PixelAt(image, 44, 51), 0xFFFFFFu);
}

TEST_F(DrawRasterTest, LongTitleEndsWithAnEllipsis) {
    object.tracks.RemoveAll();
    object.tracks.Add(u"a.mp3|An extraordinarily long title that will never fit into the width of the player "
                      u"card however wide it gets|Band|");
    for (int& v : object.visible) {
        v = 0;
    }
    object.visible[5] = 1;
    const QImage image = Paint({0, 0, 640, 440});
    // Title row (30, 42, 610, 68).
    const CInk ink = InkIn(image, 1, 42, 639, 68, Card()); // inside the border
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 609);
    EXPECT_GT(ink.left, 30); // the cut text is laid out inside the row, not run off its edges
    const CInk tail = InkIn(image, ink.right - 3, 42, ink.right + 1, 68, Card());
    EXPECT_GT(tail.top, ink.top + 6); // dots sit low on the line
}

TEST_F(DrawRasterTest, HigherResolutionScalesThePicture) {
    const QImage image = Paint({0, 0, 640, 440}, 144);
    EXPECT_EQ(image.width(), 960);
    EXPECT_EQ(image.height(), 660);
    EXPECT_EQ(Dominant(image, 480, 516, 8), 0xFFF000u); // play button centre (320, 344) × 1.5
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparent);
    EXPECT_EQ(PixelAt(image, 90, 375), Card());
}

// Pictures of the default object and the five presets, full and compact, at 96 and
// 144 dpi, written to preview-pictures/ in the build folder for people to look at.
TEST_F(DrawRasterTest, PresetPicturesShowThePlayButtonInTheirAccent) {
    const QString folder = QStringLiteral(LUMIFROST_BIN_DIR "/../preview-pictures");
    QDir().mkpath(folder);
    for (int preset = 0; preset <= 5; ++preset) {
        for (int layout = 0; layout <= 1; ++layout) {
            for (int dpi : {96, 144}) {
                CKyvaneExtension o;
                o.preset = preset;
                o.layout = layout;
                o.ApplyPreset(preset);
                int w = 0, h = 0;
                o.GetMinimumSize(w, h);
                const RECT rect{0, 0, w, h};
                object.ApplyPreset(preset);
                object.layout = layout;
                QImage image = CreateRasterImage(w, h, dpi);
                {
                    CRasterDC dc(&image, dpi);
                    o.Draw(&dc, &rect);
                }
                const QString name = QStringLiteral("%1/preset%2-%3-%4dpi.png")
                                         .arg(folder)
                                         .arg(preset)
                                         .arg(layout ? "compact" : "full")
                                         .arg(dpi);
                EXPECT_TRUE(image.save(name));
                const RECT play = PlayButton(rect);
                ASSERT_GT(play.right, play.left);
                const int cx = (play.left + play.right) * dpi / 192;
                const int cy = (play.top + play.bottom) * dpi / 192;
                EXPECT_EQ(Dominant(image, cx, cy, 5 * dpi / 96), o.accentPrimaryColor) << name.toStdString();
                EXPECT_EQ(PixelAt(image, 1, 1), kTransparent) << name.toStdString();
            }
        }
    }
}

TEST_F(DrawRasterTest, HugeFramePaintsTheVisiblePartOnly) {
    for (int& v : object.visible) {
        v = 0;
    }
    object.visible[0] = 1; // the blobs are the largest figures
    QImage image = CreateRasterImage(100, 100);
    const RECT rect{-(1 << 23), -(1 << 23), 1 << 23, 1 << 23};
    {
        CRasterDC dc(&image);
        object.Draw(&dc, &rect);
    }
    EXPECT_NE(PixelAt(image, 50, 50), kTransparent);
    EXPECT_NE(PixelAt(image, 0, 0), kTransparent);
}

// The designer repaints with the same settings again and again and changes one at a time;
// each picture on the one DC equals the one painted with no batch kept (a painter's DC).
TEST_F(DrawRasterTest, RepaintsFollowEveryChangedSetting) {
    struct Case {
        const char* name;
        void (*change)(CKyvaneExtension&);
    };
    const Case cases[] = {
        {"as made", [](CKyvaneExtension&) {}},
        {"glow colour", [](CKyvaneExtension& o) { o.accentTertiaryColor = 0x00FF00; }},
        {"accent", [](CKyvaneExtension& o) { o.accentPrimaryColor = 0x112233; }},
        {"another accent", [](CKyvaneExtension& o) { o.accentPrimaryColor = 0x12263A; }},
        {"second accent", [](CKyvaneExtension& o) { o.accentSecondaryColor = 0x00C0C0; }},
        {"text colour", [](CKyvaneExtension& o) { o.textMainColor = 0x202020; }},
        {"muted text colour", [](CKyvaneExtension& o) { o.textMutedColor = 0x3030FF; }},
        {"track colour", [](CKyvaneExtension& o) { o.trackColor = 0x808000; }},
        {"glass opacity", [](CKyvaneExtension& o) { o.glassOpacity = 200; }},
        {"border width", [](CKyvaneExtension& o) { o.borderWidth = 5; }},
        {"padding", [](CKyvaneExtension& o) { o.padding = 44; }},
        {"cover size", [](CKyvaneExtension& o) { o.coverSize = 61; }},
        {"bar thickness", [](CKyvaneExtension& o) { o.barThickness = 3; }},
        {"control size", [](CKyvaneExtension& o) { o.controlSize = 27; }},
        {"no play button", [](CKyvaneExtension& o) { o.visible[12] = 0; }},
        {"font", [](CKyvaneExtension& o) { o.fontName = u"DejaVu Serif"; }},
        {"brand", [](CKyvaneExtension& o) { o.brandText = u"Brand"; }},
        {"track title", [](CKyvaneExtension& o) { o.tracks.Add(u"a.mp3|Song title|Someone"); }},
        {"round corners", [](CKyvaneExtension& o) { o.borderRadius = 200; }},
        {"no glow", [](CKyvaneExtension& o) { o.visible[0] = 0; }},
        {"font size", [](CKyvaneExtension& o) { o.fontSize = 14; }},
        {"as made again", [](CKyvaneExtension&) {}},
    };
    const RECT rect{0, 0, 640, 440};
    for (const int dpi : {96, 144}) {
        QImage image = CreateRasterImage(rect.right, rect.bottom, dpi);
        CRasterDC dc(&image, dpi);
        for (const Case& c : cases) {
            CKyvaneExtension o;
            c.change(o);
            QImage expected = CreateRasterImage(rect.right, rect.bottom, dpi);
            {
                QPainter painter(&expected);
                CRasterDC unbatched(painter, dpi);
                o.Draw(&unbatched, &rect);
            }
            for (int repaint = 0; repaint < 3; ++repaint) {
                image.fill(Qt::transparent);
                o.Draw(&dc, &rect);
                EXPECT_EQ(image, expected) << c.name << ", repaint " << repaint << ", " << dpi << " dpi";
            }
        }
    }
}
