/*
 * Shows a match's statistics as a table with one column per side, followed by a card of players
 * for each side that has any. render() runs on each change of the store's detail or error and
 * builds everything anew, while rows() and playerLine() turn the numbers into text. The order from
 * sideOrder() drives the header, the values and the cards, so a value's index always names the
 * same side. StatisticsColumns belongs to the table and shares out its width after the rows are
 * built, moving the labels above the values when the room runs out.
 */
#include "video/review/ui/PlayerMatchStatisticsView.h"
#include "base/Counted.h"

#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "reports/ReportNumbers.h"
#include "scouting/services/PlayerMatchStore.h"
#include "video/review/ui/PlayerMatchParts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLocale>
#include <cmath>
#include <optional>

namespace {

const QString& statisticsJoiner() {
    static const QString joiner = QStringLiteral(" · ");
    return joiner;
}

// Digits without grouping, whatever the locale: 1234 gives "1234". Only statisticsPercent()
// formats by locale.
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
    // Under the default rounding mode 0.125 becomes 12.5 and then 12, while 0.375 becomes 37.5 and
    // then 38.
    const double percent = std::nearbyint(fraction * 100.0);
    // Catches NaN and infinity, and bounds the value before the cast below, since converting a
    // double that qint64 cannot hold is undefined.
    if (!std::isfinite(percent) || std::abs(percent) > 1e15)
        return Report::missingNumberText();
    const QLocale locale;
    return locale.toString(qint64(percent)) + locale.percent();
}

const PlayerMatch::Statistics::SideStatistics& statisticsOf(const PlayerMatch::Statistics& statistics, ScoutSide side) {
    return side == ScoutSide::home ? statistics.home : statistics.away;
}

// Style and weight are captured by value because the font function can be called after this one
// has returned. Plain text keeps markup in team and player names from being interpreted.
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
    // With the width hint ignored, the layout's stretch factors alone decide the width. Word wrap
    // is read here once, so it has to be set before this call.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(label->wordWrap());
    label->setSizePolicy(policy);
}

// The table's rows: a label and a value per side, or the header's team names over the values.
struct StatisticsLine {
    QVBoxLayout* outer;  // the label over the values, where they stack
    QHBoxLayout* inner;  // the values, and the label before them where they do not
    QLabel* title;       // the header's empty corner, or a row's label
    // One per side, in the order the view chose, so index i is column 1 + i of the table.
    QList<QLabel*> values;
    // A header's title is hidden when the rows stack; the other titles move above their values.
    bool header = false;
};

// Lays the table's columns out so that no word breaks where the width allows it: each column
// at least as wide as the widest word any of its rows holds ("Reception", a team's name). The
// columns share the width equally where that leaves every word whole, else in proportion to
// what they need; where even that is too narrow (a narrow pane at a large text size) each
// row's label stands above its values. Every row gets the same shares, so the columns stay
// aligned; the table is arranged again as its width or the text size changes.
class StatisticsColumns : public QObject {
public:
    // The table is the parent, so this object is deleted with it and needs no other owner. The
    // lines point at labels and layouts inside that same table.
    StatisticsColumns(QList<StatisticsLine> lines, QWidget* table)
        : QObject(table), m_table(table), m_lines(std::move(lines)) {
        table->installEventFilter(this);
        // After the labels have taken their new fonts.
        connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this,
                [this] {
                    // Empty needs make arrange() measure again, since word widths change with the
                    // font.
                    m_needs.clear();
                    arrange();
                },
                Qt::QueuedConnection);
        // The table may not have its final width yet; the resize that comes with it arranges the
        // columns again.
        arrange();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only observes: the event is passed on, so the table still handles its own resize.
        if (watched == m_table && event->type() == QEvent::Resize)
            arrange();
        return QObject::eventFilter(watched, event);
    }

