// lumifrost edit PROJECT [--snapshot OUT.png]
// A window with the designer's preview of the project's player (repainted through Draw)
// and a Properties button that runs the object's property sheet; the project is saved
// when the sheet ends with OK and changed the object.

#include "Arguments.h"
#include "Command.h"
#include "DeviceContextRaster.h"
#include "HostError.h"
#include "PlayerProject.h"
#include "Window.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The design surface: the object paints itself into the widget through a raster DC.
class CPreviewWidget : public QWidget {
public:
    explicit CPreviewWidget(CKyvaneExtension& object) : m_object(object) {
        int width = std::abs(object.bounds.right - object.bounds.left);
        int height = std::abs(object.bounds.bottom - object.bounds.top);
        if (width == 0 || height == 0) {
            object.GetMinimumSize(width, height);
        }
        // The window is a picture too: no side past the raster cap.
        setFixedSize(std::clamp(width, 1, kMaxRasterSide), std::clamp(height, 1, kMaxRasterSide));
    }

protected:
    // The object paints into a picture of its own at the screen's resolution, not through the
    // widget's painter: over an image the raster DC keeps the pixels of what it painted, so
    // repainting an unchanged object (each expose, each window moved across it) is a copy.
    void paintEvent(QPaintEvent*) override {
        const int dpi = std::clamp(static_cast<int>(std::lround(96 * devicePixelRatioF())), 96, 480);
        QImage picture = CreateRasterImage(width(), height(), dpi);
        picture.fill(QColor(0xF0, 0xF0, 0xF0));
        {
            CRasterDC dc(&picture, dpi);
            const RECT r{0, 0, width(), height()};
            m_object.Draw(&dc, &r);
        }
        picture.setDevicePixelRatio(dpi / 96.0);
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture);
    }

private:
    CKyvaneExtension& m_object;
};

QApplication& EnsureApplication(bool offscreen) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *app;
    }
    if (QCoreApplication::instance()) {
        throw CHostError("cannot open a window: another kind of Qt application is running");
    }
    if (offscreen || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))) {
        if (!offscreen && !std::getenv("QT_QPA_PLATFORM")) {
            throw CHostError("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)");
        }
        if (!std::getenv("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    static int argc = 1;
    static char name[] = "lumifrost";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv); // lives as long as the process
    QApplication::setApplicationDisplayName(QStringLiteral("Lumifrost Player"));
    return *app;
}

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--snapshot", true}});
    args.RequirePositional(1, 1);
    const std::string path = args.Positional()[0];
    const bool snapshot = args.Has("--snapshot");
    QApplication& app = EnsureApplication(snapshot);
    CExtensionPtr object = OpenProject(path);

    QWidget window;
    window.setWindowTitle(QString::fromStdString(path) + QStringLiteral(" - Lumifrost Player"));
    auto* layout = new QVBoxLayout(&window);
    auto* preview = new CPreviewWidget(*object);
    layout->addWidget(preview);
    auto* buttons = new QHBoxLayout();
    auto* status = new QLabel(&window);
    buttons->addWidget(status, 1);
    auto* properties = new QPushButton(QStringLiteral("&Properties..."), &window);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
    buttons->addWidget(properties);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    QObject::connect(properties, &QPushButton::clicked, &window, [&] {
        const std::vector<BYTE> before = StoreRecord(*object);
        object->Properties(WindowOfWidget(&window));
        // Properties answers nothing; an OK that changed the object shows in its record.
        if (StoreRecord(*object) != before) {
            try {
                SaveProject(path, *object);
                status->setText(QStringLiteral("Saved."));
            } catch (const CHostError& e) {
                status->setText(QString::fromStdString(e.what()));
            }
        }
        preview->update();
    });

    if (snapshot) {
        window.adjustSize();
        // Encoded first and then saved whole, so a failed write leaves the old picture.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !window.grab().save(&buffer, "PNG")) {
            throw CHostError(args.Value("--snapshot") + ": cannot write the picture");
        }
        WriteFileAtomically(args.Value("--snapshot"), std::vector<BYTE>(png.begin(), png.end()));
        return kExitOk;
    }
    window.show();
    app.exec();
    return kExitOk;
}

const CCommandRegistration registration({
    "edit",
    "edit PROJECT [--snapshot OUT.png]",
    "Opens a window with the designer's preview of the project's player and a Properties\n"
    "button that runs the player's property sheet. When the sheet ends with OK and changed\n"
    "the player, the project is saved at once.\n\n"
    "  --snapshot OUT.png   writes a picture of the window instead of showing it (works\n"
    "                       without a display)\n",
    Run,
});

} // namespace
