/*
 * Lays out a bar with the phone's name and a reconnecting note on the left and the disconnect
 * button on the right. A notifier on the host's state calls refresh(), which shows or hides the
 * left part and stores the full device text; fitDeviceLine() then cuts that text to the label's
 * width. A resize repeats only the cutting, so m_deviceText must keep the uncut text.
 */
#include "scouting/remote/ui/ScoutingRemoteStatusPanel.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

ScoutingRemoteStatusPanel::ScoutingRemoteStatusPanel(ScoutingRemoteHost* host, std::function<void()> disconnect,
                                                     QWidget* parent)
    : QWidget(parent), m_host(host) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);

    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("scoutRemoteStatus"));
    auto* stack = new QVBoxLayout(m_status);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new BCSymbolLabel(QStringLiteral("iphone.radiowaves.left.and.right"), BC::Typography::subheadline,
                                      BC::Assets::primaryText, m_status),
                    0, Qt::AlignTop);
    m_deviceLine = new BCTextLabel(QString(), BC::Typography::subheadline, BC::Assets::primaryText, m_status);
    m_deviceLine->setObjectName(QStringLiteral("scoutRemoteDevice"));
    // Plain text, so markup in the text that comes from the host is shown as typed.
    m_deviceLine->setTextFormat(Qt::PlainText);
    m_deviceLine->setWordWrap(true);
    line->addWidget(m_deviceLine, 1);
    stack->addLayout(line);
    m_reconnecting = new BCTextLabel(tr("Reconnecting… You can continue on the computer."), BC::Typography::callout,
                                     BC::Assets::secondaryText, m_status);
    m_reconnecting->setObjectName(QStringLiteral("scoutRemoteReconnecting"));
    m_reconnecting->setTextFormat(Qt::PlainText);
    stack->addWidget(m_reconnecting);
    BCAccessible::setCombined(m_status, true);
    row->addWidget(m_status, 1);

    row->addStretch(0);
    m_disconnect = new BCButton(tr("Disconnect"), QString(), BCButton::Variant::outline, BCButton::Size::small, false,
                                false, std::move(disconnect));
    m_disconnect->setObjectName(QStringLiteral("scoutRemoteDisconnect"));
    // Adding the button to the panel's layout also makes it a child of the panel, which then
    // deletes it.
    row->addWidget(m_disconnect, 0, Qt::AlignVCenter);

    setMinimumHeight(44);
    // The notifier covers later changes only, so refresh() is also called directly for the first
    // state. As a member it ends the subscription with the panel, so the lambda never runs on a
    // dead one.
    if (host)
        m_stateNotifier = host->bindableState().addNotifier([this] { refresh(); });
    refresh();
}

QSize ScoutingRemoteStatusPanel::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    return {size.width(), std::max(size.height(), 44)};
}

void ScoutingRemoteStatusPanel::refresh() {
    using Kind = ScoutingRemoteHost::State::Kind;
    // A missing or already destroyed host counts as ended: the status part is hidden and the
    // button stays.
    const ScoutingRemoteHost::State state = m_host ? m_host->state() : ScoutingRemoteHost::State::makeEnded();
    const bool shows = state.kind == Kind::connected || state.kind == Kind::interrupted;
    m_status->setVisible(shows);
    m_reconnecting->setVisible(state.kind == Kind::interrupted);
    m_deviceText = shows ? tr("Scouting Remote: %1").arg(state.text) : QString();
    // Screen readers get the full text, not the lines cut to fit.
    m_status->setAccessibleName(state.kind == Kind::interrupted
                                    ? m_deviceText + QLatin1Char('\n') + m_reconnecting->text()
                                    : m_deviceText);
    fitDeviceLine();
}

// The device line keeps to two lines; a longer name is cut with an ellipsis.
void ScoutingRemoteStatusPanel::fitDeviceLine() {
    // A label that has no width yet is fitted to 240.
    const int width = m_deviceLine->width() > 0 ? m_deviceLine->width() : 240;
    const QFontMetrics metrics(m_deviceLine->font());
    QTextLayout layout(m_deviceText, m_deviceLine->font());
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    while (lines.size() < 2) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        // The width must be set first: it decides where the line breaks, and so its start and
        // length.
        l.setLineWidth(width);
        // The second line takes all the remaining text and elides it. If the breaks fall at 20 and
        // 40, line one holds characters 0 to 19 and line two the text from 20 on, cut to the
        // width.
        if (lines.size() == 1) {
            lines << metrics.elidedText(m_deviceText.mid(l.textStart()), Qt::ElideRight, width);
            consumed = int(m_deviceText.size());
            break;
        }
        lines << m_deviceText.mid(l.textStart(), l.textLength()).trimmed();
        consumed = l.textStart() + l.textLength();
    }
    layout.endLayout();
    Q_UNUSED(consumed);
    m_deviceLine->setText(lines.join(QLatin1Char('\n')));
}

void ScoutingRemoteStatusPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitDeviceLine();
}

void ScoutingRemoteStatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = BC::Assets::controlSurface.resolve(BCEnvironment::instance().colorScheme(this));
    p.fillPath(BC::roundedRect(QRectF(rect()), 8), fill);
}
