#pragma once
// Shared pieces of the Qt offscreen tests: the application, a parent window
// that records the messages it receives, a watchdog so that no test can hang,
// and helpers that act on modal dialogs once they are up.

#include "Window.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

QApplication& TestApp();

struct CRecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CRecordedMessage&) const = default;
};

// A top-level window of the module's own class that keeps every WM_USER-range message.
class CRecordingParent : public CWnd {
public:
    explicit CRecordingParent(const RECT& rect);
    std::vector<CRecordedMessage> messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<UINT> Codes() const;
};

// Aborts the test binary when a test runs longer than the limit.
class CWatchdog {
public:
    explicit CWatchdog(int seconds = 30);
    ~CWatchdog();

private:
    struct State;
    State* m_state;
};

// Runs action on the first visible modal widget of that class (polled), then stops.
// title: when not empty, the window title must be it too.
void WhenModal(const char* className, std::function<void(QWidget*)> action, int timeoutMs = 10000,
               const QString& title = QString());
// Stops every WhenModal still waiting, so none can act on a later test's dialog.
void CancelPendingModalActions();
void ProcessEvents(int ms = 0);
// Where screenshots go (not part of the source tree).
std::string ScreenshotPath(const std::string& name);
void SavePng(const QImage& image, const std::string& name);
// The widget and every top-level widget on it (popups, tooltips) composed into one picture.
QImage GrabWithPopups(QWidget* base, const std::vector<QWidget*>& extra);
// Installs the small fixture fonts into fontconfig's application font set.
void InstallFixtureFonts();
