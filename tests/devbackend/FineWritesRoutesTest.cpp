// The coach's fine writes through the store against the development backend: issuing a
// flat and a unit item, editing, paying, reopening, waiving and deleting, each seen on the
// reloaded board; and what the backend refuses.
#include "DevBackendFixture.h"

#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <gtest/gtest.h>

using devbackend::DemoTeam;
using devbackend::DemoWorld;
using testsupport::await;

namespace {

// Drives the store as a signed-in coach against a development backend whose world the tests can
// also read directly. Each test starts the backend, signs in, loads the board or catalogue, then
// awaits one write at a time and looks at what the store holds afterwards. The board lookups
// dereference the loaded board, so loadFineBoard has to come first. Refusals are provoked with
// outdated local copies and caught as exceptions.
const QDateTime kFinesNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class FineWritesRoutes : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    FineWritesRoutes() : DevBackendSession(kFinesNow) {}

    // Reads the backend's world rather than the store and takes the first active member who is not
    // a coach. An unknown team, or one without such a member, gives an empty string.
    QString playerOf(const QString& teamId) const {
        for (const DemoTeam& team : backend->world().teams)
            if (team.id == teamId)
                for (const TeamMember& member : team.members)
                    if (member.role != u"COACH" && member.status == u"ACTIVE")
                        return member.userId;
        return {};
    }
    // Searches a copy of the current board, so the result does not follow later writes; the tests
    // call this again after each one. A deleted fine gives nullopt, which the delete check relies
    // on.
    std::optional<FineBoard::Fine> fine(const QString& id) const {
        const FineBoard board = *store->fineBoard();
        for (const FineBoard::Fine& f : board.fines)
            if (f.id == id)
                return f;
        return std::nullopt;
    }
    // Finds a fine whose id the test cannot know yet. With equal issue times the one later in the
    // list wins, because the comparison is >=.
    std::optional<FineBoard::Fine> newest(const QString& title) const {
        std::optional<FineBoard::Fine> found;
        const FineBoard board = *store->fineBoard();
        for (const FineBoard::Fine& f : board.fines)
            if (f.title == title && (!found || f.issuedAt >= found->issuedAt))
                found = f;
        return found;
    }
    // Fills in just the id, unit and active flag. The title and price stay at their defaults, so
    // the "Missed serves" and 150 cents seen on the board come from the backend's own catalogue
    // entry.
    static FineCatalogItem item(const QString& teamId, const QString& key, std::optional<QString> unit) {
        FineCatalogItem i;
        i.id = teamId + "-catalog-" + key;
        i.unitLabel = std::move(unit);
        i.isActive = true;
        return i;
    }
};

TEST_F(FineWritesRoutes, ACoachIssuesChangesAndSettlesFinesOnTheBoard) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    const QString team = store->activeTeam()->id;
    const QString player = playerOf(team);
    await(store->loadFineBoard());
    const qsizetype before = store->fineBoard()->fines.size();

    await(store->issueFine(item(team, "late", std::nullopt), {player}, std::nullopt, std::nullopt, "  Ten minutes "));
    // Three serves come to 150 cents, so one costs 50; the later edit to four must give 200.
    await(store->issueFine(item(team, "serves", QString("serve")), {player}, 3, std::nullopt, ""));
    ASSERT_EQ(store->fineBoard()->fines.size(), before + 2) << "the board was reloaded before returning";
    const FineBoard::Fine serves = *newest("Missed serves");
    EXPECT_EQ(serves.quantity, 3);
    EXPECT_EQ(serves.amountCents, 150);
    EXPECT_EQ(newest("Late to training")->reason, QString("Ten minutes"));

    await(store->editFine(serves, 4, "Four"));
    EXPECT_EQ(fine(serves.id)->amountCents, 200);
    // A fresh copy goes into each write because the previous one changed the fine's status.
    await(store->markFinePaid(*fine(serves.id)));
    EXPECT_EQ(fine(serves.id)->status, FineBoard::Fine::Status::paid);
    await(store->reopenFine(*fine(serves.id)));
    EXPECT_EQ(fine(serves.id)->status, FineBoard::Fine::Status::open);
    await(store->waiveFine(*fine(serves.id), " Injured "));
    EXPECT_EQ(fine(serves.id)->waiveReason, QString("Injured"));
    await(store->reopenFine(*fine(serves.id)));
    await(store->deleteFine(*fine(serves.id)));
    EXPECT_FALSE(fine(serves.id));

    // What the board no longer allows, the backend refuses too (a stale board).
    FineBoard::Fine stale = *newest("Late to training");
    // Only the backend's fine and the store's board move on to paid; the local copy keeps its old
    // status.
    await(store->markFinePaid(stale));
    std::exception_ptr failure;
    try {
        await(store->waiveFine(stale, "")); // still OPEN on the stale copy
    } catch (...) {
        // Kept as an exception_ptr because userMessage takes one; it stays null if nothing was
        // thrown, and the assertion below then fails.
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(APIError::userMessage(failure), "This fine isn’t open anymore. Refresh to see it.");
    // A refused write must not leave its entry behind among the writes in progress.
    EXPECT_TRUE(store->fineWrites().isEmpty());
}

TEST_F(FineWritesRoutes, ACoachKeepsTheCatalogueAndAnArchivedItemIssuesNothing) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadFineCatalog());
    ASSERT_TRUE(store->fineCatalogLoaded());
    const qsizetype before = store->fineCatalog().size();
    // No existing item means a new one is created. The padded title and unit must come back
    // trimmed; the last two arguments are the unit and the payment period in days.
    const FineCatalogItem added =
        await(store->saveFineCatalogItem(std::nullopt, " Missed the warm-up ", "", 250, QString(" lap "), 7));
    ASSERT_EQ(store->fineCatalog().size(), before + 1) << "the catalogue was reloaded";
    EXPECT_EQ(added.title, "Missed the warm-up");
    EXPECT_EQ(added.unitLabel, QString("lap"));
    const FineCatalogItem changed = await(store->saveFineCatalogItem(added, "Missed the warm-up", "", 300, std::nullopt, std::nullopt));
    EXPECT_FALSE(changed.unitLabel) << "null clears the unit";
    EXPECT_FALSE(changed.paymentPeriodDays);
    await(store->archiveFineCatalogItem(changed));
    // Both conditions must hold for the same item, so one that had vanished from the catalogue
    // would fail here as well.
    bool archived = false;
    for (const FineCatalogItem& item : store->fineCatalog())
        archived |= item.id == changed.id && !item.isActive;
    EXPECT_TRUE(archived) << "a coach still sees the archived item";

    // The backend refuses a price of nothing and issuing from the archived item.
    std::exception_ptr failure;
    try {
        await(store->saveFineCatalogItem(std::nullopt, "Free", "", 0, std::nullopt, std::nullopt));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    // This copy claims to be active while the backend's item is archived, like a screen that was
    // not reloaded.
    FineCatalogItem stale = changed;
    stale.isActive = true;
    // Without this reset, the exception from the free item would satisfy the last assertion even
    // if issuing succeeded.
    failure = nullptr;
    try {
        await(store->issueFine(stale, {playerOf(store->activeTeam()->id)}, std::nullopt, std::nullopt, ""));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
}

} // namespace
