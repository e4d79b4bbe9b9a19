#include "video/LocalVideoLibrary.h"

#include "support/Await.h"

#include <QCoro/QCoroTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using testsupport::await;
using testsupport::outcomeOf;

namespace {

const QDateTime grantsT0 = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);

LocalVideoGrant grant(QString account, QString team, QString event, QDateTime at) {
    return LocalVideoGrant{account, team, event, QStringLiteral("Training"), at};
}

// Memory access that counts writes, so tests can tell "nothing saved" apart.
class CountingAccess : public LocalVideoAccess {
public:
    LocalVideoAccessState state;
    int saves = 0;
    QCoro::Task<LocalVideoAccessState> load() override { co_return LocalVideoAccessState(state); }
    QCoro::Task<void> save(LocalVideoAccessState s) override {
        ++saves;
        state = std::move(s);
        co_return;
    }
};

// Access that gives the event loop a turn inside every load, as the keychain does.
class YieldingAccess : public LocalVideoAccess {
public:
    LocalVideoAccessState state;
    int loads = 0;
    int saves = 0;
    bool failSaves = false;
    QCoro::Task<LocalVideoAccessState> load() override {
        ++loads;
        LocalVideoAccessState copy = state;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return copy;
    }
    QCoro::Task<void> save(LocalVideoAccessState s) override {
        ++saves;
        if (failSaves)
            throw std::runtime_error("keyring refused");
        state = std::move(s);
        co_return;
    }
};

// Access whose stored item can't be read (a damaged keychain item).
class BrokenAccess : public LocalVideoAccess {
public:
    QCoro::Task<LocalVideoAccessState> load() override {
        throw std::runtime_error("item does not decode");
        co_return {};
    }
    QCoro::Task<void> save(LocalVideoAccessState) override { co_return; }
};

class LocalVideoGrants : public ::testing::Test {
protected:
    std::shared_ptr<CountingAccess> access = std::make_shared<CountingAccess>();
    QDateTime now = grantsT0;
    LocalVideoLibrary library{QStringLiteral("/tmp/app"), QStringLiteral("https://api.example.com"), access,
                              [this] { return now; }};

    void expectDenied(const LocalVideoGrant& g) {
        try {
            await(library.hasFreshGrant(g));
            ADD_FAILURE() << "access allowed for " << g.id().toStdString();
        } catch (const LocalVideoLibrary::Failure& f) {
            EXPECT_EQ(f.which, LocalVideoLibrary::Failure::Case::accessDenied);
        }
    }
};

TEST_F(LocalVideoGrants, FreshnessWindowEndsAtExactlyOneDayAndNeverStartsInTheFuture) {
    const struct {
        qint64 ageSeconds;
        bool fresh;
    } rows[] = {{0, true}, {86399, true}, {86400, false}, {90000, false}, {-1, false}};
    for (const auto& row : rows) {
        access->state = {QStringLiteral("A"), {grant("A", "T", "E", grantsT0.addSecs(-row.ageSeconds))}};
        EXPECT_EQ(await(library.activeGrants()).size(), row.fresh ? 1 : 0) << row.ageSeconds;
        if (row.fresh)
            EXPECT_NO_THROW(await(library.hasFreshGrant(grant("A", "T", "E", {}))));
        else
            expectDenied(grant("A", "T", "E", {}));
    }
    // Reading never removes the stale or future grants.
    EXPECT_EQ(access->state.grants.size(), 1);
    EXPECT_EQ(access->saves, 0);
}

TEST_F(LocalVideoGrants, NoSessionAccountOpensNothing) {
    access->state = {std::nullopt, {grant("A", "T", "E", grantsT0)}};
    EXPECT_TRUE(await(library.activeGrants()).isEmpty());
    expectDenied(grant("A", "T", "E", grantsT0));
}

TEST_F(LocalVideoGrants, OnlyTheBoundAccountsGrantsAreListedAndRebindingRestoresThem) {
    access->state = {QStringLiteral("A"),
                     {grant("A", "T1", "E", grantsT0.addSecs(-10)), grant("B", "T1", "E", grantsT0.addSecs(-20)),
                      grant("B", "T2", "E2", grantsT0.addSecs(-30))}};
    auto listed = await(library.activeGrants());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].accountID, "A");
    // B asks with A bound: denied although B's grant is fresh.
    expectDenied(grant("B", "T1", "E", {}));

    await(library.detachSession());
    EXPECT_EQ(access->state.sessionAccountID, std::nullopt);
    EXPECT_EQ(access->state.grants.size(), 3);

    // B now coaches T1 only: its T2 grant goes, A's stays.
    await(library.activateSession(QStringLiteral("B"), {QStringLiteral("T1")}));
    listed = await(library.activeGrants());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id(), "B:T1:E");
    EXPECT_EQ(access->state.grants.size(), 2);
}

