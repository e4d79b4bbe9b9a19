#pragma once
// A window-modal sheet with its own bar: Cancel leading, the confirming action trailing.
// Opened with open() (through BCPresentation), never exec(). A sheet may refuse dismissal
// (while saving): Escape, Cancel and the window's close button are then ignored. A sheet with
// changes asks before they are dropped, by Escape, Cancel, the window's close button and, through
// askBeforeLosingChanges(), sign out and quitting. The sheet is as tall as its content needs, up
// to its screen's height; past it the content scrolls.
#include "design/BCFocusReturn.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <optional>

class BCButton;
class BCKeyboardBack;
class QScrollArea;
class QVBoxLayout;
class BCTextLabel;

class BCSheet : public QDialog {
    Q_OBJECT
public:
    explicit BCSheet(const QString& title, QWidget* parent = nullptr);
    ~BCSheet() override;

    // Content that scrolls on its own (a page whose actions stay pinned under its scrolling
    // part) fills the sheet instead of scrolling inside the sheet's own area.
    enum class Scrolling { inSheet, inContent };
    void setContent(QWidget* content, Scrolling scrolling = Scrolling::inSheet);
    // The bar's title (and the window's), for sheets whose title follows their state.
    void setTitle(const QString& title);
    QString title() const { return windowTitle(); }
    QWidget* content() const { return m_content; }

    // The leading button (default "Cancel"); it rejects the sheet.
    BCButton* cancelButton() const { return m_cancel; }
    // The trailing button; absent until set. It runs `onConfirm` (the owner accepts when done).
    BCButton* setConfirm(const QString& title, std::function<void()> onConfirm);
    BCButton* confirmButton() const { return m_confirm; }
    // The button Return presses while the focus is in a field: the confirming button unless
    // the sheet names another (one in its content), or none.
    void setDefaultButton(BCButton* button);
    BCButton* defaultButton() const;
    void setConfirmEnabled(bool enabled);
    // Greys the confirming button with its reason (see BCRefusal), or while busy.
    void setConfirmRefusal(const std::optional<QString>& reason, bool busy = false);
    void setConfirmPending(bool pending);

    // Gives the focus to the first field of the content (else the confirming button). Called
    // when the sheet shows; a sheet whose content appears later calls it again.
    void focusFirstField();

    // The keyboard goes to `field` as soon as it is enabled (at once when it is): the field a
    // server's refusal names, once the form greyed while sending is enabled again. A field of
    // the sheet that loses the keyboard to its form being greyed gets it back so by itself.
    void returnKeyboardTo(QWidget* field);

    // While busy (a save running) every dismissal is ignored. Changes are not a reason: they
    // ask instead (see hasUnsavedInput()).
    void setDismissRefused(bool refused) { m_refuseDismiss = refused; }
    bool isDismissRefused() const { return m_refuseDismiss; }

    // Whether closing now would drop what the person entered. By default: a text field of the
    // content holds other text than it did just before the person first typed into it. A sheet with a model compares the model instead; one that keeps what was
    // entered on closing says false.
    virtual bool hasUnsavedInput() const;
    // The question's title before changes are dropped (default "Discard your changes?").
    void setDiscardTitle(const QString& title) { m_discardTitle = title; }
    // The open question, while it is open.
    QMessageBox* discardQuestion() const { return m_discard.data(); }
    // Closes without asking (what the person chose to drop, or what a cancelled save left).
    void closeWithoutAsking();

    // The open sheets (of every window) that would drop changes.
    static QList<BCSheet*> sheetsWithChanges();
    // Runs `proceed` at once when no open sheet has changes and no page holds unsaved text
    // (BCUnsavedText); else asks first (window-modal to `parent`), and on "Discard" closes those
    // sheets, drops that text and runs it. For what closes every window's sheets and pages at
    // once: signing out, quitting.
    static void askBeforeLosingChanges(QWidget* parent, std::function<void()> proceed);

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* m_body;
    // Holds the content: it scrolls once the sheet would be taller than its screen.
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    BCTextLabel* m_title;
    BCButton* m_cancel;
    BCButton* m_confirm = nullptr;
    QPointer<BCButton> m_default;
    bool m_defaultChosen = false;
    bool m_refuseDismiss = false;
    bool m_discarding = false;
    bool m_growing = false;
    QString m_discardTitle;
    QPointer<QMessageBox> m_discard;
    // The text each text field of the content held just before the person first typed into it.
    struct TypedFrom {
        QPointer<QWidget> field;
        QString text;
    };
    QList<TypedFrom> m_typedFrom;
    QMetaObject::Connection m_focusWatch;
    BCKeyboardBack* m_keyboardBack = nullptr;
    void noteTextField(QWidget* field);
    // Widens the sheet to what its content asks at the text size, within its screen and the
    // window it sits on.
    void growAcross();
    BCFocusReturn m_focusReturn;
};
