/*
 * Checks how team members and event attendees become a list of roster candidates, how a candidate
 * becomes a roster entry, and how the opponent's name is taken from an event title. Small builders
 * supply members and attendees, which are merged, filtered and sorted together with the event's
 * positions. The roster entry rows share one set of used numbers, so their order is part of the
 * test.
 */
#include "scouting/roster/ScoutRosterCandidate.h"
#include <gtest/gtest.h>

namespace {

// The membership id gets a prefix while both user ids stay bare, so a candidate built from the
// wrong id shows up in the comparison.
TeamMember member(QString id, QString role, QString status, std::optional<QString> name,
                  std::optional<qint64> jersey = std::nullopt,
                  std::optional<QString> position = std::nullopt) {
    TeamMember m;
    m.id = QStringLiteral("m-") + id;
    m.userId = id;
    m.role = role;
    m.status = status;
    m.jerseyNumber = jersey;
    m.position = position;
    m.user.id = id;
    m.user.name = name;
    return m;
}

Attendee guest(QString id, ResponseStatus status, std::optional<QString> name, bool isGuest = true) {
    Attendee a;
    a.id = QStringLiteral("a-") + id;
    a.status = status;
    a.user.id = id;
    a.user.name = name;
    a.user.isGuest = isGuest;
    return a;
}

// Keeps the order of the list, so one comparison covers both who is listed and how they are
// sorted.
QStringList ids(const QList<ScoutRosterCandidate>& list) {
    QStringList out;
    for (const auto& c : list)
        out << c.userID;
    return out;
}

TEST(ScoutRosterCandidates, WhoIsListedAndHow) {
    TeamMember noName = member("n", "PLAYER", "ACTIVE", std::nullopt);
    // A name of blanks counts as missing, so the email address takes its place. The member before
    // has neither and gets a general label.
    TeamMember byEmail = member("e", "PLAYER", "ACTIVE", QStringLiteral("  "));
    byEmail.user.email = QStringLiteral("zed@example.org");
    const QList<TeamMember> members{
        member("p7", "PLAYER", "ACTIVE", QStringLiteral("Bea Player"), 7, QStringLiteral("OUTSIDE")),
        member("c", "COACH", "ACTIVE", QStringLiteral("Ada Coach")),
        member("gone", "PLAYER", "INACTIVE", QStringLiteral("Old")),
        member("adm", "ADMIN", "ACTIVE", QStringLiteral("Admin")),
        member("p7", "PLAYER", "ACTIVE", QStringLiteral("Twice")),
        noName,
        byEmail,
        member("item10", "PLAYER", "ACTIVE", QStringLiteral("item10")),
        member("item9", "PLAYER", "ACTIVE", QStringLiteral("Item9")),
    };
    // Only the first attendee is added: g2 isn't going, c is already listed as a team member, and
    // m is not marked as a guest.
    const QList<Attendee> attendees{
        guest("g1", ResponseStatus::maybe, QStringLiteral("Cleo Guest")),
        guest("g2", ResponseStatus::notGoing, QStringLiteral("No Guest")),
        guest("c", ResponseStatus::going, QStringLiteral("Ada as guest")),
        guest("m", ResponseStatus::going, QStringLiteral("Not a guest"), false),
    };
    QMap<QString, EventPositions> positions;
    // The position for this event wins over the one on the membership, so p7 is expected as SETTER
    // and not OUTSIDE.
    positions.insert("p7", EventPositions{"p7", {}, {}, {}, QStringLiteral("SETTER")});
    positions.insert("g1", EventPositions{"g1", {}, {}, {}, QStringLiteral("LIBERO")});

    const auto list = ScoutRosterCandidate::candidates(members, attendees, positions);
    // Case-insensitive, digit runs by value, equal names in input order.
    EXPECT_EQ(ids(list), (QStringList{"c", "p7", "g1", "item9", "item10", "n", "e"}));
    // The id must be in the list, as the result of the search is dereferenced without a check.
    const auto find = [&](const QString& id) {
        return *std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.userID == id; });
    };
    EXPECT_EQ(find("p7"),
              (ScoutRosterCandidate{"p7", "Bea Player", 7, false, false, QStringLiteral("SETTER")}));
    EXPECT_TRUE(find("c").isCoach);
    EXPECT_EQ(find("c").name, "Ada Coach");
    EXPECT_EQ(find("g1"), (ScoutRosterCandidate{"g1", "Cleo Guest", std::nullopt, true, false,
                                                QStringLiteral("LIBERO")}));
    EXPECT_EQ(find("n").name, "Team member");
    EXPECT_EQ(find("e").name, "zed@example.org");
}