TEST_F(LocalVideoGrants, ActivatingWithNoCoachedTeamsRemovesAllOfThatAccountsGrants) {
    access->state = {std::nullopt,
                     {grant("A", "T1", "E", grantsT0), grant("A", "T2", "E2", grantsT0), grant("B", "T1", "E", grantsT0)}};
    await(library.activateSession(QStringLiteral("A"), {}));
    ASSERT_EQ(access->state.grants.size(), 1);
    EXPECT_EQ(access->state.grants[0].accountID, "B");
    EXPECT_EQ(access->state.sessionAccountID, QStringLiteral("A"));
}

TEST_F(LocalVideoGrants, RecordingRenewsOneGrantAndRefusesAnotherAccount) {
    access->state = {QStringLiteral("A"), {}};
    await(library.recordGrant("A", "T", "E", "Monday"));
    now = grantsT0.addSecs(600);
    await(library.recordGrant("A", "T", "E", "Monday (moved)"));
    ASSERT_EQ(access->state.grants.size(), 1);
    EXPECT_EQ(access->state.grants[0].verifiedAt, grantsT0.addSecs(600));
    EXPECT_EQ(access->state.grants[0].eventTitle, "Monday (moved)");

    const auto before = access->state;
    const int saves = access->saves;
    EXPECT_THROW(await(library.recordGrant("B", "T", "E", "x")), LocalVideoLibrary::Failure);
    EXPECT_EQ(access->state, before);
    EXPECT_EQ(access->saves, saves);
}

// Every start confirms the listed events again: a grant confirmed less than an hour before is
// kept as it is and nothing is written; an older one, another title, a confirmation dated in the
// future or two stored grants of one event are written anew, stamped now.
TEST_F(LocalVideoGrants, ConfirmingAgainWithinTheHourKeepsTheGrantAndWritesNothing) {
    const struct {
        const char* name;
        qint64 storedAgeSeconds; // negative: dated in the future
        const char* title;
        int storedCopies;
        bool written;
    } rows[] = {
        {"ten minutes later", 600, "Training", 1, false},
        {"just within the hour", 3599, "Training", 1, false},
        {"an hour later", 3600, "Training", 1, true},
        {"a day later", 90000, "Training", 1, true},
        {"another title", 600, "Training (moved)", 1, true},
        {"dated in the future", -60, "Training", 1, true},
        {"stored twice", 600, "Training", 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const LocalVideoGrant stored = grant("A", "T", "E", grantsT0.addSecs(-row.storedAgeSeconds));
        access->state = {QStringLiteral("A"), {grant("A", "T", "F", grantsT0)}};
        for (int i = 0; i < row.storedCopies; ++i)
            access->state.grants.append(stored);
        const LocalVideoAccessState before = access->state;
        const int saves = access->saves;
        await(library.recordGrant("A", "T", "E", QString::fromUtf8(row.title)));
        if (!row.written) {
            EXPECT_EQ(access->saves, saves);
            EXPECT_EQ(access->state, before);
            continue;
        }
        EXPECT_EQ(access->saves, saves + 1);
        ASSERT_EQ(access->state.grants.size(), 2);
        EXPECT_EQ(access->state.grants[0].eventID, "F");
        EXPECT_EQ(access->state.grants[1], (LocalVideoGrant{"A", "T", "E", QString::fromUtf8(row.title), grantsT0}));
    }
}

TEST_F(LocalVideoGrants, RevokingRemovesTheBoundAccountsGrantsOfTheEventAcrossTeams) {
    access->state = {std::nullopt,
                     {grant("A", "T1", "E", grantsT0), grant("A", "T2", "E", grantsT0), grant("B", "T1", "E", grantsT0),
                      grant("A", "T1", "F", grantsT0)}};
    await(library.revokeGrant("E"));
    EXPECT_EQ(access->saves, 0); // no session account: nothing written
    EXPECT_EQ(access->state.grants.size(), 4);

    access->state.sessionAccountID = QStringLiteral("A");
    await(library.revokeGrant("E"));
    ASSERT_EQ(access->state.grants.size(), 2);
    EXPECT_EQ(access->state.grants[0].id(), "B:T1:E");
    EXPECT_EQ(access->state.grants[1].id(), "A:T1:F");

    // Saved even when nothing matched.
    const int saves = access->saves;
    await(library.revokeGrant("nothing"));
    EXPECT_EQ(access->saves, saves + 1);
}

TEST_F(LocalVideoGrants, ActiveGrantsAreLatestFirstWithTiesInStoredOrder) {
    const QDateTime ten = grantsT0.addSecs(-7200), twelve = grantsT0;
    access->state = {
        QStringLiteral("A"),
        {grant("A", "T", "E10", ten), grant("A", "T", "E12a", twelve), grant("A", "T", "E12b", twelve)}};
    const auto listed = await(library.activeGrants());
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].eventID, "E12a");
    EXPECT_EQ(listed[1].eventID, "E12b");
    EXPECT_EQ(listed[2].eventID, "E10");
}

