/*
 * Builds the league widgets from a TeamLeague value: a card for the next match, one matchday's
 * matches with buttons to step between matchdays, and the content of a team's sheet. Data flows
 * one way. Each constructor reads the league, turns it into labels and rows through the small
 * helpers and static text functions, and keeps the result as child widgets. The one way back is
 * the select callback, which the section hands to the stepper and the stepper calls with a
 * matchday number. Spoken labels are put together from the same data, separately from the visible
 * labels.
 */
#include "club/leagues/ui/LeagueResults.h"

#include "club/leagues/LeagueDates.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "design/BCButton.h"
#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCDateTile.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// A row drawn on the selection fill when it concerns the own team.
class LeagueResultsRow : public QWidget {
public:
    // The highlight is decided once by the caller; the row knows nothing of teams. It is made
    // without a parent and gets one when a layout or list takes it in.
    explicit LeagueResultsRow(bool highlighted) : m_highlighted(highlighted) {}
    bool highlighted() const { return m_highlighted; }

protected:
    // A plain row paints nothing, so the surface behind it shows through. The colour is resolved
    // at each paint for this widget's scheme, so a repaint after a scheme change picks up the new
    // fill.
    void paintEvent(QPaintEvent*) override {
        if (!m_highlighted)
            return;
        QPainter p(this);
        BC::fillRowBackground(p, this, BC::Colors::selected.resolve(BCEnvironment::instance().colorScheme(this)));
    }

private:
    bool m_highlighted;
};

// For symbols that repeat what the row already says, such as won or lost. They are hidden from
// assistive technology so that the outcome isn't announced a second time.
BCSymbolLabel* leagueResultsSymbol(const QString& symbol, BCColor colour) {
    auto* label = new BCSymbolLabel(symbol, [] { return BC::Typography::body(); }, colour);
    BCAccessible::setHidden(label);
    return label;
}

// The stack has no parent yet: the caller must add it to another layout or set it on a widget,
// which then owns it. The margins are cleared because a layout set directly on a widget otherwise
// takes the style's default margins.
QVBoxLayout* leagueResultsStack(int spacing) {
    auto* stack = new QVBoxLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// Setting the layout hands it to the new widget and makes the widgets already in it children of
// that widget. The block itself still needs a place in a layout.
QWidget* leagueResultsBlock(QLayout* layout) {
    auto* block = new QWidget;
    block->setLayout(layout);
    return block;
}

// Weight and colour are chosen apart: the own team is always headline and accent, while
// headlineAlways changes only the weight. Result rows pass false, so another team is body text in
// ink; coming rows pass true, so it is a headline in ink.
BCTextLabel* leagueResultsOpponent(const QString& name, bool isOwn, bool headlineAlways) {
    return LeagueUI::text(name, isOwn || headlineAlways ? BC::Typography::headline : BC::Typography::body,
                          isOwn ? BC::Colors::accent : BC::Colors::ink);
}

} // namespace

// ---- Next match ------------------------------------------------------------------------

std::optional<QString> LeagueNextMatchCard::standingText(const TeamLeague& league, const QString& teamUuid) {
    // A team without a table row has no standing, and callers then leave the line out instead of
    // showing an empty one. With rank 3 and 27 points the text is the ordinal of 3 followed by "·
    // 27 pts".
    const auto row = league.row(teamUuid);
    if (!row)
        return std::nullopt;
    return tr("%1 · %2 pts").arg(TeamLeague::ordinal(row->rank)).arg(row->points);
}

// Joins the parts with ". ", so a missing place or race note leaves no stray separator. A home
// match reads "Next match, home against", the opponent's name, then the long date and whatever
// else exists. A line newly added to the card isn't part of this label until it is added here too.
QString LeagueNextMatchCard::spokenLabel(const TeamLeague& league, const TeamLeague::Fixture& fixture) {
    QStringList parts{QStringLiteral("Next match, ") + (fixture.isHome ? QStringLiteral("home") : QStringLiteral("away")) +
                      QStringLiteral(" against ") + fixture.opponent.name,
                      leagueLongDateText(fixture)};
    if (const auto place = fixture.placeText())
        parts << *place;
    if (const auto note = league.raceNote())
        parts << *note;
    return parts.join(QStringLiteral(". "));
}

