#include "club/leagues/ui/LeagueComponents.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "club/leagues/LeagueDates.h"
#include "design/BCAccessible.h"
#include "design/BCDateTile.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace LeagueUI {

TaskKeeper& tasks() {
    static TaskKeeper keeper;
    return keeper;
}

QCoro::Task<void> reloadLeague(AppStore* store) {
    if (!store->activeTeam())
        co_return;
    const QString key = QStringLiteral("league");
    const CoalescedLoads::Operation load = [store]() -> QCoro::Task<void> { co_await store->loadLeague(); };
    co_await store->loads().run(key, load);
}

void discard(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

std::optional<QString> failureText(std::exception_ptr failure) {
    if (isCancellation(failure))
        return std::nullopt;
    return APIError::userMessage(failure);
}

BCTextLabel* text(const QString& text, QFont (*font)(), BCColor colour, bool wrap) {
    auto* label = new BCTextLabel(text, font, colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

double markDiameter(double size, double scale) {
    return std::min(size * 1.6, size * scale);
}

BCColor zoneInk(TeamLeague::Zone zone) {
    switch (zone) {
    case TeamLeague::Zone::promotion:
        return BC::Colors::success;
    case TeamLeague::Zone::playoff:
        return BC::Colors::accent;
    case TeamLeague::Zone::relegation:
        return BC::Colors::danger;
    case TeamLeague::Zone::none:
        break;
    }
    return BC::Colors::muted;
}

std::optional<BCColor> zoneFill(TeamLeague::Zone zone) {
    switch (zone) {
    case TeamLeague::Zone::promotion:
        return BC::Colors::successSurface;
    case TeamLeague::Zone::playoff:
        return BC::Colors::selected;
    case TeamLeague::Zone::relegation:
        return BC::Colors::dangerSurface;
    case TeamLeague::Zone::none:
        break;
    }
    return std::nullopt;
}

QString homeAway(bool isHome) {
    return isHome ? QStringLiteral("Home") : QStringLiteral("Away");
}

QString setsLine(const QStringList& sets) {
    return sets.join(QStringLiteral("   "));
}

} // namespace LeagueUI

namespace {

QBoxLayout* leagueComponentsRow(QWidget* owner, Qt::Alignment) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    return row;
}

QVBoxLayout* leagueComponentsColumn() {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    return column;
}

} // namespace

// ---- Team mark -------------------------------------------------------------------------

LeagueTeamMark::LeagueTeamMark(const TeamLeague::TeamRef& team, bool isOwn, double size, QWidget* parent)
    : QWidget(parent), m_letters(TeamLeague::badgeText(team.name, team.shortName)), m_isOwn(isOwn),
      m_diameter(LeagueUI::markDiameter(size, BC::scaled(1.0))) {
    setObjectName(QStringLiteral("league-mark"));
    setFixedSize(sizeHint());
    BCAccessible::setHidden(this);
}

QSize LeagueTeamMark::sizeHint() const {
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void LeagueTeamMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto scheme = BCEnvironment::instance().colorScheme(this);
    const QRectF circle(0, 0, m_diameter, m_diameter);
    p.setPen(Qt::NoPen);
    p.setBrush((m_isOwn ? BC::Colors::actionSolid : BC::Colors::inset).resolve(scheme));
    p.drawEllipse(circle);
    QFont font = BC::Typography::body();
    font.setPixelSize(std::max(1, int(std::lround(0.32 * m_diameter))));
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen((m_isOwn ? BC::Colors::onAction : BC::Colors::muted).resolve(scheme));
    p.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, m_letters);
}

// ---- Form ------------------------------------------------------------------------------

