// The desktop report tables as drawn models: the box score's columns, texts, tones and
// cells; the skill grid by kind; side-out lines, weak rotations and shading; the point
// differential's columns, clickable totals and the team line; the header's texts and
// notices; and when a number opens its touches.
#include "reports/desktop/DesktopReportHeader.h"
#include "reports/desktop/DefenseZones.h"
#include "reports/desktop/DesktopReportTables.h"
#include "reports/desktop/ReportGrid.h"
#include "reports/desktop/ZoneHeatMaps.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Report;
using ReportGrid::Tone;
using ReportGrid::Weight;

namespace {

// The en dash is the text of a value that does not exist, such as a rate without attempts. It
// differs from the ASCII "-" that heads one of the quality columns, so the two must not be swapped
// in comparisons.
const QString kDash = QString(QChar(0x2013));
// Negative numbers and the "+/−" title are written with the real minus sign U+2212. An expected
// text typed with a hyphen would not match.
const QString kMinus = QString(QChar(0x2212));

// The id is a query string of key=value pairs. Comparing it whole also fixes the order of the
// pairs, not only their content.
QString queryText(const Cell& cell) {
    return cell.id();
}

// The value under a header title (the last header row) of a line.
const ReportGrid::Value& valueAt(const ReportGrid::Model& model, int line, const QString& title, int occurrence = 0) {
    // The box score has two header rows, group titles above column titles, and the other grids
    // have one, so the last row holds the column titles in both. The index found there is used on
    // the line's values, which therefore need one value per column title.
    const auto& header = model.header.last();
    int seen = 0;
    // The counter moves only when the title matches, because && skips the right side otherwise.
    // With occurrence 1 and the title "#", the player number column is counted as 0 and passed
    // over, and the quality column is returned.
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).text == title && seen++ == occurrence)
            return model.lines.at(line).values.at(i);
    // The function returns a reference into the model, so there is nothing to return for an
    // unknown title. Throwing makes the running test fail with the title in the message. For the
    // same reason, callers must keep the model alive as long as they use the value.
    throw std::runtime_error(("no column " + title).toStdString());
}

// The position is the raw key, such as "OUTSIDE"; the grid turns it into its short label. Number
// and position may both be absent.
PersonLine<Numbers> boxLine(const QString& key, const QString& name, std::optional<qint64> number,
                            std::optional<QString> position, Numbers numbers) {
    PersonLine<Numbers> line;
    line.key = key;
    line.name = name;
    line.number = number;
    line.position = std::move(position);
    line.numbers = numbers;
    return line;
}