LeagueNextMatchCard::LeagueNextMatchCard(const TeamLeague& league, const TeamLeague::Fixture& fixture,
                                         const QDateTime& now, QWidget* parent)
    : BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 16, parent) {
    // The text size setting is read here once and picks between two arrangements below: stacked
    // lines for accessibility sizes, or two columns with the time between them.
    setObjectName(QStringLiteral("league-next-match"));
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    // Without an own line or a link the own column stays without a name and no mark is filled.
    const TeamLeague::TeamRef own = league.ownTeam().value_or(TeamLeague::TeamRef{});
    const auto ownUuid = league.ownTeamUuid();
    // A fixture is told from the own team's side and names only the opponent, so the home and away
    // sides are put back together from isHome. For an away match the opponent becomes home and the
    // own team away.
    const TeamLeague::TeamRef home = fixture.isHome ? own : fixture.opponent;
    const TeamLeague::TeamRef away = fixture.isHome ? fixture.opponent : own;

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(16);

    auto* header = new QBoxLayout(large ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    header->setSpacing(8);
    header->addWidget(LeagueUI::text(tr("Next match"), BC::Typography::headline, BC::Colors::ink, false));
    if (!large)
        header->addStretch(1);
    // The day pill exists only when the start has a relative wording as seen from now; otherwise
    // the header is just its title.
    if (const auto relative = leagueRelativeDayText(fixture.startsAt, now)) {
        auto* pill = new QWidget;
        pill->setObjectName(QStringLiteral("league-next-match-day"));
        auto* pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(8, 4, 8, 4);
        pillRow->setSpacing(4);
        pillRow->addWidget(new BCSymbolLabel(QStringLiteral("clock.fill"), [] { return BC::Typography::labelSm(); }, BC::Colors::accent));
        auto* label = LeagueUI::text(*relative, BC::Typography::labelSm, BC::Colors::accent, false);
        label->setObjectName(QStringLiteral("league-next-match-relative"));
        pillRow->addWidget(label);
        // The pill fills no background of its own, so the quiet surface it is placed in below
        // stays visible behind the text.
        pill->setAutoFillBackground(false);
        pill->setAttribute(Qt::WA_StyledBackground, false);
        auto* frame = new BCSurface(BCSurfaceStyle::quiet, BCElevation::flat, 12);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addWidget(pill);
        header->addWidget(frame, 0, large ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    card->addLayout(header);

    // These two lambdas refer to the constructor's argument and local, so they may be used while
    // the card is being built but not stored in a signal handler.
    const auto standing = [&league](const TeamLeague::TeamRef& team) { return standingText(league, team.uuid); };
    const auto isOwn = [&ownUuid](const TeamLeague::TeamRef& team) { return ownUuid && team.uuid == *ownUuid; };
    if (large) {
        auto* teams = leagueResultsStack(12);
        // Without a known time only the day is written, since the clock part of startsAt then
        // means nothing. The column arrangement below shows "TBA" in that case.
        QString date = leagueDayText(fixture.startsAt);
        if (fixture.hasTime)
            date += QStringLiteral(", ") + leagueTimeText(fixture.startsAt);
        teams->addWidget(LeagueUI::text(date, BC::Typography::title2, BC::Colors::ink));
        // Home is listed first whichever side the own team is on. The word in front of the name
        // carries the side here, as there are no left and right columns to show it.
        for (const auto& [word, team] : {std::pair{QStringLiteral("Home"), home}, std::pair{QStringLiteral("Away"), away}}) {
            auto* block = leagueResultsStack(2);
            // Both values go into one arg call, which replaces the markers in a single pass. A
            // team name that happens to contain "%2" therefore stays as it is.
            block->addWidget(LeagueUI::text(tr("%1: %2").arg(word, team.name), BC::Typography::headline, BC::Colors::ink));
            if (const auto text = standing(team))
                block->addWidget(LeagueUI::text(*text, BC::Typography::subheadline, BC::Colors::muted));
            teams->addLayout(block);
        }
        card->addLayout(teams);
    } else {
        auto* teams = new QHBoxLayout;
        teams->setSpacing(8);
        // Builds one side of the match and appends it to the row, so the order of the calls is the
        // order on screen: home, kickoff, away. Both sides get stretch 1 and the kickoff none,
        // which gives them equal shares of the spare width and keeps the time between them.
        const auto column = [&](const TeamLeague::TeamRef& team, const QString& name) {
            auto* stack = leagueResultsStack(8);
            stack->addWidget(new LeagueTeamMark(team, isOwn(team), 56), 0, Qt::AlignHCenter);
            auto* label = LeagueUI::text(team.name, BC::Typography::labelSm, BC::Colors::ink);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // Room for two lines is kept even when the name needs one, so the standings below both
            // names start at the same height. With a line spacing of 16 the label is at least 32
            // high. A name that wraps to three lines still grows past this.
            label->setMinimumHeight(2 * QFontMetrics(BC::Typography::labelSm()).lineSpacing());
            label->setObjectName(name);
            stack->addWidget(label);
            if (const auto text = standing(team)) {
                auto* standingLabel = LeagueUI::text(*text, BC::Typography::caption, BC::Colors::muted);
                standingLabel->setAlignment(Qt::AlignHCenter);
                // The name is derived from the column's, for example
                // "league-next-match-home-standing", so renaming a column renames its standing
                // label as well.
                standingLabel->setObjectName(name + QStringLiteral("-standing"));
                stack->addWidget(standingLabel);
            }
            stack->addStretch(1);
            teams->addLayout(stack, 1);
        };
        column(home, QStringLiteral("league-next-match-home"));
        auto* kickoff = leagueResultsStack(4);
        // The top margin lowers the time so that it sits beside the team marks instead of level
        // with their top edge.
        kickoff->setContentsMargins(0, 12, 0, 0);
        auto* time = LeagueUI::text(fixture.hasTime ? leagueTimeText(fixture.startsAt) : QStringLiteral("TBA"),
                                    BC::Typography::title1, BC::Colors::ink, false);
        time->setObjectName(QStringLiteral("league-next-match-time"));
        time->setAlignment(Qt::AlignHCenter);
        // A minimum width keeps the side columns from shifting between a short text such as "TBA"
        // and a clock time, as long as the text fits into 96.
        time->setMinimumWidth(96);
        kickoff->addWidget(time);
        auto* day = LeagueUI::text(leagueDayText(fixture.startsAt), BC::Typography::subheadline, BC::Colors::muted, false);
        day->setAlignment(Qt::AlignHCenter);
        kickoff->addWidget(day);
        kickoff->addStretch(1);
        teams->addLayout(kickoff);
        column(away, QStringLiteral("league-next-match-away"));
        card->addLayout(teams);
    }

    const auto place = fixture.placeText();
    const auto note = league.raceNote();
    // The dividing line is made only when at least one line follows it, so a card with neither
    // place nor note ends after the teams.
    if (place || note) {
        auto* rule = new QWidget;
        rule->setFixedHeight(1);
        rule->setObjectName(QStringLiteral("league-next-match-rule"));
        // A plain child widget doesn't paint its palette's window colour unless it fills its
        // background, so both this flag and the palette below are needed for the line to be seen.
        // Its colour is resolved here once, not at each paint.
        rule->setAutoFillBackground(true);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, BC::Colors::line.resolve(BCEnvironment::instance().colorScheme()));
        rule->setPalette(palette);
        card->addWidget(rule);
        // Adds one symbol and text line to the card. The symbol is aligned to the top so that it
        // stays with the first line when the text wraps, and the label takes the rest of the
        // width.
        const auto labelled = [card](const QString& symbol, const QString& text, BCColor colour, const QString& name) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new BCSymbolLabel(symbol, [] { return BC::Typography::subheadline(); }, colour), 0, Qt::AlignTop);
            auto* label = LeagueUI::text(text, BC::Typography::subheadline, colour);
            label->setObjectName(name);
            row->addWidget(label, 1);
            card->addLayout(row);
        };
        if (place)
            labelled(QStringLiteral("mappin.and.ellipse"), *place, BC::Colors::muted, QStringLiteral("league-next-match-place"));
        if (note)
            labelled(QStringLiteral("arrow.up.forward.circle.fill"), *note, BC::Colors::ink,
                     QStringLiteral("league-next-match-race"));
    }
    // The card is presented as one element with one label, so the label has to carry the match on
    // its own.
    BCAccessible::setCombined(this);
    setAccessibleName(spokenLabel(league, fixture));
}

