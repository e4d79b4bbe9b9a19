#pragma once
// The keyboard back where it was: a sheet, an action that greys its form while it works, or a
// screen that takes a window's place for a while (the court editor), remembers the control that
// had the keyboard in its window and gives it back when it is done. The one rule, in order:
// - the control the screen names as the one to go to (the block a sheet just added), when it
//   names one;
// - the control itself;
// - one greyed or hidden for a moment (while what the sheet did is saved) once it can take the
//   keyboard again, unless the person put it somewhere else meanwhile (for that moment the
//   nearest control holds it);
// - a control rebuilt meanwhile is stood in for by the one in its place in the same pane (same
//   identifier, else same accessible name, and same kind);
// - else the nearest control of the same pane: the first of the closest container that is
//   still there, one of the same kind first. Never a control of another pane (the sidebar),
//   so that the keyboard is never nowhere and stays where the person was.
// A control here is a Tab stop, or a screen that is none but holds the keyboard for keys of its
// own (marked "bc.typedKeys": the scouting screen).
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

class BCFocusReturn {
public:
    // Remembers the control that has the keyboard in `window` now; with none, there is
    // nothing to give back.
    void remember(QWidget* window);
    bool remembers() const { return m_remembered; }
    // The control the screen knows should take the keyboard instead (asked each time the
    // keyboard is given back; none keeps the rule).
    void setStandIn(std::function<QWidget*()> standIn) { m_standIn = std::move(standIn); }
    // Gives it back (once; remember again for another time).
    void restore();

    // Runs `rebuild`, a view building its controls anew (a form for a value just chosen), and
    // where the control that had the keyboard in `view` is gone or hidden after it, gives the
    // keyboard to the one built in its place (same identifier, else same accessible name, and
    // same kind) once it shows: a person who moved a picker with the arrows or switched a box
    // with Space goes on from there. Whatever Qt handed the keyboard to meanwhile (the next
    // control in the Tab order) is not the person's choice; a place the view or the person
    // gives it meanwhile is kept, and with no such control the keyboard stays where it is.
    // Nothing moves in a window the person is not in.
    static void keepAcross(QWidget* view, const std::function<void()>& rebuild);
    // Enables or greys `control` (a box greyed while the change it made is saved): greyed with
    // the keyboard on it, Qt hands the keyboard to the next control; enabled again while the
    // keyboard is still there (or nowhere), it comes back to the control.
    static void setEnabledKeepingKeyboard(QWidget* control, bool enabled);

    // The pane of the window `widget` belongs to: the outermost part of a split (the sidebar,
    // the content), else its window.
    static QWidget* paneOf(QWidget* widget);
    // The control of `pane` that stands in for one with these marks (same identifier, else same
    // accessible name, of the same kind), or none.
    static QWidget* standInWithin(QWidget* pane, const QString& objectName, const QString& accessibleName,
                                  const QByteArray& className);

private:
    bool m_remembered = false;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_pane;
    // The opener's containers, nearest first, up to its pane.
    QList<QPointer<QWidget>> m_containers;
    QString m_name;
    QString m_accessibleName;
    QByteArray m_className;
    std::function<QWidget*()> m_standIn;
};