TEST(ReportNumberTest, OpensOnlyWithACellAnActionAndATextThatIsNotZeroOrAbsent) {
    // No player is given, so the title starts with "Team".
    const Cell cell = Cell::skill(ScoutSkill::attack, {ScoutQuality::perfect}, {}, std::nullopt, "Kills");
    struct Case {
        QString text;
        bool withCell;
        bool withAction;
        bool opens;
    };
    // Only the exact texts "0", "0%" and the dash block opening. ".000" opens, since a rate of
    // zero can rest on touches worth looking at. The last two cases drop the cell and then the
    // action, and either one missing is enough to keep "12" closed.
    const Case cases[] = {{"12", true, true, true},   {"0", true, true, false},  {"0%", true, true, false},
                          {kDash, true, true, false}, {"1%", true, true, true},  {".000", true, true, true},
                          {"12", false, true, false}, {"12", true, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportGrid::opens(c.text, c.withCell ? std::optional(cell) : std::nullopt, c.withAction), c.opens)
            << c.text.toStdString();
    EXPECT_EQ(ReportGrid::showTooltip(cell), QString::fromUtf8("Show Team · Kills"));
}

TEST(BoxScoreGridTest, GroupsColumnsAndWidthsAreFixed) {
    QStringList groups;
    QList<double> widths;
    for (const auto& group : DesktopBoxScore::groups()) {
        groups << group.title;
        // Each group's width is the sum of its columns, so moving a column to another group or
        // resizing it shows up here even if the table as a whole stays equally wide.
        double width = 0;
        for (const auto& column : group.columns)
            width += column.width;
        widths << width;
    }
    // The last group has an empty title: its columns stand under no common heading.
    EXPECT_EQ(groups, (QStringList{"Attack", "Serve", "Reception", "Dig", "Block", ""}));
    EXPECT_EQ(widths, (QList<double>{166, 114, 180, 38, 76, 90}));
    // An empty box score still yields both header rows, so the header does not depend on there
    // being players.
    const auto model = DesktopBoxScore::grid(BoxScore{});
    ASSERT_EQ(model.header.size(), 2);
    EXPECT_EQ(model.header.first().first().width, 222);
    EXPECT_EQ(model.header.last().at(1).text, "Player");
    EXPECT_EQ(model.header.last().last().text, QStringLiteral("+/") + kMinus);
}

TEST(BoxScoreGridTest, LinesShowTextsTonesAndCellsOfEachPlayerAndTheTeam) {
    Numbers ana;
    ana.sets = 3;
    // The 3 and the 2 add up to the 5 expected under "E", where blocked attacks count as errors.
    ana.attack = {5, 3, 2, 20};
    // The efficiency is set by hand and does not follow from the attack counts above. The grid
    // shows the rate it is given and takes the tone from it.
    ana.attackEfficiency = 0.2;
    ana.points = 4;
    // 4 points against 9 errors give the −5 expected in the last column, with the danger tone. The
    // second player's 7 against 7 gives a plain "0" without sign or colour.
    ana.pointErrors = 9;
    Numbers ben;
    // Just under 0.05, to pin the lower threshold: 0.0499 is shown as danger, while the team
    // line's 0.05 stays in the neutral ink tone.
    ben.attackEfficiency = 0.0499;
    ben.points = 7;
    ben.pointErrors = 7;
    Numbers total;
    total.attack = {5, 3, 2, 20};
    total.attackEfficiency = 0.05;
    BoxScore box;
    box.players = {boxLine("p7", "Ana", 7, "OUTSIDE", ana), boxLine("p9", "Ben", std::nullopt, std::nullopt, ben)};
    box.total = total;
    const auto model = DesktopBoxScore::grid(box);
    // Two players and the team line, which comes last and is at index 2 below.
    ASSERT_EQ(model.lines.size(), 3);

    // Leading cells: number, name with the position's short label, sets.
    EXPECT_EQ(model.lines.at(0).values.at(0).text, "7");
    EXPECT_EQ(model.lines.at(0).values.at(1).badge, "OH");
    EXPECT_EQ(model.lines.at(1).values.at(0).text, "");
    EXPECT_EQ(model.lines.at(1).values.at(1).badge, "");
    // Errors count blocked attacks; the cell selects errors and blocked attacks of the player.
    const auto& errors = valueAt(model, 0, "E");
    EXPECT_EQ(errors.text, "5");
    // The assertion ends the test here if the cell is absent; the lines after it dereference the
    // optional.
    ASSERT_TRUE(errors.cell);
    EXPECT_EQ(errors.cell->title, QString::fromUtf8("Ana · Attack errors and blocked attacks"));
    // In "quality==" the first sign separates key and value and the second is the quality code for
    // an error. The key repeats for each quality selected, and the player is named by key, not by
    // shirt number.
    EXPECT_EQ(queryText(*errors.cell), "skill=A&quality==&quality=/&player=p7");
    // Tones: efficiency thresholds, a zero count, the signed difference.
    EXPECT_EQ(valueAt(model, 0, "Eff").tone, Tone::success);
    EXPECT_EQ(valueAt(model, 1, "Eff").tone, Tone::danger);
    EXPECT_EQ(valueAt(model, 2, "Eff").tone, Tone::ink);
    EXPECT_EQ(valueAt(model, 1, "K").text, "0");
    EXPECT_EQ(valueAt(model, 1, "K").tone, Tone::secondary);
    EXPECT_EQ(valueAt(model, 0, QStringLiteral("+/") + kMinus).text, kMinus + "5");
    EXPECT_EQ(valueAt(model, 0, QStringLiteral("+/") + kMinus).tone, Tone::danger);
    EXPECT_EQ(valueAt(model, 1, QStringLiteral("+/") + kMinus).text, "0");
    EXPECT_EQ(valueAt(model, 1, QStringLiteral("+/") + kMinus).tone, Tone::ink);
    EXPECT_EQ(valueAt(model, 0, "Pts").weight, Weight::bold);
    // Points come from several skills, and the column has no cell, so the number does not open.
    EXPECT_FALSE(valueAt(model, 0, "Pts").cell);
    // Dig excludes errors; the team line's cells carry no player.
    const auto& digs = valueAt(model, 2, "D");
    ASSERT_TRUE(digs.cell);
    EXPECT_EQ(digs.cell->title, QString::fromUtf8("Team · Digs"));
    // Here the query names what is left out rather than listing the qualities that count:
    // "except==" means everything but errors.
    EXPECT_EQ(queryText(*digs.cell), "skill=D&except==");
    // Shading: second line only; the team line never, semibold, under a divider.
    EXPECT_FALSE(model.lines.at(0).shaded);
    EXPECT_TRUE(model.lines.at(1).shaded);
    EXPECT_FALSE(model.lines.at(2).shaded);
    EXPECT_TRUE(model.lines.at(2).dividerBefore);
    EXPECT_EQ(model.lines.at(2).values.at(1).text, "Team");
    EXPECT_EQ(valueAt(model, 2, "K").weight, Weight::semibold);
}

TEST(SkillGridTest, ColumnsFollowTheKindAndQualityHeadersExplainThemselves) {
    struct Case {
        Kind kind;
        QStringList rates;
        QString poorHelp;
    };
    // The three rate columns change their titles with the kind, and so does the meaning of "/": a
    // poor serve or reception, but a blocked attack.
    const Case cases[] = {{Kind::serve, {"Eff", "Ace", "Err"}, "Poor"},
                          {Kind::reception, {"Pos", "Perf", "Err"}, "Poor"},
                          {Kind::attack, {"Eff", "Kill", "Err"}, "Blocked"}};
    for (const Case& c : cases) {
        const auto model = DesktopSkillGrid::grid(c.kind, {}, SkillNumbers{}, "Zone");
        QStringList titles;
        for (const auto& value : model.header.first())
            titles << value.text;
        // "#" appears twice, first as the player number and later as the best quality. Looking up
        // the quality by title therefore needs the second occurrence.
        EXPECT_EQ(titles, (QStringList{"#", "Zone", "Sets", "Tot"} + c.rates + QStringList{"#", "+", "!", "-", "/", "="}));
        // Index 4 is the first rate column. Its title stays regular although the values below it
        // are bold.
        EXPECT_EQ(model.header.first().at(4).weight, Weight::regular);
        EXPECT_EQ(DesktopSkillGrid::help("/", c.kind), c.poorHelp);
        EXPECT_EQ(DesktopSkillGrid::help("Tot", c.kind), "");
    }
    const auto defense = DesktopSkillGrid::grid(Kind::defense, {}, SkillNumbers{}, "Player");
    // Defense has no rate or quality columns here, so only three titles remain.
    EXPECT_EQ(defense.header.first().size(), 3);
}

TEST(SkillGridTest, ValuesTakeTheirToneWeightAndCell) {
    PersonLine<SkillNumbers> ana;
    ana.key = "p7";
    ana.name = "Ana";
    ana.number = 7;
    ana.numbers.total = 10;
    ana.numbers.efficiency = 0.25;
    // A rate of 0.0 is a known value and differs from an absent one: it reads "0%" in ink, whereas
    // an absent rate reads as a dash in the secondary tone.
    ana.numbers.perfectRate = 0.0;
    // Only one quality is listed. The others are missing from the counts, and the grid shows them
    // as "0" in the secondary tone instead of leaving them blank.
    ana.numbers.qualities = {{QStringLiteral("#"), 3}};
    const auto model = DesktopSkillGrid::grid(Kind::attack, {ana}, SkillNumbers{}, "Player");
    EXPECT_EQ(valueAt(model, 0, "Eff").text, ".250");
    EXPECT_EQ(valueAt(model, 0, "Eff").tone, Tone::success);
    EXPECT_EQ(valueAt(model, 0, "Eff").weight, Weight::bold);
    EXPECT_EQ(valueAt(model, 0, "Kill").text, "0%");
    EXPECT_EQ(valueAt(model, 0, "Kill").tone, Tone::ink);
    EXPECT_EQ(valueAt(model, 0, "+").text, "0");
    EXPECT_EQ(valueAt(model, 0, "+").tone, Tone::secondary);
    const auto& kills = valueAt(model, 0, "#", 1);
    EXPECT_EQ(kills.text, "3");
    ASSERT_TRUE(kills.cell);
    EXPECT_EQ(kills.cell->title, QString::fromUtf8("Ana · Attack # · Kill"));
    EXPECT_EQ(valueAt(model, 1, "Eff").text, kDash);
    EXPECT_EQ(valueAt(model, 1, "Eff").tone, Tone::secondary);
    EXPECT_EQ(valueAt(model, 0, "Tot").width, 46);
}

TEST(SideOutGridTest, LinesWeakRotationsShadingAndCells) {
    // Only the fields that decide weakness are set. The served rallies keep their default and show
    // as "0".
    auto rotation = [](std::optional<qint64> number, qint64 received, std::optional<double> rate) {
        RotationNumbers n;
        n.rotation = number;
        n.received = received;
        n.sideOutRate = rate;
        return n;
    };
    // A rotation is weak with at least 4 receptions and a side-out rate below one half. The next
    // three lines each miss by one condition: 3 receptions even at rate 0, a rate of exactly 0.5,
    // and no rate at all.
    EXPECT_TRUE(DesktopSideOutGrid::isWeak(rotation(1, 4, 0.49)));
    EXPECT_FALSE(DesktopSideOutGrid::isWeak(rotation(1, 3, 0.0)));
    EXPECT_FALSE(DesktopSideOutGrid::isWeak(rotation(1, 10, 0.5)));
    EXPECT_FALSE(DesktopSideOutGrid::isWeak(rotation(1, 10, std::nullopt)));

    SideOutReport report;
    report.rotations = {rotation(1, 4, 0.49), rotation(4, 10, 0.6)};
    report.rotations[1].breakPointRate = 0.3;
    // 14 receptions at 0.2 would count as weak for a single rotation, so the ink tone expected on
    // the team line shows that the line itself is exempt.
    report.total = rotation(std::nullopt, 14, 0.2);
    auto model = DesktopSideOutGrid::grid(report);
    ASSERT_EQ(model.lines.size(), 3); // no unassigned line without rallies
    EXPECT_EQ(valueAt(model, 0, "SO").tone, Tone::warning);
    EXPECT_EQ(valueAt(model, 0, "SO").weight, Weight::bold);
    EXPECT_EQ(valueAt(model, 0, "Rec").tone, Tone::ink);
    // Unlike in the box score, a zero count keeps the ink tone here.
    EXPECT_EQ(valueAt(model, 0, "Srv").text, "0");
    EXPECT_EQ(valueAt(model, 0, "Srv").tone, Tone::ink);
    EXPECT_EQ(valueAt(model, 2, "SO").tone, Tone::ink); // the team is never weak
    const auto& breakPoints = valueAt(model, 1, "BP");
    ASSERT_TRUE(breakPoints.cell);
    EXPECT_EQ(breakPoints.cell->title, QString::fromUtf8("Rotation 4 · Break points"));
    EXPECT_EQ(queryText(*breakPoints.cell), "rotation=4&phase=breakPoint");
    EXPECT_EQ(queryText(*valueAt(model, 2, "BP").cell), "rotation=all&phase=breakPoint");
    EXPECT_EQ(model.lines.at(0).accessibleText.left(4), "R1: ");
    EXPECT_EQ(model.header.first().at(1).tooltip, "Side-out: Rallies won when receiving");
    EXPECT_EQ(DesktopSideOutGrid::help("Srv"), "Rallies served");

    // A single served rally is enough for the unassigned line to appear. It goes between the
    // rotations and the team, which moves the team from index 2 to index 3.
    report.unassigned.served = 1;
    // Assigning a new grid replaces the lines, so references taken from the earlier one, such as
    // breakPoints, must not be used from here on.
    model = DesktopSideOutGrid::grid(report);
    ASSERT_EQ(model.lines.size(), 4);
    EXPECT_EQ(model.lines.at(2).values.first().text, "Unassigned");
    EXPECT_EQ(model.lines.at(2).values.first().tone, Tone::secondary);
    EXPECT_EQ(queryText(*valueAt(model, 2, "Srv").cell), "rotation=none&phase=served");
    // The team is now at index 3, where plain alternation would shade it. It stays unshaded all
    // the same.
    EXPECT_EQ((QList<bool>{model.lines.at(0).shaded, model.lines.at(1).shaded, model.lines.at(2).shaded,
                           model.lines.at(3).shaded}),
              (QList<bool>{false, true, false, false}));
}

TEST(PointDifferentialTest, ColumnsTotalsCellsAndTheTeamLine) {
    PointDifferential report;
    Points set1;
    set1.setNumber = 1;
    set1.won = {{"kill", 3}};
    Points set2;
    set2.setNumber = 2;
    set2.won = {{"kill", 5}};
    // The totals name sources that no set lists, such as aces, so the total column is read from
    // here and not added up from the sets.
    report.total.won = {{"kill", 8}, {"ace", 2}, {"opponentError", 4}};
    report.total.lost = {{"attackError", 3}, {"opponentKill", 6}};
    // Deliberately at odds with the sources: 8 + 2 + 4 won and 3 + 6 lost would give +5. The
    // "Difference" line shows −2, so it takes this field as it is.
    report.total.differential = -2;
    report.columns = {set1};
    EXPECT_EQ(DesktopPointDifferential::shownColumns(report).size(), 1);
    report.columns = {set1, set2};
    const auto sources = DesktopPointDifferential::sources(report);
    QStringList titles;
    for (const auto& value : sources.header.first())
        titles << value.text;
    EXPECT_EQ(titles, (QStringList{"Source", "Set 1", "Set 2", "Total"}));
    // Two headed blocks and the difference: "Points won" at 0 with five sources, "Points lost" at
    // 6 with nine, "Difference" at 16. Sources without points keep their line, so these indices
    // hold whatever the report contains.
    ASSERT_EQ(sources.lines.size(), 17);
    const auto& kills = sources.lines.at(1);
    EXPECT_EQ(kills.id, "won-kill");
    EXPECT_FALSE(kills.values.at(1).cell); // only the total column opens
    ASSERT_TRUE(kills.values.at(3).cell);
    EXPECT_EQ(kills.values.at(3).cell->title, QString::fromUtf8("Points won · Kills"));
    EXPECT_EQ(queryText(*kills.values.at(3).cell), "won=kill");
    // The spoken text repeats the whole line with its column titles, for readers who cannot see
    // the table.
    EXPECT_EQ(kills.accessibleText, "Kills: Set 1 3, Set 2 5, total 8");
    EXPECT_EQ(sources.lines.at(2).values.at(1).tone, Tone::subtle); // a source's 0
    EXPECT_FALSE(sources.lines.at(0).dividerBefore);
    EXPECT_TRUE(sources.lines.at(6).dividerBefore); // "Points lost"
    EXPECT_TRUE(sources.lines.at(16).dividerBefore); // "Difference"
    EXPECT_EQ(sources.lines.at(16).values.at(3).text, kMinus + "2");
    EXPECT_EQ(sources.lines.at(16).values.at(3).tone, Tone::danger);
    EXPECT_FALSE(sources.lines.at(16).values.at(3).cell);

    PersonLine<PlayerPoints> ana;
    ana.key = "p7";
    ana.name = "Ana";
    // Points, errors and their difference, in this order, as the spoken text below reads them
    // back.
    ana.numbers = {12, 0, 12};
    report.players = {ana};
    const auto players = DesktopPointDifferential::players(report);
    ASSERT_EQ(players.lines.size(), 2);
    EXPECT_EQ(players.lines.at(0).accessibleText, "Ana: 12 points, 0 errors, +12");
    EXPECT_EQ(queryText(*players.lines.at(0).values.at(1).cell), "credit=points&player=p7");
    // The zero errors do not open even with an action given.
    EXPECT_FALSE(ReportGrid::opens(players.lines.at(0).values.at(2).text, players.lines.at(0).values.at(2).cell, true));
    // The team line: kills + aces against own errors, computed from the sources.
    EXPECT_EQ(players.lines.at(1).values.at(1).text, "10");
    // Only the team's own attack errors count. The 4 opponent errors and the 6 opponent kills are
    // left out on both sides, so 8 + 2 = 10 against 3 gives +7.
    EXPECT_EQ(players.lines.at(1).values.at(2).text, "3");
    EXPECT_EQ(players.lines.at(1).values.at(3).text, "+7");
    EXPECT_FALSE(players.lines.at(1).values.at(1).cell);
}

// A counted candidate is attached only for the status counted. With another status, inProgress and
// scores have no effect.
Match headerMatch(const QString& id, Match::Status status, qint64 candidates = 1, bool inProgress = false,
                  QList<SetScore> scores = {}) {
    Match match;
    match.eventId = id;
    match.title = "Home vs " + id;
    match.date = QDateTime(QDate(2026, 10, 3), QTime(18, 0), Qt::UTC);
    match.status = status;
    match.candidateCount = candidates;
    if (status == Match::Status::counted) {
        Candidate counted;
        counted.inProgress = inProgress;
        counted.setScores = std::move(scores);
        match.counted = counted;
    }
    return match;
}

TEST(ReportHeaderTest, SeasonSubtitleAndNoticesByWhoMayChoose) {
    Frame frame;
    frame.season.name = "2026/27";
    frame.season.source = Season::Source::team;
    // Three of the four matches are counted. The third waits for a choice between two scouts,
    // which gives both the "3 of 4" and the single notice.
    frame.matches = {headerMatch("a", Match::Status::counted), headerMatch("b", Match::Status::counted),
                     headerMatch("c", Match::Status::needsChoice, 2), headerMatch("d", Match::Status::counted)};
    EXPECT_EQ(DesktopReportHeader::title(Kind::attack, frame, std::nullopt), QString::fromUtf8("Attack · Season 2026/27"));
    EXPECT_EQ(DesktopReportHeader::subtitle(frame), QString::fromUtf8("Your season dates · 3 of 4 scouted matches counted"));
    // Sets are offered for a single match only, not across a season.
    EXPECT_TRUE(DesktopReportHeader::setChoices(frame).isEmpty());
    frame.canChooseScouts = true;
    auto notices = DesktopReportHeader::notices(frame);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().text,
              "Home vs c has 2 Match Scouts. Choose the one that counts; until then the match is left out.");
    EXPECT_EQ(notices.first().button, QString::fromUtf8("Choose…"));
    // Without the right to choose, the notice stays but tells who can act, and the button goes
    // away.
    frame.canChooseScouts = false;
    notices = DesktopReportHeader::notices(frame);
    EXPECT_EQ(notices.first().text,
              "Home vs c has 2 Match Scouts. A coach chooses the one that counts; until then the match is left out.");
    EXPECT_FALSE(notices.first().button);

    frame.matches = {headerMatch("a", Match::Status::counted)};
    // The noun follows the number of scouted matches, not the number counted: 1 takes the
    // singular, 0 the plural.
    EXPECT_EQ(DesktopReportHeader::subtitle(frame), QString::fromUtf8("Your season dates · 1 of 1 scouted match counted"));
    frame.matches.clear();
    EXPECT_EQ(DesktopReportHeader::subtitle(frame), QString::fromUtf8("Your season dates · 0 of 0 scouted matches counted"));
    EXPECT_EQ(DesktopReportHeader::emptyTitle(frame), "No scouted matches in this Season");
    EXPECT_EQ(DesktopReportHeader::explanation(frame), "Once a match of Season 2026/27 is scouted, its numbers appear here.");
}

