#pragma once
// The desktop's share control for a text: a menu button with "Copy" (the clipboard) and
// "E-mail…" (a new message in the mail program, through a mailto: address).
#include <QToolButton>
#include <QUrl>
#include <functional>

class QAction;

class ShareMenuButton : public QToolButton {
    Q_OBJECT
public:
    // `text` is read when an action runs, so the shared text is always the current one.
    ShareMenuButton(const QString& label, const QString& systemImage, std::function<QString()> text,
                    QWidget* parent = nullptr);

    QAction* copyAction() const { return m_copy; }
    QAction* emailAction() const { return m_email; }
    // The mail address that shares `text`: its first line is the subject, all of it the body.
    static QUrl mailURL(const QString& text);
    void setOpenURL(std::function<void(QUrl)> open) { m_openURL = std::move(open); }

private:
    std::function<QString()> m_text;
    std::function<void(QUrl)> m_openURL;
    QAction* m_copy;
    QAction* m_email;
};
