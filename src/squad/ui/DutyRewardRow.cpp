/*
 * Builds one board row from a copy of the duty: icon and texts first, then a trailing Reward
 * button or amount chip, or neither, chosen by the status. That choice is made once in the
 * constructor, so a duty whose status has changed needs a new row. Later changes of text size go
 * through arrange(), which turns the same widgets from a line into a column. The chip paints
 * itself and relies on sizeHint() and paintEvent() using the same paddings.
 */
#include "squad/ui/DutyRewardRow.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/ui/DutyIconTile.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Names, titles and notes are data, so the plain text format keeps any markup in them visible as
// typed instead of rendering it. Word wrap lets a long one grow downwards rather than widen the
// row.
BCTextLabel* dutyRowText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- Amount chip ---------------------------------------------------------------------

DutyRewardAmountChip::DutyRewardAmountChip(PlayerCards::RewardAmount payment, QWidget* parent)
    : QWidget(parent), m_payment(payment) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCAccessible::setLabel(this, m_payment.label());
    // The size policy is fixed, so the layout holds the chip to sizeHint(); that is computed from
    // the current font, and the layout must be told to ask again when the font size changes.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { updateGeometry(); });
}

QString DutyRewardAmountChip::symbol(PlayerCards::RewardKind kind) {
    return kind == PlayerCards::RewardKind::teamPoints ? QStringLiteral("chart.bar.fill")
                                                       : QStringLiteral("circle.hexagongrid.fill");
}

QString DutyRewardAmountChip::text() const {
    return QStringLiteral("+") + QString::number(m_payment.amount);
}

// Left padding 10, icon, gap 4, text, right padding 10; paintEvent() places its parts by the same
// numbers, so change both together. The height has a floor of 36: a text 20 high asks for 28 and
// gets 36, one 32 high gets 40.
QSize DutyRewardAmountChip::sizeHint() const {
    const QFont font = BC::Typography::labelSm();
    const QFontMetricsF metrics(font);
    const double icon = BCIcon::boxSize(font.pixelSize());
    const double width = 10 + icon + 4 + metrics.horizontalAdvance(text()) + 10;
    return {int(std::ceil(width)), std::max(36, int(std::ceil(metrics.height())) + 8)};
}

void DutyRewardAmountChip::paintEvent(QPaintEvent*) {
    const bool points = m_payment.kind == PlayerCards::RewardKind::teamPoints;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const QColor ink = (points ? BC::Colors::accent : BC::Colors::violet).resolve(scheme);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush((points ? BC::Colors::selected : BC::Colors::violetSurface).resolve(scheme));
    const QRectF box(rect());
    // Half the height as corner radius gives a capsule at whatever text size.
    p.drawPath(BC::roundedRect(box, box.height() / 2));
    const QFont font = BC::Typography::labelSm();
    const double icon = BCIcon::boxSize(font.pixelSize());
    BCIcon::paint(p, QRectF(10, (box.height() - icon) / 2, icon, icon), symbol(m_payment.kind), ink, font.pixelSize());
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box.adjusted(10 + icon + 4, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- Row -----------------------------------------------------------------------------

std::optional<QString> DutyRewardRow::statusLine(const DutyRewards::Duty& duty) {
    // A rewarded duty without a known giver yields no line, while one rewarded by another team
    // falls back to a general wording when the team's name is missing.
    switch (duty.status) {
    case DutyRewards::Status::open: return std::nullopt;
    case DutyRewards::Status::rewarded:
        if (duty.reward && duty.reward->awardedBy)
            return QStringLiteral("By ") + *duty.reward->awardedBy;
        return std::nullopt;
    case DutyRewards::Status::rewardedByAnotherTeam:
        return duty.rewardedByTeam ? QStringLiteral("Rewarded by ") + *duty.rewardedByTeam
                                   : QStringLiteral("Rewarded by another team");
    }
    return std::nullopt;
}

DutyRewardRow::DutyRewardRow(DutyRewards::Duty duty, std::function<void()> reward, QWidget* parent)
    : QWidget(parent), m_duty(std::move(duty)) {
    setObjectName(QStringLiteral("duty-row-") + m_duty.id);
    m_outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_outer->setContentsMargins(16, 12, 16, 12);
    m_outer->setSpacing(12);

    // Icon and texts sit in a widget of their own, so that combining them for accessibility leaves
    // the button, a child of the row itself, outside the group.
    auto* main = new QWidget(this);
    BCAccessible::setCombined(main);
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(12);
    m_icon = new DutyIconTile(m_duty.duty, main);
    mainRow->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(dutyRowText(m_duty.member.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, main));
    texts->addWidget(dutyRowText(m_duty.title, [] { return BC::Typography::callout(); }, BC::Colors::ink, main));
    texts->addWidget(dutyRowText(m_duty.context, [] { return BC::Typography::footnote(); }, BC::Colors::muted, main));
    if (const auto status = statusLine(m_duty)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle"), [] { return BC::Typography::footnote(); },
                                          BC::Colors::muted, main),
                        0, Qt::AlignTop);
        auto* text = dutyRowText(*status, [] { return BC::Typography::footnote(); }, BC::Colors::muted, main);
        text->setObjectName(QStringLiteral("duty-status-") + m_duty.id);
        line->addWidget(text, 1);
        texts->addLayout(line);
    }
    if (m_duty.reward && m_duty.reward->note) {
        auto* note = dutyRowText(QStringLiteral("\u201C") + *m_duty.reward->note + QStringLiteral("\u201D"),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, main);
        note->setFontAdjustment([](QFont& font) { font.setItalic(true); });
        note->setObjectName(QStringLiteral("duty-note-") + m_duty.id);
        texts->addWidget(note);
    }
    mainRow->addLayout(texts, 1);
    m_outer->addWidget(main, 1);

    // At most one of m_button and m_chip is set here and the other stays null, which callers of
    // rewardButton() and chip() have to expect. The callback is moved into the button and is
    // dropped for the other statuses.
    switch (m_duty.status) {
    case DutyRewards::Status::open:
        m_button = new BCButton(QStringLiteral("Reward"), QStringLiteral("gift"), BCButton::Variant::secondary,
                                BCButton::Size::small, false, false, std::move(reward), this);
        m_button->setObjectName(QStringLiteral("duty-reward-") + m_duty.id);
        // Several rows may show the same button title, so the accessible label adds the member's
        // name.
        BCAccessible::setLabel(m_button, QStringLiteral("Reward ") + m_duty.member.name);
        m_outer->addWidget(m_button);
        break;
    case DutyRewards::Status::rewarded:
        if (m_duty.reward) {
            m_chip = new DutyRewardAmountChip({m_duty.reward->kind, m_duty.reward->amount}, this);
            m_outer->addWidget(m_chip);
        }
        break;
    case DutyRewards::Status::rewardedByAnotherTeam: break;
    }
    // Runs after the switch because it sets the alignment of the trailing widget, which has to be
    // in the layout by then.
    arrange();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { arrange(); });
}

// Beside the texts, centred; at accessibility sizes below them, leading, without the icon.
void DutyRewardRow::arrange() {
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    m_outer->setDirection(large ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_icon->setVisible(!large);
    // The casts give the button and the chip one common pointer type for the list; a missing one
    // is skipped.
    for (QWidget* trailing : {static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_chip)})
        if (trailing)
            m_outer->setAlignment(trailing, large ? Qt::AlignLeft : Qt::AlignVCenter);
}
