#pragma once
// The keyboard back where it was: a sheet, or a screen that takes a window's place for a
// while (the court editor), remembers the control that had the keyboard in its window when it
// opened and gives it back when it goes. A control rebuilt meanwhile is stood in for by the one
// in its place (same identifier, else same accessible name and kind); one greyed or hidden for
// a moment (while what the sheet did is saved) gets the keyboard once it can take it again,
// unless the window found another focus meanwhile. Only after a few seconds without it does
// the window's first control take it, so that the keyboard is never nowhere.
#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;

class BCFocusReturn {
public:
    // Remembers the control that has the keyboard in `window` now; with none, there is
    // nothing to give back.
    void remember(QWidget* window);
    bool remembers() const { return m_remembered; }
    // Gives it back (once; remember again for another time).
    void restore();

private:
    bool m_remembered = false;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_window;
    QString m_name;
    QString m_accessibleName;
    QByteArray m_className;
};
