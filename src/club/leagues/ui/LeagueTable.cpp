/*
 * Lays out the league standings as a column of widgets: title row, then for each team a rule above
 * a line with rank badge, name and figures. Everything is read from the league once, in the
 * constructor, so a new league or text size needs a new table; only the colours are resolved again
 * at each paint. The title row and the lines share no grid, so their margins, spacing and minimum
 * widths have to agree by hand. With a selection callback each line sits inside a button that
 * repeats its spoken label and selected state.
 */
#include "club/leagues/ui/LeagueTable.h"
#include "base/Counted.h"

#include "club/leagues/ui/LeagueComponents.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The separator above a line: the dashed zone rule, or a solid line inset at the leading edge.
class LeagueTableRule : public QWidget {
public:
    explicit LeagueTableRule(bool dashed) : m_dashed(dashed) {
        setFixedHeight(1);
        setObjectName(dashed ? QStringLiteral("league-zone-rule") : QStringLiteral("league-line-rule"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        if (m_dashed) {
            QPen pen(BC::Colors::lineStrong.resolve(scheme), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            // Dash lengths count in pen widths, so a pen of 1 gives 3 points drawn and 4 left
            // open. The flat cap keeps that ratio; a square cap would lengthen every dash by 1 and
            // shrink the gap to 3. The y of 0.5 centres the stroke in the widget's single row.
            pen.setDashPattern({3, 4});
            p.setPen(pen);
            p.drawLine(QPointF(16, 0.5), QPointF(width() - 16, 0.5));
        } else {
            // Inset at the left alone: at a width of 300 this covers 16 to 300, while the dashed
            // rule ends at 284.
            p.fillRect(QRectF(16, 0, width() - 16, 1), BC::Colors::line.resolve(scheme));
        }
    }

private:
    bool m_dashed;
};

class LeagueRankBadge : public QWidget {
public:
    LeagueRankBadge(qint64 rank, TeamLeague::Zone zone) : m_text(QString::number(rank)), m_zone(zone) {
        // 26 points square, or as large as its figure needs at a larger text size.
        QFontMetrics metrics(BC::Typography::labelSm());
        const int side = std::max(26, metrics.height() + 6);
        // The width can outgrow the height: with a side of 26, a figure 18 wide gives 30 by 26, so
        // long ranks stretch the badge sideways instead of being cut off.
        setFixedSize(std::max(side, metrics.horizontalAdvance(m_text) + 12), side);
        setObjectName(QStringLiteral("league-rank"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        // A zone without a fill shows the bare figure. The pen is switched off for the shape and
        // has to be set again below, because text is drawn with the pen.
        if (const auto fill = LeagueUI::zoneFill(m_zone)) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill->resolve(scheme));
            p.drawPath(BC::roundedRect(QRectF(rect()), 6));
        }
        p.setFont(BC::Typography::labelSm());
        p.setPen(LeagueUI::zoneInk(m_zone).resolve(scheme));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    TeamLeague::Zone m_zone;
};

// One line; the own team's is drawn on the selection fill.
class LeagueTableLine : public QWidget {
public:
    LeagueTableLine(const TeamLeague::Row& row, TeamLeague::Zone zone, bool nextOpponent) : m_own(row.isOwn) {
        // Read once here; the two layouts are not switched on a living line.
        const bool large = BCEnvironment::instance().isAccessibilitySize();
        setMinimumHeight(48);
        auto* name = new QVBoxLayout;
        name->setSpacing(0);
        auto* team = LeagueUI::text(row.team.name, row.isOwn ? BC::Typography::headline : BC::Typography::body,
                                    row.isOwn ? BC::Colors::accent : BC::Colors::ink);
        name->addWidget(team);
        if (nextOpponent)
            name->addWidget(LeagueUI::text(tr("Next opponent"), BC::Typography::caption, BC::Colors::muted));
        auto* badge = new LeagueRankBadge(row.rank, zone);
        if (large) {
            auto* column = new QVBoxLayout(this);
            column->setContentsMargins(16, 8, 16, 8);
            column->setSpacing(4);
            auto* top = new QHBoxLayout;
            top->setSpacing(8);
            top->addWidget(badge, 0, Qt::AlignTop);
            top->addLayout(name, 1);
            column->addLayout(top);
            column->addWidget(LeagueUI::text(tr("%1 pts · %2 played · sets %3:%4")
                                                 .arg(row.points).arg(row.matchesPlayed).arg(row.setWins).arg(row.setLosses),
                                             BC::Typography::subheadline, BC::Colors::muted));
        } else {
            auto* line = new QHBoxLayout(this);
            line->setContentsMargins(16, 8, 16, 8);
            line->setSpacing(8);
            line->addWidget(badge, 0, Qt::AlignVCenter);
            line->addLayout(name, 1);
            line->addSpacing(8);
            // The widths are minimums, so a longer figure widens its own column in this line alone
            // and no longer sits exactly under its title. Right alignment keeps the digits of
            // different lines in step.
            const auto figure = [line](const QString& text, int width, QFont (*font)(), BCColor colour) {
                auto* label = LeagueUI::text(text, font, colour, false);
                label->setMinimumWidth(width);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                line->addWidget(label);
                return label;
            };
            figure(QString::number(row.matchesPlayed), 24, BC::Typography::subheadline, BC::Colors::muted);
            figure(tr("%1:%2").arg(row.setWins).arg(row.setLosses), 44, BC::Typography::subheadline, BC::Colors::muted);
            figure(QString::number(row.points), 30, BC::Typography::headline, BC::Colors::ink)
                ->setObjectName(QStringLiteral("league-points"));
        }
        BCAccessible::setCombined(this);
        BCAccessible::setSelected(this, row.isOwn);
        setAccessibleName(LeagueTable::spokenLabel(row, zone, nextOpponent));
    }

protected:
    // A parent paints before its children, so the fill lies beneath the badge and the labels.
    void paintEvent(QPaintEvent*) override {
        if (!m_own)
            return;
        QPainter p(this);
        p.fillRect(rect(), BC::Colors::selected.resolve(BCEnvironment::instance().colorScheme(this)));
    }

private:
    bool m_own;
};

// The minimums 26, 24, 44 and 30 repeat the badge and figure widths of the standard line layout;
// change them together or titles and figures drift apart. The row is hidden from assistive
// technology because each line speaks its figures with their meaning.
QWidget* leagueTableTitles() {
    auto* titles = new QWidget;
    auto* row = new QHBoxLayout(titles);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    const auto title = [row](const QString& text, int width, Qt::Alignment alignment) {
        auto* label = LeagueUI::text(text, BC::Typography::caption, BC::Colors::muted, false);
        label->setMinimumWidth(width);
        label->setAlignment(alignment | Qt::AlignVCenter);
        row->addWidget(label);
    };
    title(QObject::tr("#"), 26, Qt::AlignLeft);
    title(QObject::tr("Team"), 0, Qt::AlignLeft);
    row->addStretch(1);
    title(QObject::tr("Pl"), 24, Qt::AlignRight);
    title(QObject::tr("Sets"), 44, Qt::AlignRight);
    title(QObject::tr("Pts"), 30, Qt::AlignRight);
    BCAccessible::setHidden(titles);
    titles->setObjectName(QStringLiteral("league-table-titles"));
    return titles;
}

} // namespace

// Compares with the first upcoming fixture alone, by uuid, so teams with equal names are not
// confused and later opponents stay unmarked. Without upcoming fixtures no line matches.
bool LeagueTable::isNextOpponent(const TeamLeague& league, const TeamLeague::Row& row) {
    return !league.upcoming.isEmpty() && league.upcoming.first().opponent.uuid == row.team.uuid;
}

// Joins the parts in a fixed order: place and team, zone, own team, next opponent, figures. An own
// team ranked 3rd outside the named zones, with 24 points from 10 matches and sets 26:12, reads
// "3rd, <team>, your team, 24 points, 10 played, sets 26 to 12".
QString LeagueTable::spokenLabel(const TeamLeague::Row& row, TeamLeague::Zone zone, bool isNextOpponent) {
    QStringList parts{TeamLeague::ordinal(row.rank) + QStringLiteral(", ") + row.team.name};
    if (zone == TeamLeague::Zone::promotion)
        parts << QStringLiteral("promotion place");
    else if (zone == TeamLeague::Zone::playoff)
        parts << QStringLiteral("promotion playoff place");
    else if (zone == TeamLeague::Zone::relegation)
        parts << QStringLiteral("relegation place");
    if (row.isOwn)
        parts << QStringLiteral("your team");
    if (isNextOpponent)
        parts << QStringLiteral("next opponent");
    parts << counted(row.points, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(", ") + QString::number(row.matchesPlayed) +
                 QStringLiteral(" played, sets ") + QString::number(row.setWins) + QStringLiteral(" to ") +
                 QString::number(row.setLosses);
    return parts.join(QStringLiteral(", "));
}

LeagueTable::LeagueTable(const TeamLeague& league, Select onSelect, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent) {
    setObjectName(QStringLiteral("league-table"));
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!large)
        column->addWidget(leagueTableTitles());
    for (qsizetype i = 0; i < league.table.size(); ++i) {
        const TeamLeague::Row& row = league.table.at(i);
        const bool dashed = league.startsNewZone(row.rank);
        // One entry for each table line, including those that get no dashed rule, so an index here
        // equals the index in the league's table.
        m_dashed << dashed;
        // A solid rule is left out only above the first line at the accessibility sizes, where no
        // title row precedes it. A zone starting at that line still gets its dashed rule.
        if (dashed || i > 0 || !large)
            column->addWidget(new LeagueTableRule(dashed));
        auto* line = new LeagueTableLine(row, league.zone(row.rank), isNextOpponent(league, row));
        if (onSelect) {
            auto* button = new LeagueRowButton(line);
            button->setObjectName(QStringLiteral("league-row-") + QString::number(row.rank));
            button->setAccessibleName(line->accessibleName());
            BCAccessible::setHint(button, tr("Shows this team’s results"));
            BCAccessible::setSelected(button, row.isOwn);
            // Copied because row refers into the caller's league, which may be gone by the time of
            // the click; the lambda keeps its own team and callback.
            const TeamLeague::TeamRef team = row.team;
            connect(button, &QAbstractButton::clicked, this, [onSelect, team] { onSelect(team); });
            column->addWidget(button);
        } else {
            column->addWidget(line);
        }
    }
}
