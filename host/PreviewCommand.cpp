// lumifrost preview PROJECT OUT.png [--rect L,T,R,B] [--dpi N]
// The picture a designer shows for the project's player: the module's Draw painted
// into a raster device context and written as PNG.

#include "Arguments.h"
#include "Command.h"
#include "DeviceContextRaster.h"
#include "HostError.h"
#include "PlayerProject.h"
#include "Project.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Paints the object's preview of rect (its own coordinates; the picture covers
// 0,0 to the rectangle's far corner) at dpi and writes it to path as PNG.
// Throws CHostError when the picture cannot be made or written. `demo` uses it too.
void WritePreviewPicture(CKyvaneExtension& object, const RECT& rect, int dpi, const std::string& path);

namespace {
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 480;
constexpr long long kMaxPixels = 16384; // per side of the picture

QtMessageHandler g_qtMessages = nullptr;

// Qt's advice about the session's runtime folder has nothing to do with painting a picture.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths: "))) {
        return;
    }
    if (g_qtMessages) {
        g_qtMessages(type, context, message);
    }
}

// Fonts need a GUI application; a widget one, so that dialogs could share it. With no
// display it runs on Qt's offscreen platform.
void EnsureGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    if (QCoreApplication::instance()) {
        throw CHostError("cannot paint: a non-graphical Qt application is already running");
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    g_qtMessages = qInstallMessageHandler(QuietQtMessages);
    static int argc = 1;
    static char name[] = "lumifrost";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
}

RECT ParseRect(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    int v[4];
    if (parts.size() != 4 || !ParseInt(parts[0], v[0]) || !ParseInt(parts[1], v[1]) ||
        !ParseInt(parts[2], v[2]) || !ParseInt(parts[3], v[3])) {
        throw CUsageError("--rect wants four whole numbers L,T,R,B, not \"" + text + "\"");
    }
    return {v[0], v[1], v[2], v[3]};
}

int ParseDpi(const std::string& text) {
    int dpi = 0;
    if (!ParseInt(text, dpi) || dpi < kMinDpi || dpi > kMaxDpi) {
        throw CUsageError("--dpi wants a whole number from " + std::to_string(kMinDpi) + " to " +
                          std::to_string(kMaxDpi) + ", not \"" + text + "\"");
    }
    return dpi;
}

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--rect", true}, {"--dpi", true}});
    args.RequirePositional(2, 2);
    const int dpi = args.Has("--dpi") ? ParseDpi(args.Value("--dpi")) : 96;
    const bool hasRect = args.Has("--rect");
    const RECT given = hasRect ? ParseRect(args.Value("--rect")) : RECT{};
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    RECT rect = given;
    if (!hasRect) {
        // The object as placed, moved to the picture's origin; its minimum size when it has no area.
        const RECT& b = object->bounds;
        int width = std::abs(b.right - b.left);
        int height = std::abs(b.bottom - b.top);
        if (width == 0 || height == 0) {
            object->GetMinimumSize(width, height);
        }
        rect = {0, 0, width, height};
    }
    WritePreviewPicture(*object, rect, dpi, args.Positional()[1]);
    return kExitOk;
}

const CCommandRegistration registration({
    "preview",
    "preview PROJECT OUT.png [--rect L,T,R,B] [--dpi N]",
    "Paints the picture the designer shows for the project's player (the object's Draw)\n"
    "and writes it to OUT.png. Outside the rounded card the picture is transparent.\n"
    "Without a display it paints on Qt's offscreen platform.\n\n"
    "  --rect L,T,R,B   the rectangle handed to Draw, in 96-dpi units; the picture runs from\n"
    "                   0,0 to its far corner (default: the object's size, at 0,0)\n"
    "  --dpi N          the device resolution, 48 to 480 (default 96); 144 gives a picture\n"
    "                   one and a half times as large, with fonts sized as the designer does\n",
    Run,
});

} // namespace

void WritePreviewPicture(CKyvaneExtension& object, const RECT& rect, int dpi, const std::string& path) {
    EnsureGuiApplication();
    const long long width = std::max<LONG>(rect.left, rect.right);
    const long long height = std::max<LONG>(rect.top, rect.bottom);
    if (width <= 0 || height <= 0) {
        throw CHostError("the rectangle lies outside the picture (it must reach right of and below 0,0)");
    }
    if (width * dpi / 96 > kMaxPixels || height * dpi / 96 > kMaxPixels) {
        throw CHostError("the picture would be larger than " + std::to_string(kMaxPixels) + " pixels a side");
    }
    QImage image = CreateRasterImage(static_cast<int>(width), static_cast<int>(height), dpi);
    if (image.isNull()) {
        throw CHostError("not enough memory for the picture");
    }
    {
        CRasterDC dc(&image, dpi);
        object.Draw(&dc, &rect);
    }
    // Encoded first and then saved whole, so a failed write leaves the old picture.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        throw CHostError(path + ": cannot encode the picture");
    }
    try {
        WriteFileAtomically(path, std::vector<BYTE>(png.begin(), png.end()));
    } catch (const CHostError& e) {
        throw CHostError("cannot write the picture: " + std::string(e.what()));
    }
}
