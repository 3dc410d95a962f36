/*
 * Declares the Qt widgets that stand in where a plain Qt class cannot act as the control: an
 * owner-drawn button, a list that reports to its parent window, and an up-down pair of arrows tied
 * to an edit box.
 */
#pragma once
// Qt widgets behind the standard controls (inside the platform library only).

#include "WindowData.h"

#include <QPushButton>
#include <QTreeWidget>

class QLineEdit;

class CButtonWidget : public QPushButton {
    Q_OBJECT
public:
    explicit CButtonWidget(QWidget* parent) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CListViewWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListViewWidget(QWidget* parent);
    DWORD extendedStyle = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CUpDownWidget : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownWidget(QWidget* parent) : QWidget(parent) {}
    void AttachBuddy(QLineEdit* edit, DWORD style);
    void Step(int delta);

    // lower may be greater than upper; Step then counts the other way.
    int lower = 0;
    int upper = 100;
    int position = 0;
    // Set by AttachBuddy and not owned; null while no edit box is attached.
    QLineEdit* buddy = nullptr;
    DWORD styles = 0;
    int pressed = 0; // +1 upper arrow held, -1 lower arrow held

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void NotifyParent(HWND child, WORD code);
