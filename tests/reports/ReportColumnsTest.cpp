// The report tables' columns and rows: which columns each skill table has and what
// their numbers open, the side-out columns and cells, the spoken row and column texts,
// the point-differential column titles and number tones.
#include "reports/ReportColumns.h"

#include <gtest/gtest.h>

using namespace Report;

namespace {

const QString kColumnDot = QStringLiteral(" \u00b7 ");
const Cell::Person kColumnAna{QStringLiteral("p7"), QStringLiteral("Ana"), 7, std::nullopt};

QStringList columnTitles(const QList<SkillColumns::Column>& columns) {
    QStringList out;
    for (const auto& column : columns)
        out << column.title;
    return out;
}

} // namespace

TEST(SkillColumnsTable, ColumnsValuesAndCellsPerKind) {
    // These four kinds have no skill table and give an empty list, so asking for their columns is
    // allowed and needs no check of the kind first.
    for (Kind kind : {Kind::boxScore, Kind::defense, Kind::pointDifferential, Kind::sideOut})
        EXPECT_TRUE(SkillColumns::columns(kind).isEmpty());
    EXPECT_EQ(columnTitles(SkillColumns::columns(Kind::serve)),
              QStringList({"Tot", "Eff", "Ace", "Err", "#", "+", "!", "-", "/", "="}));
    EXPECT_EQ(columnTitles(SkillColumns::columns(Kind::reception)),
              QStringList({"Tot", "Pos", "Perf", "Err", "#", "+", "!", "-", "/", "="}));

    struct Row {
        Kind kind;
        QString column;
        std::optional<QString> teamCell; // title and query of the team row's cell; none: not openable
        QString query;
    };
    // "Ace" and "#" of the serve table open the same query under different titles. The attack
    // table's "Err" asks for "=" and "/" together, so blocked attacks count as errors there, while
    // its "/" column shows just the blocked ones.
    const std::vector<Row> rows{
        {Kind::serve, "Tot", "Team" + kColumnDot + "Serves", "skill=S"},
        {Kind::serve, "Eff", std::nullopt, ""},
        {Kind::serve, "Ace", "Team" + kColumnDot + "Aces", "skill=S&quality=#"},
        {Kind::attack, "Eff", std::nullopt, ""},
        {Kind::attack, "Err", "Team" + kColumnDot + "Attack errors and blocked attacks", "skill=A&quality==&quality=/"},
        {Kind::attack, "/", "Team" + kColumnDot + "Attack /" + kColumnDot + "Blocked", "skill=A&quality=/"},
        {Kind::reception, "Pos", "Team" + kColumnDot + "Positive receptions", "skill=R&quality=#&quality=+"},
        {Kind::reception, "!", "Team" + kColumnDot + "Reception !" + kColumnDot + "Ok", "skill=R&quality=!"},
        {Kind::serve, "#", "Team" + kColumnDot + "Serve #" + kColumnDot + "Ace", "skill=S&quality=#"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((title(row.kind) + " " + row.column).toStdString());
        const auto columns = SkillColumns::columns(row.kind);
        const auto column = std::find_if(columns.cbegin(), columns.cend(), [&](const auto& c) { return c.title == row.column; });
        // Must stop the test here when the title is not found, because the lines below read
        // through the iterator.
        ASSERT_NE(column, columns.cend());
        EXPECT_EQ(bool(column->cell), row.teamCell.has_value());
        // A column such as "Eff" shows a rate that no set of touches stands behind, so it has no
        // function to call for a cell.
        if (!column->cell)
            continue;
        const Cell team = column->cell(std::nullopt);
        EXPECT_EQ(team.title, *row.teamCell);
        EXPECT_EQ(team.id(), row.query);
        // The same function serves the team and a person. With a person the name takes the place
        // of "Team" in the title, and the player is added at the end of the query.
        const Cell ana = column->cell(kColumnAna);
        EXPECT_TRUE(ana.title.startsWith("Ana" + kColumnDot));
        EXPECT_TRUE(ana.id().endsWith("&player=p7"));
    }

    // Just the total is set. The columns "Eff", "Ace" and "Err" then show an en dash for a missing
    // value, while a quality missing from the counts reads "0".
    SkillNumbers empty;
    empty.total = 3;
    const auto serve = SkillColumns::columns(Kind::serve);
    QStringList values;
    for (const auto& column : serve)
        values << column.value(empty);
    const QString dash(QChar(0x2013));
    EXPECT_EQ(values, QStringList({"3", dash, dash, dash, "0", "0", "0", "0", "0", "0"}));
}

TEST(ReportSpokenTexts, RowsAndColumnsReadInFull) {
    SkillNumbers reception;
    reception.total = 24;
    // The counts add up to the total of 24. The text names them in words instead of signs, and the
    // rates are rounded to whole percents: 0.208 is read as 21%.
    reception.qualities = {{"#", 5}, {"+", 7}, {"!", 4}, {"-", 3}, {"/", 2}, {"=", 3}};
    reception.positiveRate = 0.5;
    reception.perfectRate = 0.208;
    EXPECT_EQ(skillRowAccessibilityText(reception, Kind::reception),
              "24 receptions: 5 Perfect, 7 Positive, 4 Ok, 3 Negative, 2 Poor, 3 Error, 50% positive, 21% perfect");
    SkillNumbers one;
    one.total = 1;
    EXPECT_EQ(skillRowAccessibilityText(one, Kind::serve),
              QString("1 serves: 0 Ace, 0 Positive, 0 Ok, 0 Negative, 0 Poor, 0 Error, efficiency ") + QChar(0x2013));
    // The box score is not about a single skill, so there is no row text for it and the result is
    // empty.
    EXPECT_EQ(skillRowAccessibilityText(one, Kind::boxScore), "");

    Numbers box;
    box.points = 1;
    box.attack.kills = 1;
    box.attack.total = 1;
    box.attackEfficiency = 0.25;
    box.reception.total = 10;
    box.receptionPositiveRate = 0.6;
    // The nouns follow their counts: "1 point" and "1 kill of 1 attack", but "0 aces". The
    // efficiency has three decimals and no leading zero, so 0.25 reads ".250", while the reception
    // rate is a percentage.
    EXPECT_EQ(boxScoreSummary(box), "1 point, 1 kill of 1 attack, efficiency .250, 0 aces, 10 receptions, 60% positive, "
                                    "0 digs, 0 stuff blocks");

    RotationNumbers rotation;
    rotation.received = 40;
    rotation.served = 37;
    rotation.sideOutRate = 0.55;
    rotation.firstBallSideOutRate = 0.38;
    rotation.breakPointRate = 0.3;
    // The rates have different bases. Side-outs are given as a share of the 40 receptions and
    // break points as a share of the 37 serves, so the text names each base next to its rate.
    EXPECT_EQ(sideOutSummary(rotation), "side-out 55% of 40 receptions, first ball 38%, break points 30% of 37 serves");

    // Without counts the brackets stay, but empty, and an even difference has no sign.
    EXPECT_EQ(pointsSummary(Points()), "0 won (), 0 lost (), difference 0");
    Points column;
    column.won = {{"kill", 12}, {"ace", 3}, {"block", 2}, {"opponentError", 8}, {"other", 0}};
    // Given in another order than the text reads them: attack errors, serve errors, then opponent
    // kills. The order of the text is fixed and does not follow the data. Among the points won,
    // "other" with a count of 0 is not mentioned.
    column.lost = {{"opponentKill", 11}, {"serveError", 3}, {"attackError", 6}};
    column.points = 25;
    column.pointsLost = 20;
    column.differential = 5;
    EXPECT_EQ(pointsSummary(column), "25 won (12 kills, 3 aces, 2 stuff blocks, 8 opponent errors), 20 lost (6 attack "
                                     "errors, 3 serve errors, 11 opponent kills), difference +5");
    // One of each, to check the singular forms. The difference is left at its default, which reads
    // 0 and fits two points won and two lost.
    Points single;
    single.won = {{"kill", 1}, {"opponentError", 1}};
    single.lost = {{"blocked", 1}, {"opponentAce", 1}};
    single.points = 2;
    single.pointsLost = 2;
    EXPECT_EQ(pointsSummary(single), "2 won (1 kill, 1 opponent error), 2 lost (1 blocked attack, 1 opponent ace), "
                                  "difference 0");
}

TEST(SideOutColumnsTable, ColumnsAndCells) {
    QStringList out;
    for (const auto& column : SideOutColumns::columns())
        out << column.title;
    EXPECT_EQ(out, QStringList({"SO", "1st", "Rec", "BP", "Srv"}));
    RotationNumbers unassigned;
    // Columns are taken by position, so 3 is "BP" in the order checked above; a changed order has
    // to be followed here. Without a rotation the cell is titled "Unassigned".
    const Cell cell = SideOutColumns::columns().at(3).cell(unassigned, false);
    EXPECT_EQ(cell.title, "Unassigned" + kColumnDot + "Break points");
    EXPECT_EQ(cell.id(), "rotation=none&phase=breakPoint");
    RotationNumbers third;
    third.rotation = 3;
    EXPECT_EQ(SideOutColumns::columns().at(0).cell(third, false).title, "Rotation 3" + kColumnDot + "Side-outs");
    // With true the cell is for the total row, and the rotation number 3 in the numbers is
    // ignored: the query says "rotation=all".
    EXPECT_EQ(SideOutColumns::columns().at(2).cell(third, true).id(), "rotation=all&phase=received");
}

TEST(PointDifferentialTable, ColumnTitlesAndTones) {
    Match match;
    match.eventId = "e1";
    match.title = "Home vs Away";
    // Noon UTC falls on 14 March in local times up to eleven hours either side, so the short date
    // below does not hang on the usual time zone of a machine.
    match.date = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    Points set;
    set.setNumber = 2;
    Points game;
    game.eventId = "e1";
    Points unknown;
    unknown.eventId = "e9";
    // A fixed locale keeps the date text the same on each machine, with the day before the month:
    // "14 Mar".
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    // A set number decides the title by itself, so the flag makes no difference. For a whole match
    // the flag chooses between its title and its date, and a match that is not in the list gives
    // an empty title.
    EXPECT_EQ(PointDifferentialText::columnTitle(set, {match}, false, british), "Set 2");
    EXPECT_EQ(PointDifferentialText::columnTitle(set, {match}, true, british), "Set 2");
    EXPECT_EQ(PointDifferentialText::columnTitle(game, {match}, true, british), "Home vs Away");
    EXPECT_EQ(PointDifferentialText::columnTitle(game, {match}, false, british), "14 Mar");
    EXPECT_EQ(PointDifferentialText::columnTitle(unknown, {match}, true, british), "");

    using PointRows::Tone;
    // The three rows below share this value function, so the differences in tone come from their
    // flags alone.
    const auto diff = [](const Points& p) { return p.differential; };
    Points zero;
    Points plus;
    plus.differential = 2;
    Points minus;
    minus.differential = -1;
    const PointRows::Row signedRow{"d", "Diff", false, diff, true, std::nullopt};
    const PointRows::Row plain{"k", "Kills", false, diff, false, std::nullopt};
    const PointRows::Row total{"t", "Total", true, diff, false, std::nullopt};
    // A signed row colours by sign and keeps zero in the normal ink. A plain row fades zero to
    // subtle and shows -1 in ink, not as danger. The total row keeps zero in ink, so it does not
    // fade like a plain one.
    EXPECT_EQ(signedRow.tone(zero), Tone::ink);
    EXPECT_EQ(signedRow.tone(plus), Tone::success);
    EXPECT_EQ(signedRow.tone(minus), Tone::danger);
    EXPECT_EQ(plain.tone(zero), Tone::subtle);
    EXPECT_EQ(plain.tone(minus), Tone::ink);
    EXPECT_EQ(total.tone(zero), Tone::ink);
}