TEST(ReportHeaderTest, AMatchOffersItsSetsAndNamesWhatIsLeftOutOrStillScouted) {
    // A default-constructed QLocale takes the current default, which is kept here because
    // setDefault changes it for the whole process. It is put back at the end so that later tests
    // see the locale they started with.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Frame frame;
    frame.scope = Scope::match;
    frame.canChooseScouts = true;
    // Each score is set number, own points, opponent's points. The scout is still in progress, so
    // the last entry, set 3 at 10:8, is the running set named in the notice. Two candidates make
    // the choice changeable.
    frame.matches = {headerMatch("a", Match::Status::counted, 2, true, {{1, 25, 20}, {2, 22, 25}, {3, 10, 8}})};
    EXPECT_EQ(DesktopReportHeader::title(Kind::boxScore, frame, frame.matches.first()),
              QString::fromUtf8("Box score · Home vs a"));
    // Without a match, the title ends after its separator instead of failing.
    EXPECT_EQ(DesktopReportHeader::title(Kind::boxScore, frame, std::nullopt), QString::fromUtf8("Box score · "));
    // Only the end is compared; the part before the scores is left open.
    EXPECT_TRUE(DesktopReportHeader::subtitle(frame).endsWith(QString::fromUtf8(" · 25:20, 22:25, 10:8")));
    const auto sets = DesktopReportHeader::setChoices(frame);
    QStringList titles;
    for (const auto& choice : sets)
        titles << choice.title;
    EXPECT_EQ(titles, (QStringList{"All sets", "1", "2", "3"}));
    auto notices = DesktopReportHeader::notices(frame);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().text, "Home vs a is still being scouted, set 3 at 10:8. Numbers grow as the scout goes on.");
    EXPECT_EQ(notices.first().button, QString::fromUtf8("Change…"));
    EXPECT_EQ(DesktopReportHeader::explanation(frame), "This set has no Touches of your team yet.");

    // In progress but without any score yet: the notice speaks of the first set instead of a
    // number and a score.
    frame.matches = {headerMatch("a", Match::Status::counted, 1, true)};
    notices = DesktopReportHeader::notices(frame);
    EXPECT_EQ(notices.first().text, "Home vs a is still being scouted, the first set. Numbers grow as the scout goes on.");
    EXPECT_FALSE(notices.first().button); // one candidate: nothing to change

    frame.matches = {headerMatch("a", Match::Status::unreadable, 1)};
    EXPECT_TRUE(DesktopReportHeader::setChoices(frame).isEmpty());
    notices = DesktopReportHeader::notices(frame);
    EXPECT_EQ(notices.first().text, QString::fromUtf8("Home vs a is left out: its Match Scout couldn’t be read."));
    EXPECT_FALSE(notices.first().button);
    EXPECT_EQ(DesktopReportHeader::explanation(frame), "The matches above are left out until they can be counted.");
    QLocale::setDefault(before);
}

} // namespace

