#pragma once
// The keyboard back after a send: a form that greys while it sends (the whole of it, or its
// fields) takes the keyboard from the control that had it, and the toolkit gives it to nothing
// or to the next control. That control gets it back once it can take it again, or the field a
// refusal names does; where the control stays greyed (a Save with nothing left to save) the
// first control of the part that greyed takes it. Never where the person put it meanwhile.
#include <QObject>
#include <QPointer>

class QWidget;

class BCKeyboardBack : public QObject {
public:
    // Follows `form` (a sheet, a popover's editor, an editor in a pane) for as long as it lives.
    static BCKeyboardBack* follow(QWidget* form);
    // The keyboard goes to `field` of the form as soon as it can take it (at once when it can):
    // the field a server's refusal names, once the greyed form is enabled again.
    void returnTo(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BCKeyboardBack(QWidget* form);
    void taken(QWidget* old, QWidget* now);
    void watch(QWidget* back, QWidget* greyed);
    void giveBack();

    QPointer<QWidget> m_form;
    // The control to give the keyboard back to, the outermost part of the form greyed with it,
    // and where the toolkit put the keyboard meanwhile (none: nowhere).
    QPointer<QWidget> m_back;
    QPointer<QWidget> m_greyed;
    QPointer<QWidget> m_movedTo;
};
