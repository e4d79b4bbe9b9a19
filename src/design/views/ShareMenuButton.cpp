/*
 * Offers one text through a two-entry menu, to the clipboard or as a mailto: address. Both entries
 * call m_text when triggered, and the mail entry passes the result through mailURL() to m_openURL,
 * which starts as BCLink::open and can be replaced at any time.
 */
#include "design/views/ShareMenuButton.h"
#include "design/BCLink.h"

#include "design/BCIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

ShareMenuButton::ShareMenuButton(const QString& label, const QString& systemImage, std::function<QString()> text,
                                 QWidget* parent)
    : QToolButton(parent), m_text(std::move(text)), m_openURL([this](QUrl url) { BCLink::open(this, url); }) {
    setText(label);
    setAccessibleName(label);
    setToolTip(label);
    // pixelSize() is -1 for a font sized in points, hence the fallback to 14.
    setIcon(QIcon(BCIcon::pixmap(systemImage, font().pixelSize() > 0 ? font().pixelSize() : 14, palette().color(QPalette::ButtonText))));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    m_copy = menu->addAction(tr("Copy"));
    m_email = menu->addAction(tr("E-mail…"));
    connect(m_copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(m_text()); });
    connect(m_email, &QAction::triggered, this, [this] { m_openURL(mailURL(m_text())); });
    setMenu(menu);
}

// The text "A & B", a line feed and "x" give subject=A%20%26%20B&body=A%20%26%20B%0Ax, so the
// typed ampersand stays inside its value.
QUrl ShareMenuButton::mailURL(const QString& text) {
    // Both values are percent-encoded in full: nothing in the text can add a field.
    const QString subject = QString::fromLatin1(QUrl::toPercentEncoding(text.section(u'\n', 0, 0)));
    const QString body = QString::fromLatin1(QUrl::toPercentEncoding(text));
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(QStringLiteral("subject=") + subject + QStringLiteral("&body=") + body, QUrl::StrictMode);
    return url;
}