// ---- Matchday --------------------------------------------------------------------------

LeagueMatchdayStepper::LeagueMatchdayStepper(qint64 matchday, const QList<qint64>& matchdays,
                                             std::function<void(qint64)> select, QWidget* parent)
    : QWidget(parent) {
    // The position in the list, not the matchday number, decides where the buttons lead, so gaps
    // are stepped over: with matchdays 1, 2 and 4 shown at 2, previous leads to 1 and next to 4. A
    // matchday that isn't in the list counts as position 0, which disables previous.
    setObjectName(QStringLiteral("league-matchday-stepper"));
    const qsizetype found = matchdays.indexOf(matchday);
    const qsizetype position = found < 0 ? 0 : found;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The target is an index into matchdays and may lie outside it: it is -1 for previous at the
    // first matchday. It must therefore be read only when enabled is true.
    const auto button = [&](const QString& symbol, const QString& label, const QString& name, qsizetype target, bool enabled) {
        // At least 44 points square, as the kit's buttons' targets are.
        auto* b = BCButton::iconOnly(symbol, label, BCButton::Variant::ghost, BCButton::Size::medium);
        b->setObjectName(name);
        b->setToolTip(label);
        b->setEnabled(enabled);
        if (enabled) {
            // The number is looked up now and copied into the handler together with the callback,
            // because the list is only borrowed for the constructor. The callback must hold a
            // function, as it is called without a check.
            const qint64 day = matchdays.at(target);
            connect(b, &QAbstractButton::clicked, this, [select, day] { select(day); });
        }
        row->addWidget(b);
        return b;
    };
    // Both buttons are made in every case and only disabled at the ends, so the row keeps its
    // width. With an empty list the position is 0 and the signed size minus one is -1, so neither
    // condition holds and the list isn't read.
    m_previous = button(QStringLiteral("chevron.left"), tr("Previous matchday"), QStringLiteral("league-matchday-previous"),
                        position - 1, position > 0);
    m_next = button(QStringLiteral("chevron.right"), tr("Next matchday"), QStringLiteral("league-matchday-next"),
                    position + 1, position < matchdays.size() - 1);
}

