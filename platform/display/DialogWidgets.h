#pragma once
// Qt widgets behind dialogs and property sheets (inside the platform library only).

#include "WindowData.h"

#include <QDialog>

// Escape and the close box reach the dialog object as IDCANCEL.
class CQtDialog : public QDialog {
    Q_OBJECT
public:
    explicit CQtDialog(QWidget* parent) : QDialog(parent) {}
    void reject() override;
};