TEST_F(LocalVideoGrants, TheRequestedGrantsOwnDateAndTitlePlayNoPart) {
    access->state = {QStringLiteral("A"),
                     {grant("A", "T", "E", grantsT0.addSecs(-100000)), grant("A", "T", "E", grantsT0)}};
    // The second stored grant with the same id is fresh: allowed, although the first is stale
    // and the request carries a stale date.
    auto asked = grant("A", "T", "E", grantsT0.addSecs(-999999));
    asked.eventTitle = QStringLiteral("other");
    EXPECT_NO_THROW(await(library.hasFreshGrant(asked)));
    expectDenied(grant("A", "T", "OTHER", grantsT0));
}

TEST(LocalVideoGrantWrites, ConcurrentChangesTakeTurnsAndLoseNothing) {
    auto access = std::make_shared<YieldingAccess>();
    access->state = {QStringLiteral("A"), {}};
    LocalVideoLibrary library(QStringLiteral("/tmp"), QStringLiteral("https://x"), access, [] { return grantsT0; });
    // Both start before either has saved; without turns the second save would drop E1.
    auto first = library.recordGrant("A", "T", "E1", "one");
    auto second = library.recordGrant("A", "T", "E2", "two");
    auto third = library.revokeGrant("E1");
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    ASSERT_EQ(access->state.grants.size(), 1);
    EXPECT_EQ(access->state.grants[0].eventID, "E2");
}

// Grants asked for while the state is busy share one load and one save, and each call
// keeps its own outcome: a grant of another account is refused alone, a failed save
// fails every grant of its write.
TEST(LocalVideoGrantWrites, GrantsAskedForTogetherShareOneWriteWithTheirOwnOutcomes) {
    for (const bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails ? "the save fails" : "the save succeeds");
        auto access = std::make_shared<YieldingAccess>();
        access->state = {QStringLiteral("A"), {}};
        LocalVideoLibrary library(QStringLiteral("/tmp"), QStringLiteral("https://x"), access, [] { return grantsT0; });
        auto busy = library.revokeGrant("none"); // holds the state while the grants are asked for
        std::vector<QCoro::Task<void>> grants;
        for (const char* event : {"E1", "E2", "E3", "E4"})
            grants.push_back(library.recordGrant("A", "T", event, event));
        auto refused = library.recordGrant("B", "T", "E5", "other account");
        access->failSaves = saveFails;
        try {
            await(std::move(busy));
        } catch (const std::runtime_error&) { // its own save, refused too
        }
        for (QCoro::Task<void>& granted : grants) {
            if (saveFails)
                EXPECT_THROW(await(std::move(granted)), std::runtime_error);
            else
                EXPECT_NO_THROW(await(std::move(granted)));
        }
        try {
            await(std::move(refused));
            ADD_FAILURE() << "another account's grant was recorded";
        } catch (const LocalVideoLibrary::Failure& failure) {
            EXPECT_EQ(failure.which, LocalVideoLibrary::Failure::Case::accessDenied);
        }
        EXPECT_EQ(access->loads, 2) << "the revocation's and the grants' one";
        EXPECT_EQ(access->saves, 2);
        QStringList events;
        for (const LocalVideoGrant& kept : access->state.grants)
            events << kept.eventID;
        EXPECT_EQ(events, saveFails ? QStringList{} : (QStringList{"E1", "E2", "E3", "E4"}));
    }
}

TEST(LocalVideoAccessFailures, AnUnreadableItemFailsChecksWithItsOwnErrorAndListsNothing) {
    auto access = std::make_shared<BrokenAccess>();
    LocalVideoLibrary library(QStringLiteral("/tmp"), QStringLiteral("https://x"), access, [] { return grantsT0; });
    EXPECT_TRUE(await(library.activeGrants()).isEmpty());
    // The load's own error, not accessDenied.
    EXPECT_THROW(await(library.hasFreshGrant(grant("A", "T", "E", grantsT0))), std::runtime_error);
    EXPECT_THROW(await(library.detachSession()), std::runtime_error);
    // A failed operation gives its turn back: the next one still runs.
    EXPECT_THROW(await(library.recordGrant("A", "T", "E", "x")), std::runtime_error);
    EXPECT_TRUE(await(library.activeGrants()).isEmpty());
}