// With a result of 3 to 1 the label starts with the home name and 3, then the away name and 1,
// followed by the sets. Otherwise it names both teams and the date. The date text takes a fixture,
// so the match is viewed from the home side; the choice of side doesn't change when it starts.
QString LeagueScoreboardRow::spokenLabel(const TeamLeague::Match& match) {
    if (match.result) {
        return match.home.name + QLatin1Char(' ') + QString::number(match.result->setsHome) + QStringLiteral(", ") +
               match.away.name + QLatin1Char(' ') + QString::number(match.result->setsAway) + QStringLiteral(". Sets ") +
               match.result->sets.join(QStringLiteral(", "));
    }
    return match.home.name + QStringLiteral(" against ") + match.away.name + QStringLiteral(", ") +
           leagueLongDateText(match.fixture(match.home.uuid));
}

// The line under the teams depends on the state of the match: the set scores once there is a
// result, otherwise when and where it is played. A match with a time shows weekday and time, one
// without shows the day alone, and the venue follows only if it is known.
QString LeagueScoreboardRow::detailText(const TeamLeague::Match& match) {
    if (match.result)
        return LeagueUI::setsLine(match.result->sets);
    QStringList parts{match.hasTime ? leagueWeekdayText(match.startsAt) + QLatin1Char(' ') + leagueTimeText(match.startsAt)
                                    : leagueDayText(match.startsAt)};
    if (match.venue)
        parts << *match.venue;
    return parts.join(QStringLiteral(" · "));
}

LeagueScoreboardRow::LeagueScoreboardRow(const TeamLeague::Match& match, const std::optional<TeamLeague::TeamRef>& own,
                                         QWidget* parent)
    : QWidget(parent) {
    // Without an own team the comparison is false for both sides, so the row is neither filled nor
    // accented.
    setObjectName(QStringLiteral("league-match-") + match.id);
    const auto isOwn = [&own](const TeamLeague::TeamRef& team) { return own && own->uuid == team.uuid; };
    const bool ownMatch = isOwn(match.home) || isOwn(match.away);
    // The fill is painted by this inner widget. The outer layout has no margins, so the fill
    // covers the whole row while the content keeps its own inset.
    auto* body = new LeagueResultsRow(ownMatch);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(8);
    // Three states are kept apart: home won, home didn't win, and no result yet. With a plain bool
    // an unplayed match would look like a home defeat.
    const std::optional<bool> homeWon =
        match.result ? std::optional<bool>(match.result->setsHome > match.result->setsAway) : std::nullopt;
    // Called once per side, with home saying which. For a result of 1 to 3 homeWon is false, so
    // the home line doesn't match it and the away line does, which makes away the winner.
    const auto line = [&](const TeamLeague::TeamRef& team, bool home) {
        const bool winner = homeWon && *homeWon == home;
        const bool mine = isOwn(team);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new LeagueTeamMark(team, mine, 26), 0, Qt::AlignVCenter);
        // The own team keeps its accent colour whether it won or lost. For the others only the
        // loser of a played match is muted; before the match both names are in ink.
        auto* name = LeagueUI::text(team.name, winner || mine ? BC::Typography::headline : BC::Typography::body,
                                    mine ? BC::Colors::accent : (!homeWon || winner) ? BC::Colors::ink : BC::Colors::muted);
        name->setObjectName(home ? QStringLiteral("league-match-home") : QStringLiteral("league-match-away"));
        row->addWidget(name, 1);
        row->addSpacing(8);
        if (match.result) {
            auto* sets = LeagueUI::text(tr("%1").arg(home ? match.result->setsHome : match.result->setsAway),
                                        BC::Typography::title3, winner ? BC::Colors::ink : BC::Colors::subtle, false);
            sets->setObjectName(home ? QStringLiteral("league-match-home-sets") : QStringLiteral("league-match-away-sets"));
            row->addWidget(sets);
        }
        stack->addLayout(row);
    };
    line(match.home, true);
    line(match.away, false);
    auto* detail = LeagueUI::text(detailText(match), BC::Typography::footnote, BC::Colors::muted);
    detail->setObjectName(QStringLiteral("league-match-detail"));
    // The indent is the 26 wide mark plus the spacing of 8 after it, so the detail starts under
    // the team names. It has to change together with either of them.
    detail->setContentsMargins(34, 0, 0, 0);
    stack->addWidget(detail);
    BCAccessible::setCombined(this);
    setAccessibleName(spokenLabel(match));
    // Makes the decision behind the fill readable from outside through the property system,
    // without access to the inner row.
    setProperty("ownMatch", ownMatch);
}

