/*
 * Builds two widgets that show a failure with a retry button, plus the coroutine runner both
 * share. A press passes through retryPressed, which marks the view busy and hands a copy of the
 * stored retry to RecoveryRetrying::run. That wraps it in a task held by one static keeper, and
 * the completion callback clears the busy state if the view still exists. The two views differ in
 * looks: one delegates to a banner, the other lays out its own labels and paints its own
 * background.
 */
#include "design/RecoveryView.h"

#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString tryAgainTitle(bool retrying) {
    return retrying ? QObject::tr("Trying again…") : QObject::tr("Try again");
}

// Retries outlive their views, so they are kept by the application, not by the view.
TaskKeeper& retryKeeper() {
    static TaskKeeper keeper;
    return keeper;
}

// Parameters are taken by value so the coroutine frame owns them. The callable and its captures
// must stay alive while the task it returned is suspended.
QCoro::Task<void> runRetry(RecoveryRetry retry, QPointer<QWidget> guard, std::function<void()> done) {
    // The retry reports its own failures through the caller's state; nothing escapes here.
    try {
        // An empty retry is skipped, yet done still runs, so the button becomes usable again.
        if (retry)
            co_await retry();
    } catch (...) {
    }
    // Checked only after the await, since the widget can be destroyed while the retry is
    // suspended. The callbacks passed in this file capture a raw `this`, which is valid only while
    // guard is non-null.
    if (guard)
        done();
}
} // namespace

void RecoveryRetrying::run(QWidget* guard, RecoveryRetry retry, std::function<void()> done) {
    retryKeeper().keep(runRetry(std::move(retry), QPointer<QWidget>(guard), std::move(done)));
}

RecoveryView::RecoveryView(const QString& title, const QString& message, RecoveryRetry retry, QWidget* parent)
    : QWidget(parent), m_retry(std::move(retry)) {
    m_button = new BCButton(tryAgainTitle(false), {}, BCButton::Variant::secondary, BCButton::Size::medium, false, false,
                            [this] { retryPressed(); });
    m_banner = new BCBanner(title, message, BCBanner::Tone::danger, {}, m_button, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_banner);
}

void RecoveryView::retryPressed() {
    // retryPressed is public, so the flag also stops a second run requested by a direct call
    // instead of a click.
    if (m_retrying)
        return;
    // Must come before run: a retry that finishes without suspending may call done before run
    // returns, and setting true afterwards would leave the view busy for good.
    setRetrying(true);
    // m_retry is copied, not moved, so a later press can run it again.
    RecoveryRetrying::run(this, m_retry, [this] { setRetrying(false); });
}

void RecoveryView::setRetrying(bool retrying) {
    m_retrying = retrying;
    m_button->setTitle(tryAgainTitle(retrying));
    m_button->setPending(retrying);
}

StudioRecoveryView::StudioRecoveryView(const QString& title, const QString& message, RecoveryRetry retry,
                                       QWidget* parent)
    : QWidget(parent), m_retry(std::move(retry)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    const QFont headline = BC::systemFont(BC::Typography::headline().pixelSize(), QFont::DemiBold);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* symbol = new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), [headline] { return headline; },
                                     BC::Assets::notGoing);
    titleRow->addWidget(symbol, 0, Qt::AlignVCenter);
    m_title = new QLabel(title);
    // Plain text keeps markup characters in the caller's strings literal.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(headline);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);

    m_message = new QLabel(message);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(BC::systemFont(BC::Typography::subheadline().pixelSize(), QFont::Normal));
    column->addWidget(m_message);

    m_button = new BCButton(tryAgainTitle(false), {}, BCButton::Variant::secondary, BCButton::Size::medium);
    m_button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_button, &BCButton::clicked, this, &StudioRecoveryView::retryPressed);
    column->addWidget(m_button, 0, Qt::AlignLeading);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void StudioRecoveryView::retryPressed() {
    if (m_retrying)
        return;
    setRetrying(true);
    RecoveryRetrying::run(this, m_retry, [this] { setRetrying(false); });
}

void StudioRecoveryView::setRetrying(bool retrying) {
    m_retrying = retrying;
    m_button->setTitle(tryAgainTitle(retrying));
    // Disabling the button blocks clicks here, where RecoveryView sets its button pending instead.
    m_button->setEnabled(!retrying);
}

void StudioRecoveryView::paintEvent(QPaintEvent*) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    // Colours resolve at paint time, so a scheme switch needs no rebuild.
    QPalette p = m_title->palette();
    const QColor notGoing = BC::Assets::notGoing.resolve(scheme);
    // The palette is set only when the colour differs, because setPalette triggers further updates
    // and doing so on every paint could keep the widget repainting.
    if (p.color(QPalette::WindowText) != notGoing) {
        p.setColor(QPalette::WindowText, notGoing);
        m_title->setPalette(p);
    }
    QPalette mp = m_message->palette();
    const QColor secondary = BC::Assets::secondaryText.resolve(scheme);
    if (mp.color(QPalette::WindowText) != secondary) {
        mp.setColor(QPalette::WindowText, secondary);
        m_message->setPalette(mp);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BC::roundedRect(QRectF(rect()), 12), BC::Assets::dangerSurface.resolve(scheme));
}
