/*
 * Support for tests that run Qt in one process with a single shared application. Modal dialogs are
 * handled by polling: WhenModal leaves a timer behind, and the dialog's own event loop later fires
 * it and runs the action. The timers sit in one shared list so that CancelPendingModalActions can
 * drop those still waiting. The watchdog works from a separate thread, so it fires even when the
 * main thread is stuck.
 */
#include "UiTestSupport.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

QApplication& TestApp() {
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "tests_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The offscreen platform cannot grab or raise; say so once, not for every popup.
        static QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (text.startsWith(QStringLiteral("This plugin does not support"))) {
                    return;
                }
                previous(type, context, text);
            });
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("Lumifrost Player"));
        return a;
    }();
    return *app;
}

CRecordingParent::CRecordingParent(const RECT& rect) {
    // Qt needs the application object before the first widget is created.
    TestApp();
    CreateEx(0, u"Recorder", u"Parent", WS_OVERLAPPED | WS_VISIBLE, rect, nullptr, 0);
    if (QWidget* w = Widget()) {
        w->activateWindow();
    }
}

LRESULT CRecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Covers 0x0400 to 0x7FFF. These messages are answered with 0 and do not reach CWnd; all
    // others take the normal path.
    if (message >= WM_USER && message < 0x8000) {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<UINT> CRecordingParent::Codes() const {
    std::vector<UINT> codes;
    for (const auto& m : messages) {
        codes.push_back(m.message);
    }
    return codes;
}

struct CWatchdog::State {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};

CWatchdog::CWatchdog(int seconds) : m_state(new State) {
    m_state->thread = std::thread([s = m_state, seconds] {
        std::unique_lock<std::mutex> l(s->lock);
        // The predicate guards against spurious wakeups and also ends the wait at once if the flag
        // was set before the thread got here.
        if (!s->done.wait_for(l, std::chrono::seconds(seconds), [s] { return s->finished; })) {
            std::fprintf(stderr, "test ran longer than %d s: aborting\n", seconds);
            std::abort();
        }
    });
}

CWatchdog::~CWatchdog() {
    {
        // Setting the flag under the lock keeps the thread from testing it, missing the notify and
        // sleeping on to the limit.
        std::lock_guard<std::mutex> l(m_state->lock);
        m_state->finished = true;
    }
    m_state->done.notify_all();
    // The thread still uses the lock and the flag in the state, so it must end before the delete.
    m_state->thread.join();
    delete m_state;
}

namespace {
// A QPointer turns null when its timer is deleted, so entries of polls that have finished are
// harmless until the list is cleared.
std::vector<QPointer<QTimer>>& Pending() {
    static std::vector<QPointer<QTimer>> timers;
    return timers;
}
} // namespace

void CancelPendingModalActions() {
    for (QPointer<QTimer>& t : Pending()) {
        if (t) {
            t->stop();
            t->deleteLater();
        }
    }
    Pending().clear();
}

// Returns at once, so call it before the code that opens the dialog. Nothing happens until an
// event loop runs. The className pointer is kept, not its text, so it must stay valid for the
// whole wait; a literal does.
void WhenModal(const char* className, std::function<void(QWidget*)> action, int timeoutMs,
               const QString& title) {
    auto* timer = new QTimer();
    Pending().emplace_back(timer);
    auto started = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, className, action, started, timeoutMs, title] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->inherits(className) &&
            (title.isEmpty() || modal->windowTitle() == title)) {
            // Stopped before the action runs, because the action may process events itself and a
            // further tick would start it a second time.
            timer->stop();
            timer->deleteLater();
            // A copy: the connection holding the original may go while the action runs.
            const std::function<void(QWidget*)> run = action;
            run(modal);
            return;
        }
        // Checked on each tick that finds no match: with 5000 the poll gives up on the first tick
        // past five seconds. The action is then not run, and the modal that gets closed may be of
        // another class or title.
        if (std::chrono::steady_clock::now() - *started > std::chrono::milliseconds(timeoutMs)) {
            timer->stop();
            timer->deleteLater();
            // Leave no modal loop running: close whatever is up.
            if (modal) {
                modal->close();
            }
        }
    });
    timer->start();
}

void ProcessEvents(int ms) {
    QApplication::processEvents();
    if (ms > 0) {
        QTest::qWait(ms);
    }
}

std::string ScreenshotPath(const std::string& name) {
    // The folder sits beside the binary folder: "out/bin" gives "out/screenshots".
    const std::filesystem::path dir = std::filesystem::path(LUMIFROST_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void SavePng(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString(ScreenshotPath(name)), "PNG");
}

QImage GrabWithPopups(QWidget* base, const std::vector<QWidget*>& extra) {
    QRect area(base->mapToGlobal(QPoint(0, 0)), base->window() == base ? base->frameSize() : base->size());
    area = QRect(base->mapToGlobal(QPoint(0, 0)), base->size());
    for (QWidget* w : extra) {
        if (w && w->isVisible()) {
            // Works in global coordinates. A base of 200x100 at (100,100) and a popup of 100x50 at
            // (250,180) give an area of 250x130 at (100,100), with the popup drawn at (150,80).
            area = area.united(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        }
    }
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&image);
    p.drawPixmap(base->mapToGlobal(QPoint(0, 0)) - area.topLeft(), base->grab());
    // Drawn after the base and in list order, so a later widget covers an earlier one.
    for (QWidget* w : extra) {
        if (w && w->isVisible()) {
            p.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - area.topLeft(), w->grab());
        }
    }
    return image;
}

void InstallFixtureFonts() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    FcInit();
    for (const char* name : {"LumifrostSymbolTest.ttf", "LumifrostCffTest.otf", "ArialLumifrostTest.ttf"}) {
        const std::string path = std::string(LUMIFROST_TEST_DATA) + "/data/" + name;
        // A null config means fontconfig's current one, so the fonts are added for this process
        // only.
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()));
    }
}
