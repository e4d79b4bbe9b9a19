/*
 * Opens a URL through a replaceable opener, or the desktop's own handler where none is set, and
 * reports failure in an alert that offers the address, path or message text for copying. The
 * opener and the latest alert are kept in function statics shared by all callers.
 */
#include "design/BCLink.h"

#include "design/BCAlert.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QUrlQuery>
#include <QWidget>

namespace {
BCLink::Opener& opener() {
    static BCLink::Opener kept;
    return kept;
}
QPointer<QMessageBox>& lastAlert() {
    static QPointer<QMessageBox> kept;
    return kept;
}
} // namespace

namespace BCLink {

// Gives the text for the alert's copy button: a native path for a local file, the recipient of a
// mailto link, or its decoded body where it has none, so "mailto:?body=Hi%20there" gives "Hi
// there".
QString copiedText(const QUrl& url) {
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    if (url.scheme() == QLatin1String("mailto")) {
        // A message to nobody yet (a shared link) copies what it would have sent.
        if (!url.path().isEmpty())
            return url.path();
        return QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    }
    return url.toString();
}

// Returns without waiting for the alert, so false means that it has just been put up, not that it
// was answered. The button's lambda holds its own copy of the text because it runs after this
// function has ended.
bool open(QWidget* from, const QUrl& url) {
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return true;
    const QString text = copiedText(url);
    QString message;
    QString copy = QStringLiteral("Copy Address");
    if (url.isLocalFile()) {
        message = QStringLiteral("No file manager on this computer opened %1. Copy its path to open it elsewhere.").arg(text);
        copy = QStringLiteral("Copy Path");
    } else if (url.scheme() == QLatin1String("mailto")) {
        // The arg call belongs to the second message only; the first has no placeholder to fill.
        message = url.path().isEmpty()
                      ? QStringLiteral("No mail app on this computer opened a new message. Copy its text to send it "
                                       "another way.")
                      : QStringLiteral("No mail app on this computer opened a message to %1. Copy the address to "
                                       "write from another app.")
                            .arg(text);
        if (url.path().isEmpty())
            copy = QStringLiteral("Copy Message");
    } else {
        message = QStringLiteral("No browser on this computer opened %1. Copy the address to open it elsewhere.").arg(text);
    }
    QWidget* parent = from ? from->window() : QApplication::activeWindow();
    QMessageBox* box = BCAlert::make(parent, QStringLiteral("Couldn’t open the link"), message,
                                     {{copy, BCAlert::Role::confirm,
                                       [text] { QGuiApplication::clipboard()->setText(text); }},
                                      {QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("link-failed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    lastAlert() = box;
    box->open();
    return false;
}

// Null before the first failure and again once the latest alert is deleted on closing, as the
// pointer kept is a QPointer.
QMessageBox* failureAlert() {
    return lastAlert();
}

// An empty function brings back the desktop's handler, since open tests the opener before calling
// it.
void setOpener(Opener o) {
    opener() = std::move(o);
}

} // namespace BCLink
