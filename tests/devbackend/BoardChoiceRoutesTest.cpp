// Benchmark boards show only the players who chose to: in the demo club every player's own
// switch says what the boards show of her, one player never chose and is on no board, and
// once she opts in her teammates see her on the team board and the club board.
#include "DevBackendFixture.h"

#include "playercards/services/BenchmarkBoardStore.h"

#include <gtest/gtest.h>

using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDateTime kBoardsNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
const QString kBoardsTeam = QStringLiteral("team-first");

class BoardChoiceRoutes : public ::testing::Test {
protected:
    PrintedLines printed;
    DevBackend backend{[this] {
        DevBackend::Options o = devbackendtest::printingInto(printed);
        o.today = kBoardsNow.date();
        o.zone = QTimeZone::utc();
        o.now = [] { return kBoardsNow; };
        return o;
    }()};
    std::vector<std::unique_ptr<Client>> clients;
    int failures = 0;

    MobileAPI& signedIn(const QString& email) {
        clients.push_back(std::make_unique<Client>(backend.origin()));
        clients.back()->signIn(email, [&] { return printed.codeFor(email); });
        return *clients.back()->api;
    }
    std::unique_ptr<BenchmarkBoardStore> boardsOf(MobileAPI& api) {
        return std::make_unique<BenchmarkBoardStore>(&api, kBoardsTeam, [this](std::exception_ptr) { ++failures; });
    }
    static QSet<QString> shown(const QList<PlayerCards::Board::Entry>& entries) {
        QSet<QString> ids;
        for (const PlayerCards::Board::Entry& entry : entries)
            ids.insert(entry.member.id);
        return ids;
    }
};

TEST_F(BoardChoiceRoutes, OnlyPlayersWhoChoseAreOnABoardAndEachSwitchSaysWhetherShe) {
    const QString lineRun = kBoardsTeam + QStringLiteral("-line-run");
    // Every player of the team who signs in, with her board and her switch.
    struct Seen {
        QString id;
        MobileAPI* api;
        std::optional<bool> optedIn;
        QSet<QString> onBoard;
    };
    QList<Seen> seen;
    for (const TeamMember& member : backend.world().team(kBoardsTeam)->members) {
        const devbackend::DemoPerson* person = backend.world().person(member.userId);
        if (member.status != u"ACTIVE" || !person || !person->email)
            continue;
        MobileAPI& api = signedIn(*person->email);
        const auto boards = boardsOf(api);
        await(boards->loadBoard(lineRun));
        seen.append({member.userId, &api, boards->optedIn(), shown(boards->boards().value(lineRun).entries)});
    }
    ASSERT_GE(seen.size(), 3);
    QList<QString> neverChose;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.id.toStdString());
        ASSERT_TRUE(s.optedIn.has_value());
        EXPECT_EQ(*s.optedIn, seen.first().onBoard.contains(s.id)) << "her switch says what the board shows of her";
        EXPECT_EQ(s.onBoard, seen.first().onBoard) << "one board for the whole team";
        if (!*s.optedIn)
            neverChose.append(s.id);
    }
    ASSERT_EQ(neverChose.size(), 1) << "the demo keeps one player who never chose";

    // She opts in: her teammates see her on the team board and the club board; out again,
    // she is on neither.
    const Seen& her = *std::find_if(seen.cbegin(), seen.cend(), [&](const Seen& s) { return s.id == neverChose.first(); });
    const Seen& mate = *std::find_if(seen.cbegin(), seen.cend(), [&](const Seen& s) { return s.id != her.id; });
    const auto hers = boardsOf(*her.api);
    const auto mates = boardsOf(*mate.api);
    for (const bool choice : {true, false}) {
        SCOPED_TRACE(choice ? "opted in" : "opted out");
        await(hers->setOptedIn(choice));
        EXPECT_EQ(hers->optedIn(), choice);
        await(mates->loadBoard(lineRun));
        await(mates->loadClubBoard(lineRun));
        EXPECT_EQ(shown(mates->boards().value(lineRun).entries).contains(her.id), choice);
        ASSERT_TRUE(mates->clubBoards().contains(lineRun));
        // The club board names each entry's team: hers here is this team's (a player of two
        // teams chooses in each).
        QSet<QString> onClubBoard;
        for (const PlayerCards::Board::Entry& entry : mates->clubBoards().value(lineRun).entries)
            onClubBoard.insert(entry.id());
        EXPECT_EQ(onClubBoard.contains(kBoardsTeam + u'/' + her.id), choice);
        EXPECT_EQ(mates->optedIn(), true) << "her choice is not her teammate's";
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
