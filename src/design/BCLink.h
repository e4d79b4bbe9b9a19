#pragma once
// Opening an address (a web page, a mail) in the app the computer has for it. Where nothing
// opens it (no browser installed), the desktop only writes a line on stderr; here the window
// says so and offers to copy the address instead.
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;

namespace BCLink {

// Opens `url`; where nothing opens it, shows a window-modal alert over `from`'s window (the
// active one without `from`) with a copy answer ("Copy Address", "Copy Message" for a message
// to nobody yet, "Copy Path" for a folder) and "OK". Returns whether it opened.
bool open(QWidget* from, const QUrl& url);

// What a person copies for `url`: a mail link's address (or the text it would have sent to
// nobody yet), a folder's path, the whole address otherwise.
QString copiedText(const QUrl& url);

// The alert shown for the last address that did not open, while it is open (tests press it).
QMessageBox* failureAlert();

// What opens an address (the desktop's handler); tests put their own. An empty one restores it.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

} // namespace BCLink