private:
    // The width of the longest run between spaces, since a label can wrap only there without
    // breaking a word. "Serve aces / errors" is measured as four words and the widest counts. An
    // empty label still needs its margins and one pixel.
    static int widestWord(const QLabel* label) {
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        const QMargins margins = label->contentsMargins();
        return widest + margins.left() + margins.right() + 2 * label->margin() + 1;
    }

    // Each column's least width: the label column first, then one per side.
    void measure() {
        // Takes the maximum down each column over all lines, header included. If the widest label
        // word needs 70 pixels and the sides' widest words 40 and 55, the result is {70, 40, 55}.
        // Entries added by resize() start at 0.
        m_needs.clear();
        for (const StatisticsLine& line : std::as_const(m_lines)) {
            if (m_needs.size() < 1 + line.values.size())
                m_needs.resize(1 + line.values.size());
            m_needs[0] = std::max(m_needs[0], widestWord(line.title));
            for (qsizetype i = 0; i < line.values.size(); ++i)
                m_needs[1 + i] = std::max(m_needs[1 + i], widestWord(line.values.at(i)));
        }
    }

    // The stretch of each column that gives it at least its need in `room`, or none that can.
    static std::optional<QList<int>> shares(const QList<int>& needs, int room) {
        int total = 0;
        int most = 0;
        for (const int need : needs) {
            total += need;
            most = std::max(most, need);
        }
        // Needs {70, 40, 55} add up to 165, so a room of 150 cannot hold them and the caller has
        // to stack.
        if (needs.isEmpty() || room < total)
            return std::nullopt;
        // If the widest need fits into an equal share, all columns get the same: 3 * 70 = 210 fits
        // into 240, which gives {1, 1, 1} and 80 pixels each.
        if (most * needs.size() <= room)
            return QList<int>(needs.size(), 1);
        // The needs serve as stretch factors themselves. In a room of 180 the columns {70, 40, 55}
        // get about 76, 44 and 60 pixels, none below its need.
        return needs;
    }

    // Chooses between labels beside and labels above the values, then applies the same stretches
    // to every line. It runs on each resize, so it measures only when the needs were cleared and
    // touches the layouts only when the outcome differs.
    void arrange() {
        if (m_lines.isEmpty())
            return;
        if (m_needs.isEmpty())
            measure();
        // The first line stands for all of them, which holds because render() gives every line the
        // same margins and spacing. Changing one line alone would make the room computed here
        // wrong for it.
        const StatisticsLine& first = m_lines.first();
        const QMargins margins = first.outer->contentsMargins();
        // A layout can report a negative spacing when none is set, which would otherwise add room.
        const int spacing = std::max(0, first.inner->spacing());
        const int columns = int(m_needs.size());
        const int room = m_table->width() - margins.left() - margins.right();
        // There is one gap fewer than there are columns. A table 320 wide with margins of 16 on
        // both sides leaves 288, less two gaps for three columns.
        std::optional<QList<int>> stretches = shares(m_needs, room - spacing * (columns - 1));
        const bool stacked = !stretches;
        if (stacked) {
            // The values alone across the row; their words whole where that fits.
            const QList<int> values = m_needs.mid(1);
            // Without the label column one gap fewer remains. For needs {40, 55} and a room of
            // 150, 2 * 55 = 110 fits, so both sides share equally. If even the values do not fit,
            // they also get equal shares and some words may break.
            stretches = shares(values, room - spacing * (columns - 2));
            if (!stretches)
                stretches = QList<int>(values.size(), 1);
            // Keeps index 0 for the label column, so the loop below reads the stretches alike in
            // both arrangements: {1, 1} becomes {0, 1, 1}.
            stretches->prepend(0);
        }
        // Most resizes end here without disturbing the layouts. On the first call m_stacked is
        // empty and equals neither value, so the first arrangement is always applied.
        if (m_stacked == stacked && m_stretches == *stretches)
            return;
        m_stacked = stacked;
        m_stretches = *stretches;
        for (const StatisticsLine& line : std::as_const(m_lines)) {
            // Where the label stands now is read from the layout, so a label already in its place
            // is not moved again.
            const bool inRow = line.inner->indexOf(line.title) >= 0;
            if (line.header) {
                line.title->setVisible(!stacked);
            } else if (stacked && inRow) {
                // removeWidget() neither deletes the label nor changes its parent. Position 0 of
                // the outer layout is directly above the values.
                line.inner->removeWidget(line.title);
                line.outer->insertWidget(0, line.title);
            } else if (!stacked && !inRow) {
                line.outer->removeWidget(line.title);
                // Back to the front of the row, with the baseline alignment render() gave it at
                // first.
                line.inner->insertWidget(0, line.title, 0, Qt::AlignBaseline);
            }
            // A stacked label is no longer in the inner layout and has no column to stretch. The
            // header's title stays there even when hidden, and then gets 0.
            if (const int at = line.inner->indexOf(line.title); at >= 0)
                line.inner->setStretch(at, m_stretches.at(0));
            // The position is looked up each time because the values move by one when the label
            // leaves or rejoins the row. The second bound keeps a line from reading past the
            // stretches.
            for (qsizetype i = 0; i < line.values.size() && 1 + i < m_stretches.size(); ++i)
                line.inner->setStretch(line.inner->indexOf(line.values.at(i)), m_stretches.at(1 + i));
        }
    }

    QWidget* m_table;
    QList<StatisticsLine> m_lines;
    // The least width per column; empty means that it has to be measured.
    QList<int> m_needs;
    // Empty until the first arrangement; afterwards whether the labels stand above their values.
    std::optional<bool> m_stacked;
    QList<int> m_stretches;
};

} // namespace

