#include "video/review/ui/PlayerMatchStatisticsView.h"
#include "base/Counted.h"

#include "design/BCDivider.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "reports/ReportNumbers.h"
#include "scouting/services/PlayerMatchStore.h"
#include "video/review/ui/PlayerMatchParts.h"

#include <QBoxLayout>
#include <QLocale>
#include <cmath>

namespace {

const QString& statisticsJoiner() {
    static const QString joiner = QStringLiteral(" · ");
    return joiner;
}

QString statisticsCount(qint64 value) {
    return QString::number(value);
}

// "3 / 1 of 12".
QString statisticsOfTotal(qint64 good, qint64 bad, qint64 total) {
    return statisticsCount(good) + QStringLiteral(" / ") + statisticsCount(bad) + QStringLiteral(" of ") +
           statisticsCount(total);
}

// A whole-number percentage in the user's locale; halves go to the even neighbour.
QString statisticsPercent(double fraction) {
    const double percent = std::nearbyint(fraction * 100.0);
    if (!std::isfinite(percent) || std::abs(percent) > 1e15)
        return Report::missingNumberText();
    const QLocale locale;
    return locale.toString(qint64(percent)) + locale.percent();
}

const PlayerMatch::Statistics::SideStatistics& statisticsOf(const PlayerMatch::Statistics& statistics, ScoutSide side) {
    return side == ScoutSide::home ? statistics.home : statistics.away;
}

BCTextLabel* statisticsLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                             QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label that takes an equal share of its row whatever its text's width, and wraps within
// that share: its height still follows its width (a bare Ignored policy drops that, and a
// wrapped title kept the height of one line).
void statisticsShareRow(QLabel* label) {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(label->wordWrap());
    label->setSizePolicy(policy);
}

} // namespace