namespace {
class LeagueFormChip : public QWidget {
public:
    LeagueFormChip(bool won, double size) : m_won(won) { setFixedSize(int(size), int(size)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        p.setPen(Qt::NoPen);
        p.setBrush((m_won ? BC::Colors::successSurface : BC::Colors::dangerSurface).resolve(scheme));
        p.drawPath(BC::roundedRect(QRectF(rect()), 6));
        QFont font = BC::Typography::caption();
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen((m_won ? BC::Colors::success : BC::Colors::danger).resolve(scheme));
        p.drawText(rect(), Qt::AlignCenter, m_won ? QObject::tr("W") : QObject::tr("L"));
    }

private:
    bool m_won;
};
} // namespace

LeagueForm::LeagueForm(const QList<TeamLeague::Fixture>& results, double size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("league-form"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        const bool won = it->result && it->result->won;
        m_chips << (won ? tr("W") : tr("L"));
        row->addWidget(new LeagueFormChip(won, size));
    }
    row->addStretch(1);
    BCAccessible::setCombined(this);
    setAccessibleName(spokenLabel(results));
}

QString LeagueForm::spokenLabel(const QList<TeamLeague::Fixture>& results) {
    QStringList words;
    for (auto it = results.crbegin(); it != results.crend(); ++it)
        words << (it->result && it->result->won ? QStringLiteral("won") : QStringLiteral("lost"));
    return QStringLiteral("Form: ") + words.join(QStringLiteral(", "));
}

// ---- Fixture and result rows ------------------------------------------------------------

QString LeagueFixtureRow::detailText(const TeamLeague::Fixture& fixture) {
    QString text = leagueWeekdayText(fixture.startsAt);
    if (fixture.hasTime)
        text += QLatin1Char(' ') + leagueTimeText(fixture.startsAt);
    return text + QStringLiteral(" · ") + LeagueUI::homeAway(fixture.isHome);
}

QString LeagueFixtureRow::spokenLabel(const TeamLeague::Fixture& fixture) {
    return tr("%1 against %2, %3").arg(LeagueUI::homeAway(fixture.isHome), fixture.opponent.name, leagueLongDateText(fixture));
}

LeagueFixtureRow::LeagueFixtureRow(const TeamLeague::Fixture& fixture, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("league-fixture-") + fixture.id);
    auto* row = leagueComponentsRow(this, Qt::AlignVCenter);
    row->addWidget(new BCDateTile(fixture.startsAt, leagueShownZone(), BCDateTile::Tone::quiet, BCDateTile::Size::compact),
                   0, Qt::AlignVCenter);
    auto* texts = leagueComponentsColumn();
    texts->addWidget(LeagueUI::text(fixture.opponent.name, BC::Typography::headline, BC::Colors::ink));
    texts->addWidget(LeagueUI::text(detailText(fixture), BC::Typography::subheadline, BC::Colors::muted));
    row->addLayout(texts, 1);
    BCAccessible::setCombined(this);
    setAccessibleName(spokenLabel(fixture));
}

QString LeagueResultRow::spokenLabel(const TeamLeague::Fixture& fixture) {
    const QString date = leagueShortDateText(fixture.startsAt);
    if (!fixture.result)
        return (fixture.isHome ? QStringLiteral("Home against") : QStringLiteral("Away at")) + QLatin1Char(' ') +
               fixture.opponent.name + QStringLiteral(", ") + date + QStringLiteral(", result not in SAMS yet");
    const auto& r = *fixture.result;
    QString label = (r.won ? QStringLiteral("Won ") : QStringLiteral("Lost ")) + QString::number(r.setsOwn) +
                    QStringLiteral(" to ") + QString::number(r.setsOpponent) + QLatin1Char(' ') +
                    (fixture.isHome ? QStringLiteral("at home against") : QStringLiteral("away at")) + QLatin1Char(' ') +
                    fixture.opponent.name + QStringLiteral(", ") + date;
    if (!r.sets.isEmpty())
        label += QStringLiteral(". Sets ") + r.sets.join(QStringLiteral(", "));
    return label;
}