// The name splits at the first space after any leading ones, and the rest is kept as it is: "  Bo
// Diddley " gives "Bo" and " Diddley ". The position LIBERO is kept, while the lower-case "setter"
// is dropped. Without a jersey number there is no entry, but no failure either.
TEST(ScoutRosterCandidates, RosterEntries) {
    struct Row {
        const char* name;
        std::optional<qint64> jersey;
        std::optional<QString> position;
        std::optional<ScoutRosterEntry> entry;
        std::optional<ScoutRosterCandidate::Failure> failure;
    } rows[] = {
        {"Ann Lee Smith",
         1,
         QStringLiteral("LIBERO"),
         ScoutRosterEntry{
             {1, "u"}, QStringLiteral("Ann"), QStringLiteral("Lee Smith"), QStringLiteral("LIBERO")},
         {}},
        // A jersey number goes from 1 to 99, as on the team's roster.
        {"Zero", 0, {}, {}, ScoutRosterCandidate::Failure::invalidNumber(0)},
        {"Cher",
         99,
         QStringLiteral("setter"),
         ScoutRosterEntry{{99, "u"}, QStringLiteral("Cher"), {}, {}},
         {}},
        {"  Bo  Diddley ",
         12,
         {},
         ScoutRosterEntry{{12, "u"}, QStringLiteral("Bo"), QStringLiteral(" Diddley "), {}},
         {}},
        {"", 13, {}, ScoutRosterEntry{{13, "u"}, {}, {}, {}}, {}},
        {"Nobody", std::nullopt, {}, std::nullopt, {}},
        {"Too High", 100, {}, {}, ScoutRosterCandidate::Failure::invalidNumber(100)},
        {"Negative", -1, {}, {}, ScoutRosterCandidate::Failure::invalidNumber(-1)},
        {"Again", 99, {}, {}, ScoutRosterCandidate::Failure::duplicateNumber(99)},
    };
    // Carried from row to row: Cher takes 99, which is why the last row fails as a duplicate.
    QSet<qint64> used;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const ScoutRosterCandidate c{"u", QString::fromUtf8(r.name), r.jersey, false, false, r.position};
        // Copied before the call, because rosterEntry() adds the number to the set. A failure must
        // leave the set as it was.
        const QSet<qint64> before = used;
        try {
            EXPECT_EQ(c.rosterEntry(used), r.entry);
            EXPECT_FALSE(r.failure);
        } catch (const ScoutRosterCandidate::Failure& f) {
            EXPECT_EQ(std::optional(f), r.failure);
            EXPECT_EQ(used, before);
        }
    }
    // Only the four rows that gave an entry have left a number behind.
    EXPECT_EQ(used, (QSet<qint64>{1, 99, 12, 13}));
}

// The opponent is what follows the last separator, matched in any case: "Liga gegen Gegen x" gives
// "x". Runs of spaces shrink to one. With nothing after the separator, or no separator, the whole
// title is used, and a blank title gives no name. A line break at the end stays, unlike a tab.
TEST(ScoutRosterCandidates, OpponentName) {
    struct Row {
        const char* title;
        std::optional<QString> opponent;
    } rows[] = {
        {"Home vs Ridge Hawks", QStringLiteral("Ridge Hawks")},
        {"  Cup: A VS.  B   C\t", QStringLiteral("B C")},
        {"Liga gegen Gegen x", QStringLiteral("x")},
        {"Final vs", QStringLiteral("Final vs")},
        {"Friendly match", QStringLiteral("Friendly match")},
        {" \t ", std::nullopt},
        {"", std::nullopt},
        {"\nLine vs Next\n", QStringLiteral("Next\n")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(opponentName(QString::fromUtf8(r.title)), r.opponent) << r.title;
}

} // namespace