namespace {

// The rate is passed separately and not computed from the counts, so a test can combine the two
// freely. A negative number of attacks, the default, stands for the sum of dug, errors and not
// dug.
Report::DefenseNumbers defense(qint64 dug, qint64 errors, qint64 notDug, std::optional<double> rate, qint64 attacks = -1) {
    Report::DefenseNumbers n;
    n.dug = dug;
    n.digError = errors;
    n.notDug = notDug;
    n.attacks = attacks < 0 ? dug + errors + notDug : attacks;
    n.digRate = rate;
    return n;
}

TEST(DefenseZonesTest, GapsNeedFourDiggableAttacksAndAMarginOfTenPointsOrOneError) {
    // 0 + 1 + 2 = 3 attacks are too few, however bad the rate. One more error in the next line
    // makes 4, and the zone counts as a gap.
    EXPECT_FALSE(DefenseZones::isGap(defense(0, 1, 2, 0.0), 0.6));
    EXPECT_TRUE(DefenseZones::isGap(defense(0, 2, 2, 0.0), 0.6));
    // Exactly ten points below the team, 0.40 against 0.50 over 100 attacks, is not yet a gap;
    // 0.39 is.
    EXPECT_FALSE(DefenseZones::isGap(defense(40, 30, 30, 0.40), 0.5));
    EXPECT_TRUE(DefenseZones::isGap(defense(39, 31, 30, 0.39), 0.5));
    // Without a rate for the zone, or for the team in the next line, there is nothing to compare
    // and so no gap.
    EXPECT_FALSE(DefenseZones::isGap(defense(0, 2, 2, std::nullopt), 0.6));
    EXPECT_FALSE(DefenseZones::isGap(defense(0, 2, 2, 0.0), std::nullopt));
}

TEST(DefenseZonesTest, ShadesAgainstTheTeamRate) {
    using C = DefenseZones::Shade::Colour;
    // The shade depends on the rates alone here: zone and counts stay the same in all cases. The
    // line is local, which is fine because the shade comes back by value.
    const auto shadeOf = [](std::optional<double> rate, std::optional<double> team) {
        Report::DefenseZoneLine line{4, defense(1, 0, 0, rate)};
        return DefenseZones::shade(&line, team);
    };
    EXPECT_EQ(shadeOf(0.7, 0.7).colour, C::action);
    // Opacity starts at 0.06 and grows by 1.6 times the distance from the team's rate: 0.25 below
    // gives 0.06 + 0.40 = 0.46, and 0.10 below gives 0.22. An equal rate takes the action colour;
    // danger starts below it.
    EXPECT_NEAR(shadeOf(0.7, 0.7).opacity, 0.06, 1e-9);
    EXPECT_EQ(shadeOf(0.45, 0.7).colour, C::danger);
    EXPECT_NEAR(shadeOf(0.45, 0.7).opacity, 0.46, 1e-9);
    EXPECT_NEAR(shadeOf(0.60, 0.7).opacity, 0.22, 1e-9);
    EXPECT_EQ(shadeOf(0.95, 0.7).colour, C::action);
    // A zone without a rate and a zone without a line both get the default shade.
    EXPECT_EQ(shadeOf(std::nullopt, 0.7), DefenseZones::Shade{});
    EXPECT_EQ(DefenseZones::shade(nullptr, 0.7), DefenseZones::Shade{});
}

TEST(DefenseZonesTest, TableOrderCellsAndCaption) {
    Report::DefenseReport report;
    // Lost attacks are errors plus not dug: 1 for zone 1, and 2 each for zones 5 and 6. Zone 6
    // comes before zone 5 because it had 5 attacks against 4.
    report.zones = {{1, defense(5, 1, 0, 0.8)}, {5, defense(2, 1, 1, 0.5)}, {6, defense(3, 2, 0, 0.6)}};
    report.withoutZone = defense(1, 0, 0, 1.0);
    // The 20 attacks are given outright, since the counts would add up to only 16. The caption
    // uses this number in "1 of 20".
    report.total = defense(11, 4, 1, 0.7, 20);
    report.total.noDig = 2;
    const auto model = DefenseZones::table(report);
    QStringList labels;
    for (const auto& line : model.lines)
        labels << line.values.first().text;
    // Lost attacks first (5 and 6 tie at 2: more attacks, then the server's order).
    EXPECT_EQ(labels, (QStringList{"Zone 6", "Zone 5", "Zone 1", "No Zone", "Team"}));
    // The line without a zone comes after the zones whatever its numbers are, and before the team.
    const auto& noZoneDug = model.lines.at(3).values.at(2);
    ASSERT_TRUE(noZoneDug.cell);
    EXPECT_EQ(noZoneDug.cell->title, QString::fromUtf8("Defense · Without a Zone · Dug"));
    EXPECT_EQ(noZoneDug.cell->id(), "defenseZone=none&outcome=dug");
    EXPECT_FALSE(model.lines.last().values.at(2).cell); // the team row opens nothing
    EXPECT_FALSE(model.lines.at(0).values.at(1).cell);  // nor does "Att"
    // Zone 1 has no attack that was not dug, so this "0" stays closed.
    EXPECT_FALSE(ReportGrid::opens(model.lines.at(2).values.at(4).text, model.lines.at(2).values.at(4).cell, true));
    EXPECT_EQ(DefenseZones::captionText(report),
              QString::fromUtf8("Your half, net at the top. Shaded against the team’s dig rate of 70%. 1 of 20 attacks "
                                "without a Zone. 2 stayed in play without a recorded dig and don’t count in the dig rate."));
    // A zone without a line reads "no attacks", even though a team rate is given.
    EXPECT_EQ(DefenseZones::zoneLabel(4, nullptr, 0.7), "Zone 4: no attacks");
}

} // namespace

