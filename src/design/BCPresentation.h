#pragma once
// Sheets and alerts tied to view state, never through exec(): setting the state opens the
// dialog (window-modal, open()), the dialog finishing resets the state, and resetting the
// state closes the dialog. Tests reach the open dialog through current().
//
//   QProperty<std::optional<Member>> m_editing;
//   BCPresentation<Member> m_sheet{this, &m_editing, [this](const Member& m) { return makeSheet(m); }};
#include "design/BCFocusReturn.h"

#include <QBindable>
#include <QByteArray>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <functional>
#include <optional>

class BCPresentationCore : public QObject {
    Q_OBJECT
public:
    explicit BCPresentationCore(QWidget* host);
    QDialog* current() const { return m_dialog; }
    // Opens `dialog` (parented to the host's window) in place of any open one.
    void present(QDialog* dialog);
    // Closes the open dialog without reporting back.
    void dismiss();
    // The control that had the keyboard in the host's window when the dialog opened gets it
    // back when the dialog closes, by the rule of BCFocusReturn (its stand-in in the same pane
    // when a render rebuilt it, else the pane's nearest control; never another pane's).
    // `standIn` names the control that should take it instead, when the screen knows one (the
    // block the dialog added); it may give none.
    void setFocusStandIn(std::function<QWidget*()> standIn);

signals:
    // The dialog closed by itself (user, accept, reject): the owner resets its state.
    void finished(int result);

private:
    QPointer<QWidget> m_host;
    QPointer<QDialog> m_dialog;
    BCFocusReturn m_return;
    std::function<QWidget*()> m_standIn;
    bool m_closing = false;
};

template <typename T>
class BCPresentation {
public:
    using Builder = std::function<QDialog*(const T&)>;

    BCPresentation(QWidget* host, QBindable<std::optional<T>> item, Builder build)
        : m_core(new BCPresentationCore(host)), m_item(item), m_build(std::move(build)) {
        QObject::connect(m_core, &BCPresentationCore::finished, m_core, [this](int) {
            m_item.setValue(std::nullopt);
        });
        m_notifier = m_item.addNotifier([this] { sync(); });
        sync();
    }
    BCPresentation(const BCPresentation&) = delete;
    BCPresentation& operator=(const BCPresentation&) = delete;

    QDialog* current() const { return m_core->current(); }
    void setFocusStandIn(std::function<QWidget*()> standIn) { m_core->setFocusStandIn(std::move(standIn)); }

private:
    void sync() {
        const std::optional<T> item = m_item.value();
        if (!item) {
            m_core->dismiss();
            return;
        }
        m_core->present(m_build(*item));
    }

    BCPresentationCore* m_core; // owned by the host
    QBindable<std::optional<T>> m_item;
    Builder m_build;
    QPropertyNotifier m_notifier;
};

// The same for a flag: true opens, false closes.
class BCFlagPresentation {
public:
    using Builder = std::function<QDialog*()>;
    BCFlagPresentation(QWidget* host, QBindable<bool> flag, Builder build);
    BCFlagPresentation(const BCFlagPresentation&) = delete;
    BCFlagPresentation& operator=(const BCFlagPresentation&) = delete;
    QDialog* current() const { return m_core->current(); }
    void setFocusStandIn(std::function<QWidget*()> standIn) { m_core->setFocusStandIn(std::move(standIn)); }

private:
    void sync();
    BCPresentationCore* m_core;
    QBindable<bool> m_flag;
    Builder m_build;
    QPropertyNotifier m_notifier;
};