PlayerMatchStatisticsView::PlayerMatchStatisticsView(PlayerMatchStore& match, QWidget* parent)
    : QWidget(parent), m_match(&match) {
    setObjectName(QStringLiteral("playerMatchStatistics"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&match, &PlayerMatchStore::detailChanged, this, &PlayerMatchStatisticsView::render);
    connect(&match, &PlayerMatchStore::detailErrorChanged, this, &PlayerMatchStatisticsView::render);
    // Shows what the store already holds, since the signals only report later changes.
    render();
}

// The team's own side comes first. With no own side set the order is home, then away.
QList<ScoutSide> PlayerMatchStatisticsView::sideOrder(std::optional<ScoutSide> ownSide) {
    if (ownSide == ScoutSide::away)
        return {ScoutSide::away, ScoutSide::home};
    return {ScoutSide::home, ScoutSide::away};
}

// Each pass adds one value to all five rows, so every row ends up with as many values as there are
// sides, in their order. The header is built from the same list, which keeps each value under its
// team.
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
        // Without receptions the missing-number text appears instead of "0 of 0". The attack
        // efficiency below is treated alike, as a ratio over no attacks says nothing.
        reception.values << (s.reception.total == 0 ? Report::missingNumberText()
                                                    : statisticsCount(s.reception.positive) + QStringLiteral(" of ") +
                                                          statisticsCount(s.reception.total));
        attack.values << statisticsOfTotal(s.attack.kills, s.attack.errors, s.attack.total);
        // A side without block data gets a default Block, so the row still receives a value for it
        // and the columns stay complete.
        const PlayerMatch::Statistics::Block blocks = s.block.value_or(PlayerMatch::Statistics::Block{});
        block.values << statisticsOfTotal(blocks.points, blocks.errors, blocks.total);
        efficiency.values << (s.attack.total == 0 ? Report::missingNumberText()
                                                  : Report::efficiencyText(s.attack.efficiency));
    }
    return {serve, reception, attack, block, efficiency};
}

// A skill with no actions is left out, not shown as zero. A player with 12 serves, 3 aces, 1 error
// and nothing else reads "Serve 3 aces, 1 error of 12".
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
    // A missing count is treated like 0. Past this test p.blocks is known to hold a value, which
    // the dereference below relies on.
    if (p.blocks.value_or(0) > 0)
        parts << QStringLiteral("Block ") + counted(p.blockPoints.value_or(0), QStringLiteral("point"), QStringLiteral("points")) +
                     QStringLiteral(", ") + counted(p.blockErrors.value_or(0), QStringLiteral("error"), QStringLiteral("errors")) +
                     QStringLiteral(" of ") +
                     statisticsCount(*p.blocks);
    if (parts.isEmpty())
        return QStringLiteral("No serves, attacks, blocks or receptions");
    return parts.join(statisticsJoiner());
}

