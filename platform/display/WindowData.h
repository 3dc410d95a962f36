#pragma once
// The record behind HWND (inside the platform library only): the Qt widget, the
// CWnd attached to it, the control id and styles, and the translation of Qt's
// events into window messages.

#include "Window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QPainter;

struct CWindowData : public QObject {
    Q_OBJECT
public:
    explicit CWindowData(QWidget* w);
    ~CWindowData() override;

    static CWindowData* Of(QWidget* w, bool create);

    QPointer<QWidget> widget;
    CWnd* wnd = nullptr;
    CWnd* temporary = nullptr; // made by FromHandle for a window nobody attached to
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool passToQt = false;
    bool destroyed = false;
    QPainter* painter = nullptr; // during a paint event
    LOGFONTW font{};
    bool hasFont = false;

    // Runs the message through the attached object's WindowProc; answers true
    // when the object asked for the default (Qt's) processing.
    bool Deliver(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Input(MSG& msg);
};

// A widget of the module's own window class: paints and takes input through its CWnd.
class CQtWindow : public QWidget {
    Q_OBJECT
public:
    explicit CQtWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// How a window's messages reach the object attached to it, named once by the framework above
// (as a window class names its procedure): the window record calls up only through these.
using WindowProcedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using PreTranslateProcedure = BOOL (*)(HWND window, MSG* msg);
void SetWindowProcedures(WindowProcedure procedure, PreTranslateProcedure preTranslate);

// The record of a live window (not destroyed), or null.
CWindowData* LiveWindowData(HWND window);

// Runs WM_PAINT for a widget with a painter open on it; false when nobody painted.
bool PaintThroughWindow(QWidget* widget, QPainter& painter);
LUMIFROST_API QPainter* CurrentPainter(HWND window);
UINT VirtualKeyOf(int qtKey);