template <typename T>
QCoro::Task<void> dropValue(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}

// A library that goes while its operations wait ends each of them as cancelled, and none
// touches the library or the keychain after it: not one waiting for its turn behind a grant
// batch that waits for its holders (a coach's detail loads still out), nor one inside its
// keychain read. Under AddressSanitizer any that went on is a use after free.
TEST(LocalVideoLibraryGone, OperationsStillWaitingEndCancelledWithoutTouchingIt) {
    using Start = std::function<QCoro::Task<void>(LocalVideoLibrary&)>;
    const LocalVideoGrant held = grant("A", "T", "E1", grantsT0);
    const struct {
        const char* name;
        Start start;
    } operations[] = {
        {"the grants listed", [](LocalVideoLibrary& l) { return dropValue(l.activeGrants()); }},
        {"a grant checked", [held](LocalVideoLibrary& l) { return l.hasFreshGrant(held); }},
        {"a session bound", [](LocalVideoLibrary& l) { return l.activateSession("A", {"T"}); }},
        {"a grant recorded", [](LocalVideoLibrary& l) { return l.recordGrant("A", "T", "E2", "two"); }},
        {"a grant revoked", [](LocalVideoLibrary& l) { return l.revokeGrant("E1"); }},
        {"the session detached", [](LocalVideoLibrary& l) { return l.detachSession(); }},
        {"an account forgotten", [](LocalVideoLibrary& l) { return l.forgetAccount("A"); }},
        {"the recordings listed", [held](LocalVideoLibrary& l) { return dropValue(l.drafts(held)); }},
    };
    for (const bool behindAHeldBatch : {true, false}) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + (behindAHeldBatch ? ", behind a held batch" : ", in its read"));
            QTemporaryDir support;
            auto access = std::make_shared<YieldingAccess>();
            access->state = {QStringLiteral("A"), {held}};
            auto library = std::make_unique<LocalVideoLibrary>(support.path(), QStringLiteral("https://x"), access,
                                                               [] { return grantsT0; });
            std::shared_ptr<void> hold;
            QString batchOutcome = QStringLiteral("cancelled");
            std::optional<QCoro::Task<void>> batch;
            if (behindAHeldBatch) {
                hold = library->holdGrantWrites();
                batchOutcome.clear();
                // Its write takes the turn and waits for the hold.
                batch.emplace(outcomeOf(library->recordGrant("A", "T", "E3", "three"), &batchOutcome));
            }
            QString outcome;
            QCoro::Task<void> waiting = outcomeOf(operation.start(*library), &outcome);
            const int loads = access->loads;
            const int saves = access->saves;
            library.reset();
            hold.reset();
            EXPECT_TRUE(testsupport::spinUntil([&] { return !outcome.isEmpty() && !batchOutcome.isEmpty(); }));
            EXPECT_EQ(batchOutcome, "cancelled");
            EXPECT_EQ(outcome, "cancelled");
            EXPECT_EQ(access->loads, loads);
            EXPECT_EQ(access->saves, saves);
        }
    }
}

TEST(LocalVideoLibraryLayout, RootAndFolderNamesFollowTheOriginAndIdentifiers) {
    LocalVideoLibrary a(QStringLiteral("/base"), QStringLiteral("https://api.example.com"),
                        std::make_shared<MemoryLocalVideoAccess>(), [] { return grantsT0; });
    LocalVideoLibrary b(QStringLiteral("/base"), QStringLiteral("https://api.example.com/"),
                        std::make_shared<MemoryLocalVideoAccess>(), [] { return grantsT0; });
    EXPECT_TRUE(a.root().startsWith("/base/TrainingVideos/"));
    EXPECT_EQ(a.root().size(), QStringLiteral("/base/TrainingVideos/").size() + 64);
    EXPECT_NE(a.root(), b.root());

    const struct {
        const char* in;
        const char* out;
    } rows[] = {{"ab", "YWI="}, {">>?", "Pj4_"}, {"~~~", "fn5-"}, {"abc", "YWJj"}};
    for (const auto& row : rows)
        EXPECT_EQ(LocalVideoLibrary::folderName(QString::fromUtf8(row.in)), row.out) << row.in;
    EXPECT_EQ(a.eventFolder(grant("ab", ">>?", "~~~", grantsT0)), a.root() + "/YWI=/Pj4_/fn5-");
}

} // namespace
