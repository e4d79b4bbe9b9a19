#pragma once
// Sheets and alerts tied to view state, never through exec(): setting the state opens the
// dialog (window-modal, open()), the dialog finishing resets the state, and resetting the
// state closes the dialog. Tests reach the open dialog through current().
//
//   QProperty<std::optional<Member>> m_editing;
//   BCPresentation<Member> m_sheet{this, &m_editing, [this](const Member& m) { return makeSheet(m); }};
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
    // The control that had the keyboard in the host's window when the dialog opened; it gets
    // it back when the dialog closes. When a render rebuilt it meanwhile, the control standing
    // in its place (same identifier, else same accessible name and kind) gets it, else the
    // window's first control.
    QWidget* opener() const { return m_opener; }
    // The control of `window` that stands in for one with these marks, or its first control.
    static QWidget* focusTarget(QWidget* window, const QString& objectName, const QString& accessibleName,
                                const QByteArray& className);

signals:
    // The dialog closed by itself (user, accept, reject): the owner resets its state.
    void finished(int result);

private:
    void restoreFocus();

    QPointer<QWidget> m_host;
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_opener;
    // What finds the opener's successor once a render has replaced it.
    QPointer<QWidget> m_openerWindow;
    QString m_openerName;
    QString m_openerAccessibleName;
    QByteArray m_openerClass;
    bool m_hasOpener = false;
    QMetaObject::Connection m_openerWatch;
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

private:
    void sync();
    BCPresentationCore* m_core;
    QBindable<bool> m_flag;
    Builder m_build;
    QPropertyNotifier m_notifier;
};