// Starts from an empty layout each time, so no label has to be updated in place. A loaded detail
// wins over an error, and the progress indicator appears only when there is neither.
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

        // The table: the label column and one column per side (StatisticsColumns).
        auto* table = new QWidget;
        table->setObjectName(QStringLiteral("playerMatchStatisticsTable"));
        auto* tableRows = new QVBoxLayout(table);
        tableRows->setContentsMargins(0, 0, 0, 0);
        tableRows->setSpacing(0);
        QList<StatisticsLine> lines;
        // Returns a reference into `lines`, which the next append may invalidate. The header's
        // line therefore has to be finished before the first row is begun, and each row before the
        // one after it.
        const auto line = [&lines](QWidget* row, bool header) -> StatisticsLine& {
            auto* outer = new QVBoxLayout(row);
            outer->setContentsMargins(16, 12, 16, 12);
            outer->setSpacing(4);
            auto* inner = new QHBoxLayout;
            inner->setContentsMargins(0, 0, 0, 0);
            outer->addLayout(inner);
            lines.append({.outer = outer, .inner = inner, .title = nullptr, .values = {}, .header = header});
            return lines.last();
        };
        auto* header = new QWidget(table);
        header->setMinimumHeight(36);
        StatisticsLine& headerLine = line(header, true);
        // Over the labels the header stands empty.
        headerLine.title = new QLabel(header);
        statisticsShareRow(headerLine.title);
        headerLine.inner->addWidget(headerLine.title, 1);
        for (ScoutSide side : sides) {
            auto* name = statisticsLabel(teamName(side), BC::TextStyle::footnote, QFont::DemiBold,
                                         StudioColors::primaryText, header);
            name->setObjectName(QStringLiteral("playerMatchStatisticsTeam-") + sideKey(side));
            name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            statisticsShareRow(name);
            headerLine.values.append(name);
            // The stretch of 1 is a starting value; StatisticsColumns replaces it when it arranges
            // the table.
            headerLine.inner->addWidget(name, 1);
        }
        tableRows->addWidget(header);
        const QList<Row> tableValues = rows(detail->statistics, sides);
        for (qsizetype i = 0; i < tableValues.size(); ++i) {
            const Row& row = tableValues.at(i);
            tableRows->addWidget(new BCDivider(table, 16));
            auto* rowWidget = new QWidget(table);
            // Named by position in rows(): 0 is the serve row and 4 the attack efficiency.
            rowWidget->setObjectName(QStringLiteral("playerMatchStatisticsRow-") + QString::number(i));
            StatisticsLine& rowLine = line(rowWidget, false);
            rowLine.title = statisticsLabel(row.title, BC::TextStyle::footnote, QFont::Normal,
                                            StudioColors::secondaryText, rowWidget);
            statisticsShareRow(rowLine.title);
            rowLine.inner->addWidget(rowLine.title, 1, Qt::AlignBaseline);
            for (const QString& value : row.values) {
                auto* text = statisticsLabel(value, BC::TextStyle::subheadline, QFont::Normal,
                                             StudioColors::primaryText, rowWidget);
                text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                statisticsShareRow(text);
                rowLine.values.append(text);
                rowLine.inner->addWidget(text, 1, Qt::AlignBaseline);
            }
            // Gives the row one spoken text, such as "Serve aces / errors, 3 / 1 of 12, 2 / 4 of
            // 10", with the sides in column order.
            rowWidget->setAccessibleName(row.title + QStringLiteral(", ") + row.values.join(QStringLiteral(", ")));
            tableRows->addWidget(rowWidget);
        }
        // Created only once all lines are complete, because it measures and arranges them in its
        // constructor. The table owns it, so the pointer is not kept.
        new StatisticsColumns(std::move(lines), table);
        columnLayout->addWidget(studioSurface(table));

        // A card per side with its scouted players.
        for (ScoutSide side : sides) {
            const auto& players = statisticsOf(detail->statistics, side).players;
            // A side without players gets neither heading nor card.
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
                // The name takes the spare width, which pushes the touch count to the row's far
                // edge.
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
        // The card's retry loads the selected scout again; the store's signals then lead back to
        // render().
        content << playermatch::recovery(QStringLiteral("playerMatchStatisticsFailed"),
                                         QStringLiteral("Statistics couldn’t load"), *error, m_match);
    } else {
        QWidget* loading = playermatch::progress(QStringLiteral("Loading statistics…"));
        loading->setObjectName(QStringLiteral("playerMatchStatisticsLoading"));
        content << loading;
    }
    // Each branch has added exactly one widget, so the section's title stays while its content
    // changes.
    m_layout->addWidget(new StudioSection(QStringLiteral("Match statistics"), content, this));
}