LeagueResultRow::LeagueResultRow(const TeamLeague::Fixture& fixture, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("league-result-") + fixture.id);
    auto* row = leagueComponentsRow(this, Qt::AlignBaseline);
    const QString date = leagueShortDateText(fixture.startsAt);
    auto* texts = leagueComponentsColumn();
    texts->addWidget(LeagueUI::text(fixture.opponent.name, BC::Typography::body, BC::Colors::ink));
    if (fixture.result) {
        const auto& r = *fixture.result;
        row->addWidget(new BCSymbolLabel(r.won ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                                         [] { return BC::Typography::body(); }, r.won ? BC::Colors::success : BC::Colors::danger),
                       0, Qt::AlignTop);
        texts->addWidget(LeagueUI::text(tr("%1 · %2").arg(date, LeagueUI::homeAway(fixture.isHome)),
                                        BC::Typography::footnote, BC::Colors::muted));
        if (!r.sets.isEmpty()) {
            auto* sets = LeagueUI::text(LeagueUI::setsLine(r.sets), BC::Typography::footnote, BC::Colors::muted);
            sets->setObjectName(QStringLiteral("league-result-sets"));
            texts->addWidget(sets);
        }
        row->addLayout(texts, 1);
        auto* score = LeagueUI::text(tr("%1:%2").arg(r.setsOwn).arg(r.setsOpponent), BC::Typography::title3, BC::Colors::ink, false);
        score->setObjectName(QStringLiteral("league-result-score"));
        row->addWidget(score, 0, Qt::AlignTop);
    } else {
        row->addWidget(new BCSymbolLabel(QStringLiteral("hourglass"), [] { return BC::Typography::body(); }, BC::Colors::muted),
                       0, Qt::AlignTop);
        texts->addWidget(LeagueUI::text(tr("%1 · %2 · result pending").arg(date, LeagueUI::homeAway(fixture.isHome)),
                                        BC::Typography::footnote, BC::Colors::muted));
        row->addLayout(texts, 1);
    }
    BCAccessible::setCombined(this);
    setAccessibleName(spokenLabel(fixture));
}

// ---- Legend ----------------------------------------------------------------------------

namespace {
class LeagueLegendSwatch : public QWidget {
public:
    explicit LeagueLegendSwatch(TeamLeague::Zone zone) : m_zone(zone) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        const auto fill = LeagueUI::zoneFill(m_zone);
        p.setBrush(fill ? QBrush(fill->resolve(scheme)) : QBrush(Qt::NoBrush));
        p.setPen(QPen(LeagueUI::zoneInk(m_zone).withOpacity(0.5).resolve(scheme), 1));
        p.drawPath(BC::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3));
    }

private:
    TeamLeague::Zone m_zone;
};
} // namespace

QStringList LeagueLegend::entries(const TeamLeague& league) {
    if (!league.link)
        return {};
    const auto& link = *league.link;
    QStringList labels;
    if (link.promotionPlaces >= 1)
        labels << QStringLiteral("Promotion");
    if (link.playoffPlaces >= 1)
        labels << QStringLiteral("Playoff");
    if (link.relegationPlaces >= 1)
        labels << QStringLiteral("Relegation");
    return labels;
}

LeagueLegend::LeagueLegend(const TeamLeague& league, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("league-legend"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (const QString& label : entries(league)) {
        const TeamLeague::Zone zone = label == u"Promotion" ? TeamLeague::Zone::promotion
                                      : label == u"Playoff" ? TeamLeague::Zone::playoff
                                                            : TeamLeague::Zone::relegation;
        auto* item = new QHBoxLayout;
        item->setSpacing(6);
        item->addWidget(new LeagueLegendSwatch(zone), 0, Qt::AlignVCenter);
        item->addWidget(LeagueUI::text(label, BC::Typography::caption, BC::Colors::muted, false));
        row->addLayout(item);
    }
    row->addStretch(1);
    BCAccessible::setHidden(this);
    // Only ever hidden here: shown before it has a parent, it would open as a window of its own.
    if (entries(league).isEmpty())
        hide();
}

// ---- Row button -------------------------------------------------------------------------

LeagueRowButton::LeagueRowButton(QWidget* content, QWidget* parent) : QAbstractButton(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize LeagueRowButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize LeagueRowButton::minimumSizeHint() const {
    return layout()->minimumSize();
}

void LeagueRowButton::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(BC::Colors::focus.resolve(BCEnvironment::instance().colorScheme(this)), 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
