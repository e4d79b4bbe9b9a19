/*
 * Shows the sheet that pairs a phone: a waiting page with the code, or a failure page with a retry
 * button. The host, the start failure and the code failure together decide which page is due.
 * setHost(), setStartFailure() and the host's state notifier all lead to refresh(), which derives
 * the page from these fields. The code itself is made separately in makePairingCode(), which does
 * not refresh, so its callers do so afterwards.
 */
#include "scouting/remote/ui/ScoutingRemotePairingSheet.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/views/QRCodeImage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

const QString ScoutingRemotePairingSheet::codeFailureText =
    QStringLiteral("Couldn’t create the pairing code. Try again to create a new one.");
const QString ScoutingRemotePairingSheet::endedText =
    QStringLiteral("This pairing has ended. Create a new code to connect.");

namespace {

// The code, drawn module for module without smoothing on a white card.
class PairingCodeView : public QWidget {
public:
    PairingCodeView(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image)) {
        // The code takes 280 pixels and the white margin 16 on each side, 312 in total.
        // paintEvent() repeats these numbers, so they must change together.
        setFixedSize(280 + 2 * 16, 280 + 2 * 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Antialiasing serves the card's rounded corners. The image is scaled by the other hint,
        // which is switched off so that the modules keep hard edges.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(BC::roundedRect(QRectF(rect()), 8), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(16, 16, 280, 280), m_image);
    }

private:
    QImage m_image;
};

// Plain text format keeps characters such as "<" from being read as markup.
BCTextLabel* plainLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

std::optional<QImage> ScoutingRemotePairingSheet::encodePairingCode(const QByteArray& bytes) {
    return qrCodeImage(bytes);
}

// The host may be null, and an empty encoder is replaced by encodePairingCode. The start failure
// is stored before setHost() runs, because making the code depends on it.
ScoutingRemotePairingSheet::ScoutingRemotePairingSheet(ScoutingRemoteHost* host, std::optional<QString> startFailure,
                                                       std::function<void()> retry, std::function<void()> cancel,
                                                       QWidget* parent, Encoder encoder)
    : QWidget(parent), m_startFailure(std::move(startFailure)), m_retry(std::move(retry)),
      m_cancel(std::move(cancel)), m_encoder(encoder ? std::move(encoder) : Encoder(encodePairingCode)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    auto* cancelButton = new BCButton(tr("Cancel"), QString(), BCButton::Variant::ghost, BCButton::Size::small, false,
                                      false, [this] {
                                          if (m_cancel)
                                              m_cancel();
                                      });
    cancelButton->setObjectName(QStringLiteral("scoutRemoteCancelPairing"));
    bar->addWidget(cancelButton);
    bar->addStretch();
    outer->addLayout(bar);
    // Must exist before setHost() below, whose refresh() puts the first page into it.
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(24, 24, 24, 24);
    outer->addLayout(m_content);
    setMinimumWidth(420);
    setMaximumWidth(520);
    setFocusPolicy(Qt::StrongFocus);
    setHost(host);
    refresh();
}

void ScoutingRemotePairingSheet::keyPressEvent(QKeyEvent* event) {
    // Escape does the same as the Cancel button and is consumed even when no cancel function was
    // given; other keys get the default handling.
    if (event->key() == Qt::Key_Escape) {
        if (m_cancel)
            m_cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScoutingRemotePairingSheet::setHost(ScoutingRemoteHost* host) {
    // The first call goes through makePairingCode() whatever the key comparison says, so the code
    // fields are set up even for a null host.
    const bool first = !m_hostSet;
    m_hostSet = true;
    m_host = host;
    // Assigning the notifier drops the subscription to the previous host, so a replaced host no
    // longer triggers refresh().
    if (host)
        m_stateNotifier = host->bindableState().addNotifier([this] { refresh(); });
    else
        m_stateNotifier = QPropertyNotifier();
    // The link stands for the pairing: another host object with the same service name and secret
    // keeps the code already made.
    const QUrl key = host ? host->pairing().pairingURL() : QUrl();
    if (first || key != m_codeKey) {
        m_codeKey = key;
        makePairingCode();
    }
    refresh();
}

// Works in either order with setHost(). If the new host arrives while the old failure still
// stands, makePairingCode() makes nothing and sets m_codeHeldByStartFailure; clearing the failure
// here then makes the code.
void ScoutingRemotePairingSheet::setStartFailure(std::optional<QString> failure) {
    m_startFailure = std::move(failure);
    // The host and the start failure change together: a code held back only by the old
    // failure is made now.
    if (!m_startFailure && m_codeHeldByStartFailure)
        makePairingCode();
    refresh();
}

// Gives the host's final state only when that is what the sheet should report: a start failure or
// code failure takes precedence, and a live host has no ending.
std::optional<ScoutingRemoteHost::State> ScoutingRemotePairingSheet::hostEnding() const {
    if (m_startFailure || m_qrFailure || !m_host || m_host->state().isLive())
        return std::nullopt;
    return m_host->state();
}

// Checks in order of precedence: start failure, code failure, then the host's ending. An empty
// result means the waiting page.
std::optional<QString> ScoutingRemotePairingSheet::failureText() const {
    if (m_startFailure)
        return m_startFailure;
    if (m_qrFailure)
        return m_qrFailure;
    if (const auto ending = hostEnding()) {
        // A failed host's text is passed on as it is, even when empty; only an ended host without
        // a text gets the general sentence.
        if (ending->kind == ScoutingRemoteHost::State::failed)
            return ending->text;
        return ending->text.isEmpty() ? endedText : ending->text; // the phone's end says who ended it
    }
    return std::nullopt;
}

QString ScoutingRemotePairingSheet::failureTitle() const {
    const auto ending = hostEnding();
    // Without a host ending, byThisComputer stands in, so start and code failures get the general
    // title at the bottom. A code failure does so even though it also finishes the host.
    switch (ending ? ending->cause : ScoutingRemoteHost::State::byThisComputer) {
    case ScoutingRemoteHost::State::leaseRanOut: return tr("Scouting Remote connection lost");
    case ScoutingRemoteHost::State::endedByPhone: return tr("Scouting Remote ended");
    case ScoutingRemoteHost::State::byThisComputer: break;
    }
    return tr("Couldn’t start Scouting Remote");
}

// Clears the old result first, then makes a code only for a host in the waiting state. In the
// other cases neither image nor code failure is set, and failureText() finds the reason elsewhere,
// if there is one.
void ScoutingRemotePairingSheet::makePairingCode() {
    m_qrImage.reset();
    m_qrFailure.reset();
    m_codeHeldByStartFailure = m_startFailure.has_value();
    if (m_startFailure || !m_host || m_host->state().kind != ScoutingRemoteHost::State::waiting)
        return;
    const QByteArray bytes = m_host->pairing().pairingURL().toString(QUrl::FullyEncoded).toUtf8();
    // An encoder can fail in two ways, by returning nothing or by returning a null image; both
    // count as failure.
    if (auto image = m_encoder(bytes); image && !image->isNull()) {
        m_qrImage = std::move(*image);
        return;
    }
    // Set before finish(), because a state change there can run refresh() at once. Without the
    // failure in place, that pass would show the text for an ended pairing instead.
    m_qrFailure = codeFailureText;
    m_host->finish(ScoutingRemoteHost::State::makeEnded());
}

void ScoutingRemotePairingSheet::refresh() {
    const std::optional<QString> failure = failureText();
    const QString title = failure ? failureTitle() : QString();
    const bool withImage = m_qrImage.has_value();
    if (m_shown && m_shownFailure == failure && m_shownTitle == title && m_shownWithImage == withImage)
        return;
    if (m_shown) {
        // Later: a button of the old view may be the one whose click led here.
        m_content->removeWidget(m_shown);
        m_shown->hide();
        // The old page lives on until the event loop deletes it. Clearing its names and those of
        // its children means that a lookup such as "scoutRemoteRetry" finds only the new page's
        // widget.
        m_shown->setObjectName(QString());
        for (QWidget* child : m_shown->findChildren<QWidget*>())
            child->setObjectName(QString());
        m_shown->deleteLater();
    }
    // No failure and no image still leads to the waiting page, which then shows progress in place
    // of the code.
    m_shown = failure ? buildFailure(title, *failure) : buildWaiting();
    m_content->addWidget(m_shown);
    m_shownFailure = failure;
    m_shownTitle = title;
    m_shownWithImage = withImage;
}

QWidget* ScoutingRemotePairingSheet::buildFailure(const QString& title, const QString& text) {
    auto* retry = new BCButton(tr("Try again"), QString(), BCButton::Variant::primary, BCButton::Size::medium, false,
                               false, [this] {
                                   // The function may be empty; the button is shown all the same
                                   // and a click then does nothing.
                                   if (m_retry)
                                       m_retry();
                               });
    retry->setObjectName(QStringLiteral("scoutRemoteRetry"));
    auto* view = new BCEmptyState(title, text, QStringLiteral("wifi.exclamationmark"), retry, this);
    view->setObjectName(QStringLiteral("scoutRemoteFailure"));
    if (view->messageLabel())
        view->messageLabel()->setTextFormat(Qt::PlainText); // the text is shown verbatim
    return view;
}

// Builds a new page from m_qrImage alone; refresh() has already ruled out a failure by then.
QWidget* ScoutingRemotePairingSheet::buildWaiting() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("scoutRemoteWaiting"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    auto* title = plainLabel(tr("Use phone as Scouting Remote"), [] { return BC::font(BC::TextStyle::title2, QFont::Bold); },
                             BC::Assets::primaryText, page);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    if (m_qrImage) {
        // The view gets its own QImage value, so resetting m_qrImage later does not affect a page
        // that is still waiting to be deleted.
        auto* code = new PairingCodeView(*m_qrImage, page);
        code->setObjectName(QStringLiteral("scoutRemoteQRCode"));
        code->setAccessibleName(tr("Scouting Remote pairing code"));
        code->setAccessibleDescription(tr("Scan with the camera of your phone."));
        layout->addWidget(code, 0, Qt::AlignHCenter);
    } else {
        auto* progress = new BCProgressBar(tr("Creating pairing code…"), std::nullopt, std::nullopt, page);
        progress->setObjectName(QStringLiteral("scoutRemoteCreatingCode"));
        // Matches the 280 pixels of the code without its margins, so the area grows by 32 pixels
        // each way when the code takes its place.
        progress->setFixedSize(280, 280);
        layout->addWidget(progress, 0, Qt::AlignHCenter);
    }
    layout->addWidget(plainLabel(tr("Scan with the camera of your phone, or choose Connect to Computer in the app. Sign in to "
                                    "the same account on both devices."),
                                 BC::Typography::body, BC::Assets::primaryText, page));
    layout->addWidget(plainLabel(tr("Allow local-network access when asked. Both devices must be on the same local "
                                    "network; internet isn’t needed."),
                                 BC::Typography::callout, BC::Assets::secondaryText, page));
    auto* waiting = new QWidget(page);
    auto* row = new QHBoxLayout(waiting);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new BCSymbolLabel(QStringLiteral("iphone.radiowaves.left.and.right"), BC::Typography::body,
                                     BC::Assets::secondaryText, waiting));
    row->addWidget(plainLabel(tr("Waiting for your phone…"), BC::Typography::body, BC::Assets::secondaryText, waiting));
    layout->addWidget(waiting, 0, Qt::AlignHCenter);
    return page;
}