namespace {

TEST(ZoneHeatTest, CountsShadesCaptionsAndLabels) {
    Report::ZoneLine attack{5, {}};
    attack.numbers.total = 12;
    attack.numbers.qualities = {{QStringLiteral("="), 2}, {QStringLiteral("/"), 1}, {QStringLiteral("#"), 1}};
    attack.numbers.efficiency = 0.25;
    // With errors only, an attack counts "=" and "/", 2 + 1 = 3, because a blocked attack is lost
    // too. For a serve just the 2 under "=" count.
    EXPECT_EQ(ZoneHeat::count(&attack, Report::Kind::attack, true), 3);
    EXPECT_EQ(ZoneHeat::count(&attack, Report::Kind::serve, true), 2);
    EXPECT_EQ(ZoneHeat::count(nullptr, Report::Kind::serve, false), 0);
    // The maximum of an empty map is 1 and not 0, so it can serve as the divisor when a count is
    // scaled to an opacity.
    EXPECT_EQ(ZoneHeat::maxCount({}, Report::Kind::serve, false), 1);
    EXPECT_NEAR(ZoneHeat::opacity(1, 1), 0.5, 1e-9);
    // A zone with no touches keeps a faint shade instead of vanishing.
    EXPECT_NEAR(ZoneHeat::opacity(0, 5), 0.03, 1e-9);
    // The singular "1 ace" follows the count; the 0 aces further down take the plural.
    EXPECT_EQ(ZoneHeat::zoneLabel(5, &attack, Report::Kind::serve, false), "Zone 5: 12 serves, 1 ace, efficiency .250");
    EXPECT_EQ(ZoneHeat::zoneLabel(5, &attack, Report::Kind::serve, true), "Zone 5: 2 errors of 12 serves");
    EXPECT_EQ(ZoneHeat::zoneLabel(7, nullptr, Report::Kind::serve, false),
              QString::fromUtf8("Zone 7: 0 serves, 0 aces, efficiency –"));
    Report::ZoneMap map;
    map.total.total = 40;
    map.withoutStart = 3;
    map.errorsWithoutEnd = 1;
    // The start map counts missing start zones against the total. The error map in the next line
    // uses errorsWithoutEnd instead, and the end map without errors mentions neither.
    EXPECT_EQ(ZoneHeat::caption(map, false, false), "Your half, net at the top. 3 of 40 without a Zone.");
    EXPECT_EQ(ZoneHeat::caption(map, true, true), QString::fromUtf8("Opponent’s half, net at the bottom. 1 error without a Zone."));
    EXPECT_EQ(ZoneHeat::caption(map, true, false), QString::fromUtf8("Opponent’s half, net at the bottom."));
    EXPECT_EQ(ZoneHeat::title(Report::Kind::attack, true), "Where the attack errors go");
}

} // namespace