PlayerMatchStatisticsView::PlayerMatchStatisticsView(PlayerMatchStore& match, QWidget* parent)
    : QWidget(parent), m_match(&match) {
    setObjectName(QStringLiteral("playerMatchStatistics"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&match, &PlayerMatchStore::detailChanged, this, &PlayerMatchStatisticsView::render);
    connect(&match, &PlayerMatchStore::detailErrorChanged, this, &PlayerMatchStatisticsView::render);
    render();
}

QList<ScoutSide> PlayerMatchStatisticsView::sideOrder(std::optional<ScoutSide> ownSide) {
    if (ownSide == ScoutSide::away)
        return {ScoutSide::away, ScoutSide::home};
    return {ScoutSide::home, ScoutSide::away};
}

QList<PlayerMatchStatisticsView::Row> PlayerMatchStatisticsView::rows(const PlayerMatch::Statistics& statistics,
                                                                      const QList<ScoutSide>& sides) {
    Row serve{QStringLiteral("Serve aces / errors"), {}};
    Row reception{QStringLiteral("Reception positive"), {}};
    Row attack{QStringLiteral("Attack kills / errors"), {}};
    Row block{QStringLiteral("Block points / errors"), {}};
    Row efficiency{QStringLiteral("Attack efficiency"), {}};
    for (ScoutSide side : sides) {
        const auto& s = statisticsOf(statistics, side);
        serve.values << statisticsOfTotal(s.serve.aces, s.serve.errors, s.serve.total);
        reception.values << (s.reception.total == 0 ? Report::missingNumberText()
                                                    : statisticsCount(s.reception.positive) + QStringLiteral(" of ") +
                                                          statisticsCount(s.reception.total));
        attack.values << statisticsOfTotal(s.attack.kills, s.attack.errors, s.attack.total);
        const PlayerMatch::Statistics::Block blocks = s.block.value_or(PlayerMatch::Statistics::Block{});
        block.values << statisticsOfTotal(blocks.points, blocks.errors, blocks.total);
        efficiency.values << (s.attack.total == 0 ? Report::missingNumberText()
                                                  : Report::efficiencyText(s.attack.efficiency));
    }
    return {serve, reception, attack, block, efficiency};
}

QString PlayerMatchStatisticsView::playerLine(const PlayerMatch::Statistics::Player& p) {
    QStringList parts;
    if (p.serves > 0)
        parts << QStringLiteral("Serve ") + counted(p.serveAces, QStringLiteral("ace"), QStringLiteral("aces")) +
                     QStringLiteral(", ") + counted(p.serveErrors, QStringLiteral("error"), QStringLiteral("errors")) +
                     QStringLiteral(" of ") + statisticsCount(p.serves);
    if (p.attacks > 0)
        parts << QStringLiteral("Attack ") + counted(p.attackKills, QStringLiteral("kill"), QStringLiteral("kills")) +
                     QStringLiteral(", ") + counted(p.attackErrors, QStringLiteral("error"), QStringLiteral("errors")) +
                     QStringLiteral(" of ") + statisticsCount(p.attacks);
    if (p.receptions > 0)
        parts << QStringLiteral("Reception ") + statisticsPercent(p.receptionPositiveRate) +
                     QStringLiteral(" positive of ") + statisticsCount(p.receptions);
    if (p.blocks.value_or(0) > 0)
        parts << QStringLiteral("Block ") + counted(p.blockPoints.value_or(0), QStringLiteral("point"), QStringLiteral("points")) +
                     QStringLiteral(", ") + counted(p.blockErrors.value_or(0), QStringLiteral("error"), QStringLiteral("errors")) +
                     QStringLiteral(" of ") +
                     statisticsCount(*p.blocks);
    if (parts.isEmpty())
        return QStringLiteral("No serves, attacks, blocks or receptions");
    return parts.join(statisticsJoiner());
}

void PlayerMatchStatisticsView::render() {
    playermatch::clear(m_layout);
    if (!m_match)
        return;
    QList<QWidget*> content;
    if (const auto detail = m_match->detail()) {
        const QList<ScoutSide> sides = sideOrder(detail->scout.ownSide);
        const auto teamName = [&](ScoutSide side) {
            return side == ScoutSide::home ? detail->scout.teams.home : detail->scout.teams.away;
        };
        const auto sideKey = [](ScoutSide side) {
            return side == ScoutSide::home ? QStringLiteral("home") : QStringLiteral("away");
        };

        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(12);

        // The table: the label column and one column per side share the width equally.
        auto* table = new QWidget;
        table->setObjectName(QStringLiteral("playerMatchStatisticsTable"));
        auto* tableRows = new QVBoxLayout(table);
        tableRows->setContentsMargins(0, 0, 0, 0);
        tableRows->setSpacing(0);
        auto* header = new QWidget(table);
        header->setMinimumHeight(36);
        auto* headerLine = new QHBoxLayout(header);
        headerLine->setContentsMargins(16, 12, 16, 12);
        headerLine->addStretch(1);
        for (ScoutSide side : sides) {
            auto* name = statisticsLabel(teamName(side), BC::TextStyle::footnote, QFont::DemiBold,
                                         StudioColors::primaryText, header);
            name->setObjectName(QStringLiteral("playerMatchStatisticsTeam-") + sideKey(side));
            name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            statisticsShareRow(name);
            headerLine->addWidget(name, 1);
        }
        tableRows->addWidget(header);
        const QList<Row> tableValues = rows(detail->statistics, sides);
        for (qsizetype i = 0; i < tableValues.size(); ++i) {
            const Row& row = tableValues.at(i);
            tableRows->addWidget(new BCDivider(table, 16));
            auto* line = new QWidget(table);
            line->setObjectName(QStringLiteral("playerMatchStatisticsRow-") + QString::number(i));
            auto* lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(16, 12, 16, 12);
            auto* title = statisticsLabel(row.title, BC::TextStyle::footnote, QFont::Normal,
                                          StudioColors::secondaryText, line);
            statisticsShareRow(title);
            lineLayout->addWidget(title, 1, Qt::AlignBaseline);
            for (const QString& value : row.values) {
                auto* text = statisticsLabel(value, BC::TextStyle::subheadline, QFont::Normal,
                                             StudioColors::primaryText, line);
                text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                statisticsShareRow(text);
                lineLayout->addWidget(text, 1, Qt::AlignBaseline);
            }
            line->setAccessibleName(row.title + QStringLiteral(", ") + row.values.join(QStringLiteral(", ")));
            tableRows->addWidget(line);
        }
        columnLayout->addWidget(studioSurface(table));

        // A card per side with its scouted players.
        for (ScoutSide side : sides) {
            const auto& players = statisticsOf(detail->statistics, side).players;
            if (players.isEmpty())
                continue;
            auto* heading = statisticsLabel(teamName(side), BC::TextStyle::subheadline, QFont::DemiBold,
                                            StudioColors::primaryText, column);
            heading->setContentsMargins(0, 4, 0, 0);
            columnLayout->addWidget(heading);
            auto* card = new QWidget;
            card->setObjectName(QStringLiteral("playerMatchStatisticsPlayers-") + sideKey(side));
            auto* cardRows = new QVBoxLayout(card);
            cardRows->setContentsMargins(0, 0, 0, 0);
            cardRows->setSpacing(0);
            for (const auto& player : players) {
                if (player.playerNumber != players.first().playerNumber)
                    cardRows->addWidget(new BCDivider(card, 16));
                auto* row = new QWidget(card);
                row->setObjectName(QStringLiteral("playerMatchStatisticsPlayer-") + sideKey(side) + u'-' +
                                   QString::number(player.playerNumber));
                auto* rowLayout = new QVBoxLayout(row);
                rowLayout->setSpacing(4);
                auto* top = new QHBoxLayout;
                top->addWidget(statisticsLabel(player.playerName, BC::TextStyle::subheadline, QFont::DemiBold,
                                               StudioColors::primaryText, row),
                               1);
                const QString count = counted(player.totalActions, QStringLiteral("touch"), QStringLiteral("touches"));
                top->addWidget(statisticsLabel(count, BC::TextStyle::footnote, QFont::Normal,
                                               StudioColors::secondaryText, row));
                rowLayout->addLayout(top);
                const QString summary = playerLine(player);
                auto* line = playermatch::text(summary, false, row);
                line->setObjectName(QStringLiteral("playerMatchStatisticsPlayerLine"));
                rowLayout->addWidget(line);
                paddedRow(row);
                row->setAccessibleName(player.playerName + QStringLiteral(", ") + count + QStringLiteral(", ") +
                                       summary);
                cardRows->addWidget(row);
            }
            columnLayout->addWidget(studioSurface(card));
        }
        content << column;
    } else if (const auto error = m_match->detailError()) {
        content << playermatch::recovery(QStringLiteral("playerMatchStatisticsFailed"),
                                         QStringLiteral("Statistics couldn’t load"), *error, m_match);
    } else {
        QWidget* loading = playermatch::progress(QStringLiteral("Loading statistics…"));
        loading->setObjectName(QStringLiteral("playerMatchStatisticsLoading"));
        content << loading;
    }
    m_layout->addWidget(new StudioSection(QStringLiteral("Match statistics"), content, this));
}
