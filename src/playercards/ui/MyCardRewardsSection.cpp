/*
 * Turns a fixed set of rewards, payouts and duty rewards into a column of headers, rows and
 * toggles. The section's constructor stores the data and calls rebuild(), which empties the layout
 * and fills it again from the stored lists and two flags. A toggle's click goes through its
 * setter, which flips the flag and rebuilds, so widgets are replaced rather than updated in place.
 * Rows end in a chip that measures and paints itself, and they take the chip's spoken label into
 * their own accessible name. With nothing to show, the section hides itself.
 */
#include "playercards/ui/MyCardRewardsSection.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/DutyIconTile.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

using namespace PlayerCards;

namespace {

// The label has no parent yet; the layout it is put into hands it to the widget that owns that
// layout. Word wrap lets long names and notes grow downwards instead of widening the row.
BCTextLabel* rewardsText(const QString& text, BCTextLabel::FontFunction font, BCColor color) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    label->setWordWrap(true);
    return label;
}

// The id becomes the object name, by which the button can be found although each rebuild makes a
// new one. The caller connects the click, and the text is fixed for the life of the button because
// a flipped flag brings a fresh button.
QPushButton* rewardsToggle(const QString& text, const QString& id) {
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    button->setFlat(true);
    QFont font = BC::Typography::footnote();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- Chip --------------------------------------------------------------------------------

RewardChip::RewardChip(RewardAmount payment, QWidget* parent) : QWidget(parent), m_payment(payment) {
    // The accessible name uses the full label while the drawing uses the short one. Both come from
    // the same payment, so they cannot drift apart.
    setAccessibleName(m_payment.label());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString RewardChip::text() const {
    return m_payment.shortLabel();
}

// The width adds up what paintEvent lays out: 10 of padding at each side, the icon, a gap of 4 and
// the text. Change one and the other must follow, or the text is cut. The height is the text's
// plus 10 but at least 30: a text 14 high gives 30, one 22 high gives 32.
QSize RewardChip::sizeHint() const {
    const QFont font = BC::Typography::labelSm();
    const QFontMetrics metrics(font);
    const double icon = BCIcon::boxSize(font.pixelSize());
    return {int(std::ceil(20 + icon + 4 + metrics.horizontalAdvance(text()))), std::max(30, metrics.height() + 10)};
}

void RewardChip::paintEvent(QPaintEvent*) {
    const bool points = m_payment.kind == RewardKind::teamPoints;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush((points ? BC::Colors::selected : BC::Colors::violetSurface).resolve(scheme));
    // A radius of half the height makes the ends full half circles at whatever height sizeHint
    // arrived at.
    p.drawPath(BC::roundedRect(QRectF(rect()), height() / 2.0));
    const QColor ink = (points ? BC::Colors::accent : BC::Colors::violet).resolve(scheme);
    const QFont font = BC::Typography::labelSm();
    const double icon = BCIcon::boxSize(font.pixelSize());
    BCIcon::paint(p, QRectF(10, (height() - icon) / 2, icon, icon),
                  points ? QStringLiteral("chart.bar.fill") : QStringLiteral("circle.hexagongrid.fill"), ink,
                  font.pixelSize());
    p.setFont(font);
    p.setPen(ink);
    // The text starts after the padding, icon and gap and gets what is left of the width less the
    // right padding, the mirror of the sum in sizeHint.
    p.drawText(QRectF(10 + icon + 4, 0, width() - 20 - icon - 4, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Lines -------------------------------------------------------------------------------

BenchmarkRewardLine::BenchmarkRewardLine(const QString& symbol, const QString& title, const QString& detail,
                                         RewardAmount payment, QWidget* parent)
    : QWidget(parent) {
    // The text size setting is read once, here, so a line keeps the arrangement it was built with
    // until the section is rebuilt.
    const bool stacked = BCEnvironment::instance().isAccessibilitySize();
    auto* outer = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(stacked ? 8 : 12);
    // When stacked no tile is made and m_tile stays null, so callers of iconTile() must expect a
    // null pointer.
    if (!stacked) {
        m_tile = new BenchmarkIconTile(symbol);
        outer->addWidget(m_tile, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(rewardsText(title, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    m_detail = rewardsText(detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    texts->addWidget(m_detail);
    // The stretch of 1 gives the texts the spare width, which pushes the chip to the far edge when
    // the line runs from left to right.
    outer->addLayout(texts, 1);
    auto* chip = new RewardChip(payment);
    outer->addWidget(chip, 0, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    BCAccessible::setCombined(this);
    // The line is read as one phrase: title, detail and amount. The chip's own accessible name is
    // used here, so the amount is spoken in full and not in the short form that is drawn.
    setAccessibleName(title + QStringLiteral(", ") + detail + QStringLiteral(", ") + chip->accessibleName());
}

QString ReceivedDutyRewardRow::detail(const DutyRewards::Reward& reward, const QLocale& locale) {
    return reward.dutyContext + QStringLiteral(" · ") + shortWeekdayDayMonthText(reward.dutyAt, locale);
}

ReceivedDutyRewardRow::ReceivedDutyRewardRow(const DutyRewards::Reward& reward, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("duty-reward-received-") + reward.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    if (!BCEnvironment::instance().isAccessibilitySize())
        row->addWidget(new DutyIconTile(reward.duty), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Collects the phrases of the accessible name in the order they are shown. Each text below the
    // title is taken from spoken.last(), so what is read aloud and what is drawn are the same
    // string; a new line should be appended here before its label is made.
    QStringList spoken{reward.dutyTitle, detail(reward)};
    texts->addWidget(rewardsText(reward.dutyTitle, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    texts->addWidget(rewardsText(spoken.last(), [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    // The giver and the note are both optional and leave no gap when absent: neither a label nor a
    // spoken phrase is added.
    if (reward.awardedBy) {
        spoken << QStringLiteral("From ") + *reward.awardedBy;
        texts->addWidget(rewardsText(spoken.last(), [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    }
    if (reward.note) {
        spoken << QStringLiteral("“") + *reward.note + QStringLiteral("”");
        auto* note = rewardsText(spoken.last(),
                                 [] {
                                     QFont font = BC::Typography::callout();
                                     font.setItalic(true);
                                     return font;
                                 },
                                 BC::Colors::ink);
        note->setContentsMargins(0, 4, 0, 0);
        texts->addWidget(note);
    }
    auto* chip = new RewardChip(RewardAmount{reward.kind, reward.amount});
    texts->addSpacing(8);
    texts->addWidget(chip, 0, Qt::AlignLeft);
    // The chip goes in last, below the texts, so its label is also the last phrase before the list
    // is joined with commas.
    spoken << chip->accessibleName();
    row->addLayout(texts, 1);
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// ---- Section -----------------------------------------------------------------------------

MyCardRewardsSection::MyCardRewardsSection(Rewards rewards, QList<Benchmark> benchmarks, QWidget* parent)
    : QWidget(parent), m_rewards(std::move(rewards)), m_benchmarks(std::move(benchmarks)) {
    setObjectName(QStringLiteral("my-card-rewards"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    // Runs once the layout exists, since rebuild() takes items out of it and adds to it. Both
    // flags start false, so the long lists begin folded.
    rebuild();
}

// Finds the Benchmark by id to get its symbol. A reward or payout may name a Benchmark that is not
// in the list given, and then the rosette stands in. The call inside is qualified because this
// method's own name hides the free function.
QString MyCardRewardsSection::symbol(const QString& benchmarkID) const {
    for (const Benchmark& b : m_benchmarks)
        if (b.id == benchmarkID)
            return PlayerCards::symbol(b.catalogKey, b.section);
    return QStringLiteral("rosette");
}

QString MyCardRewardsSection::lastPaidText(const Payout& payout, const QLocale& locale) {
    return QStringLiteral("Last paid ") + dayLabel(payout.paidAt, locale) + QStringLiteral(": ") + payout.benchmarkName +
           QLatin1Char(' ') + formatValue(payout.value, payout.unit) + QStringLiteral(", ") +
           payout.rewardAmount().label();
}

QString MyCardRewardsSection::payoutDetail(const Payout& payout, const QLocale& locale) {
    // The year is taken after conversion to local time, so a payout late on 31 December in UTC
    // counts to the next year in a zone further east.
    return dayLabel(payout.paidAt, locale) + QLatin1Char(' ') + QString::number(payout.paidAt.toLocalTime().date().year()) +
           QStringLiteral(" · ") + formatValue(payout.value, payout.unit);
}

void MyCardRewardsSection::setShowsAllPayouts(bool on) {
    // Setting the present value again does nothing, which spares tearing down and remaking the
    // widgets.
    if (m_showsAllPayouts == on)
        return;
    m_showsAllPayouts = on;
    rebuild();
}

void MyCardRewardsSection::setShowsAllDutyRewards(bool on) {
    if (m_showsAllDutyRewards == on)
        return;
    m_showsAllDutyRewards = on;
    rebuild();
}

void MyCardRewardsSection::rebuild() {
    // Empties the layout before refilling it. The widgets go through deleteLater() because a
    // rebuild can be started by the click of a toggle that is itself in this layout: deleting it
    // at once would destroy the button while its signal is still running. The layout item is
    // separate from its widget and is deleted directly.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Rewards on offer and past payouts count together as offers. They decide the header's wording
    // here and, further down, whether the duty rewards need a heading of their own.
    const bool offers = !m_rewards.rewards.isEmpty() || !m_rewards.payouts.isEmpty();
    setVisible(offers || !m_rewards.dutyRewards.isEmpty());
    // Asks isHidden() and not isVisible(): the latter is also false while a parent has yet to be
    // shown, which would leave the section empty when it is built ahead of its window.
    if (isHidden())
        return;
    m_layout->addWidget(new BCSectionHeader(
        QStringLiteral("Rewards"),
        new BCTextLabel(offers ? QStringLiteral("Every time you beat your best") : QStringLiteral("For helping out"),
                        [] { return BC::Typography::footnote(); }, BC::Colors::muted)));
    if (!m_rewards.rewards.isEmpty()) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const Reward& reward : m_rewards.rewards) {
            auto* line = new BenchmarkRewardLine(symbol(reward.benchmarkId), reward.benchmarkName, reward.goalText(),
                                                 reward.rewardAmount());
            line->setObjectName(QStringLiteral("reward-row-") + reward.benchmarkId);
            list->addRow(line);
        }
        m_layout->addWidget(list);
    }
    if (!m_rewards.payouts.isEmpty()) {
        auto* last = new QWidget;
        last->setObjectName(QStringLiteral("my-card-last-payout"));
        auto* row = new QHBoxLayout(last);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(4);
        auto* check = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::footnote(); },
                                        BC::Colors::success);
        BCAccessible::setHidden(check);
        row->addWidget(check, 0, Qt::AlignTop);
        // Takes the first payout as the latest one. Nothing here sorts the list, so it has to
        // arrive with the newest in front.
        const QString text = lastPaidText(m_rewards.payouts.first());
        row->addWidget(rewardsText(text, [] { return BC::Typography::footnote(); }, BC::Colors::success), 1);
        last->setAccessibleName(text);
        m_layout->addWidget(last);
    }
    // A single payout is already told in full by the line above, so the toggle appears from two
    // on. The unfolded list starts with that same first payout again.
    if (m_rewards.payouts.size() >= 2) {
        auto* toggle = rewardsToggle(m_showsAllPayouts ? QStringLiteral("Hide past payouts")
                                                       : QStringLiteral("All ") + counted(m_rewards.payouts.size(), QStringLiteral("payout"), QStringLiteral("payouts")),
                                     QStringLiteral("my-card-all-payouts"));
        connect(toggle, &QPushButton::clicked, this, [this] { setShowsAllPayouts(!m_showsAllPayouts); });
        m_layout->addWidget(toggle, 0, Qt::AlignLeft);
        if (m_showsAllPayouts) {
            auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
            for (const Payout& payout : m_rewards.payouts) {
                auto* line = new BenchmarkRewardLine(symbol(payout.benchmarkId), payout.benchmarkName,
                                                     payoutDetail(payout), payout.rewardAmount());
                line->setObjectName(QStringLiteral("payout-row-") + payout.id);
                list->addRow(line);
            }
            m_layout->addWidget(list);
        }
    }
    if (!m_rewards.dutyRewards.isEmpty()) {
        // Without offers the section header already says "For helping out", so this heading is
        // added just where rewards or payouts stand above it.
        if (offers) {
            auto* heading = new BCTextLabel(QStringLiteral("For helping out"), [] { return BC::Typography::labelSm(); },
                                            BC::Colors::muted);
            heading->setObjectName(QStringLiteral("my-card-duty-heading"));
            heading->setContentsMargins(4, 8, 4, 0);
            m_layout->addWidget(heading);
        }
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        // The rewards object decides which rows belong to the folded and the unfolded state. The
        // toggle below depends on the total alone, and appears from four duty rewards on.
        for (const DutyRewards::Reward& reward : m_rewards.visibleDutyRewards(m_showsAllDutyRewards))
            list->addRow(new ReceivedDutyRewardRow(reward));
        m_layout->addWidget(list);
        if (m_rewards.dutyRewards.size() >= 4) {
            auto* toggle = rewardsToggle(m_showsAllDutyRewards
                                             ? QStringLiteral("Show fewer duty rewards")
                                             : QStringLiteral("All ") + counted(m_rewards.dutyRewards.size(), QStringLiteral("duty reward"), QStringLiteral("duty rewards")),
                                         QStringLiteral("my-card-all-duty-rewards"));
            connect(toggle, &QPushButton::clicked, this, [this] { setShowsAllDutyRewards(!m_showsAllDutyRewards); });
            m_layout->addWidget(toggle, 0, Qt::AlignLeft);
        }
    }
}