// A table whose numbers open their touches is one Tab stop walked with the arrows, from number
// to number past those that open nothing, and Return opens the one the keyboard is on; a table
// with nothing to open is no stop.
TEST(ReportGridKeyboardTest, TheArrowsGoFromNumberToNumberAndReturnOpensIt) {
    // Every number gets a cell, even the dash and the zero, so only their text keeps them from
    // opening. The label comes back in the cell's title as "Team · " plus the label.
    const auto number = [](const QString& text, const QString& label) {
        ReportGrid::Value value(text, 60);
        value.cell = Cell::skill(ScoutSkill::attack, {}, {}, std::nullopt, label);
        return value;
    };
    ReportGrid::Model model;
    model.identifier = "keyboardGrid";
    model.header = {{ReportGrid::Value("Player", 100), ReportGrid::Value("Kills", 60), ReportGrid::Value("Errors", 60)}};
    // a1 a2 / – b2 / c1 –: the dash and the zero open nothing.
    ReportGrid::Line first;
    first.values = {ReportGrid::Value("Ana", 100), number("3", "a1"), number("2", "a2")};
    ReportGrid::Line second;
    second.values = {ReportGrid::Value("Ben", 100), number(kDash, "none"), number("4", "b2")};
    ReportGrid::Line third;
    third.values = {ReportGrid::Value("Cleo", 100), number("1", "c1"), number("0", "zero")};
    model.lines = {first, second, third};
    // Declared before the window, so it outlives the grid whose callback holds a reference to it.
    QStringList opened;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton("Save");
    layout->addWidget(before);
    auto* grid = new ReportGridView(model, [&opened](const Cell& cell) { opened << cell.title; });
    layout->addWidget(grid);
    // The same model without an action: nothing can open, so the table refuses keyboard focus.
    auto* plain = new ReportGridView(model);
    layout->addWidget(plain);
    window.show();
    // Focus and Tab work only in an active window, so the test waits for that before pressing
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab goes from Save to the table";
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus) << "nothing in it opens";

    // Down from a2 keeps the column and reaches b2. Below that is the zero, so the next Down takes
    // the line's other number, c1, and a further Down stays there. Up meets the dash and goes to
    // b2; Left skips the dash and continues at the end of the line above, on a2.
    const struct {
        Qt::Key key;
        QString on;
    } steps[] = {{Qt::Key_Right, "a1"}, {Qt::Key_Right, "a2"}, {Qt::Key_Down, "b2"}, {Qt::Key_Down, "c1"},
                 {Qt::Key_Down, "c1"},  {Qt::Key_Up, "b2"},    {Qt::Key_Left, "a2"}, {Qt::Key_End, "c1"},
                 {Qt::Key_Home, "a1"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(grid, step.key);
        // The position is a pair of line and value index, and it is absent until there is one, so
        // it is checked before use.
        ASSERT_TRUE(grid->keyboardCell());
        EXPECT_EQ(grid->model().lines.at(grid->keyboardCell()->first).values.at(grid->keyboardCell()->second).cell->title,
                  QString::fromUtf8("Team · ") + step.on);
    }
    // The last step left the keyboard on a1. Down meets the dash and lands on b2, and only Return
    // calls the action: the list holds one entry, so none of the moves before opened anything.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QString::fromUtf8("Team · b2")});
}
