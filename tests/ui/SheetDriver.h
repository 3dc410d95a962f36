#pragma once
// Drives the modal property sheet of CKyvaneExtension::Properties with real
// clicks and keys: finds its buttons, tabs and the controls of its pages.

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

class CKyvaneExtension;

struct CSheetDriver {
    QWidget* sheet = nullptr;

    QTabWidget* Tabs() const;
    QAbstractButton* Button(const QString& text) const;
    void Click(QWidget* w) const;
    void ClickButton(const QString& text) const { Click(Button(text)); }
    // Clicks the page's tab, as a user switches pages.
    void ShowPage(int index) const;
    // The control with that id on the current page (or anywhere in the sheet).
    QWidget* Control(int id) const;
    template <typename T> T* As(int id) const { return qobject_cast<T*>(Control(id)); }
    void Type(int id, const QString& text) const;
    // Picks an entry of a drop-down list with the keyboard, as a user would.
    void Choose(int id, const QString& text) const;
};

// Opens the sheet for the object, runs the script while it is up, and returns
// once the sheet has closed (the script must close it).
void RunSheet(CKyvaneExtension& object, const std::function<void(CSheetDriver&)>& script);
// Finds a control by id under any widget.
QWidget* FindControl(QWidget* root, int id);