// A chosen matchday wins without being checked against the league's list. Only without a choice
// does the current matchday count, and that may be missing too, in which case the section stays
// hidden.
std::optional<qint64> LeagueMatchdaySection::shownMatchday(const TeamLeague& league, std::optional<qint64> chosen) {
    return chosen ? chosen : league.currentMatchday();
}

// Promises "every result" only when each match of the day has one: with five of six played it
// still says "every match". Without a date for the matchday there is no line at all.
std::optional<QString> LeagueMatchdaySection::dateLine(const TeamLeague& league, qint64 matchday) {
    const auto date = league.dateOfMatchday(matchday);
    if (!date)
        return std::nullopt;
    const QList<TeamLeague::Match> day = league.matchesOnMatchday(matchday);
    const bool all = std::all_of(day.begin(), day.end(), [](const TeamLeague::Match& m) { return m.result.has_value(); });
    return tr("%1 · %2").arg(leagueDayText(*date), all ? QStringLiteral("every result") : QStringLiteral("every match"));
}

LeagueMatchdaySection::LeagueMatchdaySection(const TeamLeague& league, std::optional<qint64> chosen,
                                             std::function<void(qint64)> select, QWidget* parent)
    : QWidget(parent) {
    const auto shown = shownMatchday(league, chosen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // With no matchday to show, the constructor leaves before the stepper, header and list are
    // built. A widget hidden explicitly stays hidden when its parent is shown, and layouts give it
    // no room.
    if (!shown) {
        setVisible(false);
        return;
    }
    setObjectName(QStringLiteral("league-matchday"));
    // The callback is moved into the stepper, so select must not be used after this line. The
    // stepper is made first because the header takes it as its trailing part.
    m_stepper = new LeagueMatchdayStepper(*shown, league.matchdays(), std::move(select));
    auto* head = leagueResultsStack(2);
    auto* header = new BCSectionHeader(QStringLiteral("Matchday ") + QString::number(*shown), m_stepper);
    header->setObjectName(QStringLiteral("league-matchday-title"));
    head->addWidget(header);
    if (const auto line = dateLine(league, *shown)) {
        auto* label = LeagueUI::text(*line, BC::Typography::subheadline, BC::Colors::muted);
        label->setObjectName(QStringLiteral("league-matchday-date"));
        head->addWidget(label);
    }
    column->addLayout(head);
    auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    list->setObjectName(QStringLiteral("league-matchday-list"));
    // The own team is looked up once for all rows. If there is none, each row still appears, just
    // without a highlight.
    const auto own = league.ownTeam();
    for (const TeamLeague::Match& match : league.matchesOnMatchday(*shown))
        list->addRow(new LeagueScoreboardRow(match, own));
    column->addWidget(list);
}

// ---- Team sheet ------------------------------------------------------------------------

std::optional<QString> LeagueTeamSheetContent::placeLine(const TeamLeague& league, const QString& teamUuid) {
    // The longer form of the standing, with wins and losses: rank 2, 30 points, 10 wins and 2
    // losses give the ordinal of 2, then "30 pts" and "10 won, 2 lost". A team outside the table
    // gets no line.
    const auto row = league.row(teamUuid);
    if (!row)
        return std::nullopt;
    return tr("%1 · %2 pts · %3 won, %4 lost").arg(TeamLeague::ordinal(row->rank)).arg(row->points).arg(row->wins).arg(row->losses);
}

QList<TeamLeague::Match> LeagueTeamSheetContent::comingMatches(const TeamLeague& league, const QString& teamUuid,
                                                               const QDateTime& now) {
    // Takes at most four pending matches that start strictly after now. One that has begun but has
    // no result yet is left out. Nothing is sorted here, so the order is that of pendingMatches:
    // of six pending ones in time order, with the first already under way, the second to the fifth
    // are taken.
    QList<TeamLeague::Match> coming;
    for (const TeamLeague::Match& m : league.pendingMatches(teamUuid))
        if (m.startsAt > now && coming.size() < 4)
            coming << m;
    return coming;
}

QString LeagueTeamSheetContent::historyLabel(const TeamLeague::Match& match, const TeamLeague::TeamRef& team,
                                             const std::optional<TeamLeague::TeamRef>& own) {
    // Everything is told from the side of the team whose sheet is open, so setsOwn means that
    // team's sets and not the linked team's. A win over the linked team reads "Won 3 to 1 at home
    // against", its name and ", your team", then the date. A match without a result gives an empty
    // string.
    const TeamLeague::Fixture side = match.fixture(team.uuid);
    if (!side.result)
        return {};
    const bool opponentIsOwn = own && own->uuid == side.opponent.uuid;
    return (side.result->won ? QStringLiteral("Won ") : QStringLiteral("Lost ")) + QString::number(side.result->setsOwn) +
           QStringLiteral(" to ") + QString::number(side.result->setsOpponent) + QLatin1Char(' ') +
           (side.isHome ? QStringLiteral("at home against") : QStringLiteral("away at")) + QLatin1Char(' ') +
           side.opponent.name + (opponentIsOwn ? QStringLiteral(", your team") : QString()) + QStringLiteral(", ") +
           leagueShortDateText(side.startsAt);
}

namespace {

// One played match in the sheet team's list. The row is highlighted when the opponent is the
// linked team, so the user finds the own matches in another team's history.
QWidget* leagueSheetHistoryRow(const TeamLeague::Match& match, const TeamLeague::TeamRef& team,
                               const std::optional<TeamLeague::TeamRef>& own) {
    const TeamLeague::Fixture side = match.fixture(team.uuid);
    const bool opponentIsOwn = own && own->uuid == side.opponent.uuid;
    auto* row = new LeagueResultsRow(opponentIsOwn);
    row->setObjectName(QStringLiteral("league-history-") + match.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    // The symbol knows only won and lost, so a match passed here needs a result. The constructor
    // passes the matches it got from resultsInvolving.
    const bool won = side.result && side.result->won;
    layout->addWidget(leagueResultsSymbol(won ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                                          won ? BC::Colors::success : BC::Colors::danger),
                      0, Qt::AlignTop);
    auto* texts = leagueResultsStack(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(leagueResultsOpponent(side.opponent.name, opponentIsOwn, false));
    if (opponentIsOwn)
        nameRow->addWidget(new BCBadge(QStringLiteral("You"), QString(), BCBadge::Tone::accent, true));
    // The stretch takes up the free width after the badge, so the badge stays next to the name
    // instead of drifting to the right edge.
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    // These rows are built by free functions, which have no tr of their own, so the texts are
    // looked up in QObject's translation context.
    texts->addWidget(LeagueUI::text(QObject::tr("%1 · %2").arg(leagueShortDateText(side.startsAt), LeagueUI::homeAway(side.isHome)),
                                    BC::Typography::footnote, BC::Colors::muted));
    // A result can be there with its set scores still missing. The final score on the right is
    // then shown without an empty line under the date.
    if (side.result && !side.result->sets.isEmpty())
        texts->addWidget(LeagueUI::text(LeagueUI::setsLine(side.result->sets), BC::Typography::footnote, BC::Colors::muted));
    layout->addLayout(texts, 1);
    if (side.result)
        layout->addWidget(LeagueUI::text(QObject::tr("%1:%2").arg(side.result->setsOwn).arg(side.result->setsOpponent),
                                         BC::Typography::title3, BC::Colors::ink, false),
                          0, Qt::AlignTop);
    BCAccessible::setCombined(row);
    row->setAccessibleName(LeagueTeamSheetContent::historyLabel(match, team, own));
    return row;
}

// The counterpart of the history row for a match still to come: a date tile takes the place of the
// won or lost symbol, and the opponent is always a headline because there is no score to stand
// out.
QWidget* leagueSheetFixtureRow(const TeamLeague::Match& match, const TeamLeague::TeamRef& team,
                               const std::optional<TeamLeague::TeamRef>& own) {
    const TeamLeague::Fixture side = match.fixture(team.uuid);
    const bool opponentIsOwn = own && own->uuid == side.opponent.uuid;
    auto* row = new LeagueResultsRow(opponentIsOwn);
    row->setObjectName(QStringLiteral("league-coming-") + match.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    // The tile is given the time zone explicitly, since the calendar day depends on it: 23:30 in
    // UTC is already the next day one hour further east.
    layout->addWidget(new BCDateTile(side.startsAt, leagueShownZone(), BCDateTile::Tone::quiet, BCDateTile::Size::compact),
                      0, Qt::AlignVCenter);
    auto* texts = leagueResultsStack(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(leagueResultsOpponent(side.opponent.name, opponentIsOwn, true));
    if (opponentIsOwn)
        nameRow->addWidget(new BCBadge(QStringLiteral("You"), QString(), BCBadge::Tone::accent, true));
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    // Weekday and time are enough here, as the tile beside the text is made from the same start.
    QString when = leagueWeekdayText(side.startsAt);
    if (side.hasTime)
        when += QLatin1Char(' ') + leagueTimeText(side.startsAt);
    texts->addWidget(LeagueUI::text(QObject::tr("%1 · %2").arg(when, LeagueUI::homeAway(side.isHome)),
                                    BC::Typography::subheadline, BC::Colors::muted));
    layout->addLayout(texts, 1);
    BCAccessible::setCombined(row);
    // All four strings are inserted by a single arg call, so a percent sign in a team name isn't
    // taken for a marker. The third is empty unless the opponent is the linked team, so the spoken
    // text runs on to the date without a gap.
    row->setAccessibleName(QObject::tr("%1 %2%3, %4")
                               .arg(side.isHome ? QStringLiteral("Home against") : QStringLiteral("Away at"), side.opponent.name,
                                    opponentIsOwn ? QStringLiteral(", your team") : QString(), leagueLongDateText(side)));
    return row;
}

// Shows how the linked team and the sheet's team stand to each other: the points gap, if there is
// one, and a row for each meeting. The caller adds this block only when there are meetings.
QWidget* leagueSheetAgainstYou(const TeamLeague& league, const TeamLeague::TeamRef& team) {
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    auto* surface = new BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 16);
    surface->setObjectName(QStringLiteral("league-against-you"));
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* head = new QBoxLayout(large ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    head->setSpacing(large ? 4 : 8);
    head->addWidget(LeagueUI::text(QObject::tr("Against you"), BC::Typography::headline, BC::Colors::ink, false));
    if (!large)
        head->addStretch(1);
    if (const auto gap = league.pointsGapText(team.uuid)) {
        auto* label = LeagueUI::text(*gap, BC::Typography::subheadline, BC::Colors::muted, false);
        label->setObjectName(QStringLiteral("league-points-gap"));
        head->addWidget(label);
    }
    column->addLayout(head);
    const auto ownUuid = league.ownTeamUuid();
    const QList<TeamLeague::Match> meetings = league.matchesAgainst(team.uuid);
    // The meetings are told from the linked team's side and need its id. Without one the surface
    // ends after its heading.
    if (!ownUuid)
        return surface;
    for (const TeamLeague::Match& meeting : meetings) {
        // The point of view is the reverse of the history rows: here setsOwn are the linked team's
        // sets. A 3 to 1 win of the linked team reads "You won" with 3:1 here, and appears as a
        // 1:3 defeat in the sheet team's results below.
        const TeamLeague::Fixture side = meeting.fixture(*ownUuid);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("league-meeting-") + meeting.id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto* texts = leagueResultsStack(2);
        if (side.result) {
            const bool won = side.result->won;
            layout->addWidget(leagueResultsSymbol(won ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                                                  won ? BC::Colors::success : BC::Colors::danger),
                              0, Qt::AlignTop);
            texts->addWidget(LeagueUI::text(QObject::tr("You %1 %2").arg(won ? QStringLiteral("won") : QStringLiteral("lost"),
                                                                          side.isHome ? QStringLiteral("at home") : QStringLiteral("away")),
                                            BC::Typography::body, BC::Colors::ink));
            texts->addWidget(LeagueUI::text(leagueDayText(side.startsAt), BC::Typography::footnote, BC::Colors::muted));
            if (!side.result->sets.isEmpty())
                texts->addWidget(LeagueUI::text(LeagueUI::setsLine(side.result->sets), BC::Typography::footnote, BC::Colors::muted));
            layout->addLayout(texts, 1);
            layout->addWidget(LeagueUI::text(QObject::tr("%1:%2").arg(side.result->setsOwn).arg(side.result->setsOpponent),
                                             BC::Typography::title3, BC::Colors::ink, false),
                              0, Qt::AlignTop);
        } else {
            layout->addWidget(leagueResultsSymbol(QStringLiteral("calendar"), BC::Colors::accent), 0, Qt::AlignTop);
            // Only the first entry of the list can be the "Next meeting"; a pending one after it
            // is the "Return match", whether the first has been played or not. The wording thus
            // depends on the order matchesAgainst gives. Inside the loop the list has at least one
            // entry, so first() may be read.
            texts->addWidget(LeagueUI::text(meeting.id == meetings.first().id ? QObject::tr("Next meeting") : QObject::tr("Return match"),
                                            BC::Typography::body, BC::Colors::ink));
            QString when = leagueDayText(side.startsAt);
            if (side.hasTime)
                when += QStringLiteral(", ") + leagueTimeText(side.startsAt);
            texts->addWidget(LeagueUI::text(QObject::tr("%1 · %2").arg(when, LeagueUI::homeAway(side.isHome)),
                                            BC::Typography::footnote, BC::Colors::muted));
            layout->addLayout(texts, 1);
        }
        BCAccessible::setCombined(row);
        column->addWidget(row);
    }
    return surface;
}

} // namespace

LeagueTeamSheetContent::LeagueTeamSheetContent(const TeamLeague& league, const TeamLeague::TeamRef& team,
                                               const QDateTime& now, QWidget* parent)
    : QWidget(parent) {
    // The sections are added from top to bottom: summary, meetings with the linked team, results,
    // coming matches. The results section is always there, while the meetings and coming matches
    // drop out with their headings when empty.
    setObjectName(QStringLiteral("league-team-sheet"));
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    const auto own = league.ownTeam();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // Summary.
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("league-team-summary"));
    auto* summaryLayout = new QBoxLayout(large ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, summary);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summaryLayout->setSpacing(large ? 8 : 12);
    // The mark is filled as the own one only when a linked team exists and it is the team of this
    // sheet.
    summaryLayout->addWidget(new LeagueTeamMark(team, own && own->uuid == team.uuid, 56), 0,
                             large ? Qt::AlignLeft : Qt::AlignVCenter);
    auto* texts = leagueResultsStack(4);
    texts->addWidget(LeagueUI::text(team.name, BC::Typography::title2, BC::Colors::ink));
    if (const auto place = placeLine(league, team.uuid)) {
        auto* label = LeagueUI::text(*place, BC::Typography::subheadline, BC::Colors::muted);
        label->setObjectName(QStringLiteral("league-team-place"));
        texts->addWidget(label);
    }
    // This one list feeds the form marks, the played count and the result rows, so the three agree
    // with each other.
    const QList<TeamLeague::Match> played = league.resultsInvolving(team.uuid);
    if (!large && !played.isEmpty()) {
        QList<TeamLeague::Fixture> recent;
        // Takes up to five matches from the front of the list in the order it comes: three played
        // matches give three marks, eight give five. Each is turned to this team's side first, as
        // the form shows its wins and losses. At accessibility sizes the form is left out.
        for (qsizetype i = 0; i < std::min<qsizetype>(5, played.size()); ++i)
            recent << played.at(i).fixture(team.uuid);
        texts->addSpacing(2);
        texts->addWidget(new LeagueForm(recent, 20));
    }
    summaryLayout->addLayout(texts, 1);
    BCAccessible::setCombined(summary);
    column->addWidget(summary);

    // Skips the whole block, with its heading, for a team the linked one has no matches against.
    if (!league.matchesAgainst(team.uuid).isEmpty())
        column->addWidget(leagueSheetAgainstYou(league, team));

    // Results.
    auto* results = leagueResultsStack(12);
    auto* resultsHead = leagueResultsStack(2);
    resultsHead->addWidget(new BCSectionHeader(QStringLiteral("Results")));
    // A season length of 0 gives no meaningful total, so the line is dropped. With 7 results and
    // 18 season matches it reads "7 of 18 played".
    if (league.seasonMatches > 0)
        resultsHead->addWidget(LeagueUI::text(tr("%1 of %2 played").arg(played.size()).arg(league.seasonMatches),
                                              BC::Typography::subheadline, BC::Colors::muted));
    results->addLayout(resultsHead);
    if (!played.isEmpty()) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const TeamLeague::Match& match : played)
            list->addRow(leagueSheetHistoryRow(match, team, own));
        results->addWidget(list);
    } else {
        // The empty state sits on the same kind of surface as the list it replaces, so the section
        // keeps its look until the first result arrives.
        auto* empty = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->addWidget(new BCEmptyState(QStringLiteral("No results yet"),
                                                QStringLiteral("Their results appear here once SAMS has them."),
                                                QStringLiteral("sportscourt")));
        empty->setObjectName(QStringLiteral("league-team-no-results"));
        results->addWidget(empty);
    }
    // Wrapped in a widget, the section is one item of the column: 24 separates it from its
    // neighbours, while its own parts stay 12 apart.
    column->addWidget(leagueResultsBlock(results));

    // Measured against the now that was passed in, so the caller decides the moment and the same
    // input gives the same list.
    const QList<TeamLeague::Match> coming = comingMatches(league, team.uuid, now);
    if (!coming.isEmpty()) {
        auto* block = leagueResultsStack(12);
        block->addWidget(new BCSectionHeader(QStringLiteral("Coming up")));
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        list->setObjectName(QStringLiteral("league-team-coming"));
        for (const TeamLeague::Match& match : coming)
            list->addRow(leagueSheetFixtureRow(match, team, own));
        block->addWidget(list);
        column->addWidget(leagueResultsBlock(block));
    }
    // Takes up spare height at the end, so a short sheet stays at the top instead of spreading its
    // sections out.
    column->addStretch(1);
}
