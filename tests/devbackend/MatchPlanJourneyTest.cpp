// A match plan's whole life on the development backend through the application's store:
// a coach starts it, writes a section, keeps opponent cards, numbers and shares it; a
// player reads it, also with the backend gone; the coach withdraws and deletes it.
#include "DevBackendFixture.h"

#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

const QDateTime kJourneyNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class MatchPlanJourney : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    MatchPlanJourney() : DevBackendSession(kJourneyNow) {}
    // Outlives a single backend: the second start() in the first test opens the same folder and so
    // finds the plan that was written before the reset.
    QTemporaryDir data;

    // Makes a backend with a fixed clock and a folder for its data. A second call replaces the
    // backend but keeps the folder, which acts as a restart of the server.
    void start() {
        devbackend::DevBackend::Options options;
        options.today = kJourneyNow.date();
        options.zone = QTimeZone::utc();
        options.print = [this](const QString& line) { printed.lines << line; };
        options.now = [] { return kJourneyNow; };
        options.dataFolder = data.path();
        backend = std::make_unique<devbackend::DevBackend>(options);
    }
    // Finds a player in the first team's roster: the first active member who is no coach and has
    // an email address. It reads the running backend, so it must be called before a reset, and it
    // gives an empty string if nobody fits.
    QString playerEmail() const {
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.role != u"COACH" && member.status == u"ACTIVE" && world.person(member.userId) &&
                world.person(member.userId)->email)
                return *world.person(member.userId)->email;
        return {};
    }
    // value() falls back to an empty entry, so nothing comes back both for a match that was not
    // loaded and for one that was loaded and has no plan.
    std::optional<MatchPlan> plan(const QString& eventID) const { return store->matchPlans().value(eventID).plan; }
    // Keeps the cards' order, so comparing the list checks the order as well as which cards exist.
    // The plan must be there: it is read without a check.
    QStringList cardIDs(const QString& eventID) const {
        QStringList ids;
        const auto kept = plan(eventID);
        for (const auto& card : kept->cards)
            ids << card.id;
        return ids;
    }
};

MatchPlan::AttackDirection arrow(double x, MatchPlan::AttackDirection::Emphasis emphasis) {
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), {x, 0.1}, {0.5, 0.9}, emphasis};
}

TEST_F(MatchPlanJourney, StartWriteShareReadOfflineWithdrawDelete) {
    start();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    QString eventID;
    // Counts only this team's upcoming games, because the increment comes last in the && chain.
    // The count equals 2 once, so later games do not overwrite the id.
    int upcoming = 0;
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date > kJourneyNow &&
            ++upcoming == 2)
            eventID = event.id; // the first upcoming match already has its plan
    ASSERT_FALSE(eventID.isEmpty());

    // 1. The coach starts a plan.
    await(store->loadMatchPlan(eventID));
    ASSERT_FALSE(plan(eventID));
    await(store->startMatchPlan(eventID, MatchPlan::OpponentChoice::newOpponent("Harbour Owls", std::nullopt), "",
                                true));
    ASSERT_TRUE(plan(eventID));

    // 2. Writes the serve targets.
    const auto editor = await(store->saveMatchPlanSection(eventID, MatchPlan::SectionKey::serveTargets,
                                                          "Serve targets: zone 1", std::nullopt));
    // An empty result means that nobody else's save was replaced. The next test gets a name from
    // the same call.
    EXPECT_FALSE(editor);
    EXPECT_EQ(plan(eventID)->section(MatchPlan::SectionKey::serveTargets)->text, "Serve targets: zone 1");

    // 3. A card with two players and two arrows, edited, duplicated, moved and one deleted.
    MatchPlan::CardInput input;
    // The second player has no name, only a number and a position, and the summary below leaves
    // the name out without a gap.
    input.players = *MatchPlan::PlayerInput::parse("#15 Berg OH, #3 MB");
    input.attackDirections = {arrow(0.2, MatchPlan::AttackDirection::Emphasis::main),
                              arrow(0.8, MatchPlan::AttackDirection::Emphasis::secondary)};
    // The store gets a function that makes the task, not a task already under way, so the request
    // begins inside writeMatchPlanCard. The lambda holds references, so eventID and input must
    // live until the await is done.
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> create = [&] {
        return store->createMatchPlanCard(eventID, input);
    };
    const MatchPlan::Card card = await(store->writeMatchPlanCard(eventID, create));
    EXPECT_EQ(card.playerSummary(), QStringLiteral("#15 Berg OH \u00b7 #3 MB"));
    EXPECT_EQ(card.attackDirections.size(), 2);

    // The spaces around the label are deliberate: the saved card must come back with "Outside
    // hitters".
    input.label = "  Outside hitters ";
    // Sends the revision from the card's creation. Nobody has saved the card since, so no other
    // editor is named.
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> save = [&] {
        return store->saveMatchPlanCard(eventID, card.id, input, card.revision);
    };
    EXPECT_FALSE(await(store->writeMatchPlanCardRevision(eventID, save)));
    EXPECT_EQ(plan(eventID)->card(card.id)->label, QStringLiteral("Outside hitters"));

    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> duplicate = [&] {
        return store->duplicateMatchPlanCard(eventID, card.id);
    };
    const MatchPlan::Card copy = await(store->writeMatchPlanCard(eventID, duplicate));
    EXPECT_EQ(cardIDs(eventID), (QStringList{card.id, copy.id}));
    // An offset of -1 moves the copy one place forward: [card, copy] becomes [copy, card].
    await(store->moveMatchPlanCard(eventID, copy.id, -1));
    EXPECT_EQ(cardIDs(eventID), (QStringList{copy.id, card.id}));
    const std::function<QCoro::Task<AppStore::MatchPlanChange>()> remove = [&] {
        return store->deleteMatchPlanCard(eventID, copy.id);
    };
    await(store->writeMatchPlanCards(eventID, remove));
    EXPECT_EQ(cardIDs(eventID), (QStringList{card.id}));

    // 4. Numbers and shares it.
    await(store->saveMatchNumber(eventID, " 104 "));
    await(store->shareMatchPlan(eventID));
    // The number was sent as " 104 " and must be stored without the spaces.
    EXPECT_EQ(plan(eventID)->matchNumber, QStringLiteral("104"));
    EXPECT_TRUE(plan(eventID)->sharedAt);

    // 5. A player reads it, then again with the backend gone.
    signIn(playerEmail());
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadMatchPlan(eventID));
    ASSERT_TRUE(plan(eventID));
    EXPECT_FALSE(store->matchPlans().value(eventID).canManage);
    EXPECT_EQ(cardIDs(eventID), (QStringList{card.id}));
    // Both steps are needed: without the backend there is no answer, and with the store's plans
    // emptied nothing is left in memory. The plan can then come only from what the player's
    // earlier load kept, so that load has to come first.
    backend.reset();
    store->setMatchPlans({});
    await(store->loadMatchPlan(eventID));
    ASSERT_TRUE(plan(eventID)) << store->matchPlanErrors().value(eventID).toStdString();
    EXPECT_TRUE(store->offlineMatchPlans().contains(eventID));
    EXPECT_EQ(plan(eventID)->section(MatchPlan::SectionKey::serveTargets)->text, "Serve targets: zone 1");

    // 6. The coach withdraws and deletes it.
    start();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadMatchPlan(eventID));
    await(store->unshareMatchPlan(eventID));
    // Withdrawing takes away only the sharing; the plan itself must still be there to be read
    // here.
    EXPECT_FALSE(plan(eventID)->sharedAt);
    await(store->deleteMatchPlan(eventID));
    EXPECT_FALSE(plan(eventID));
    // The check before this sees the store's state after the deletion. Loading again asks the
    // backend, which must agree.
    await(store->loadMatchPlan(eventID));
    EXPECT_FALSE(plan(eventID)) << "the server has no plan any more";
}

TEST_F(MatchPlanJourney, TheAssistantsSaveInBetweenIsNamedAndRefusalsComeBack) {
    start();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QString eventID;
    // The isEmpty() test keeps the first upcoming game, the one whose plan comes with the demo
    // data.
    for (const Event& event : backend->world().events)
        if (eventID.isEmpty() && event.teamId == store->activeTeam()->id && event.type == u"GAME" &&
            event.date > kJourneyNow)
            eventID = event.id;
    await(store->loadMatchPlan(eventID));
    ASSERT_TRUE(plan(eventID));
    const auto editor =
        await(store->saveMatchPlanSection(eventID, MatchPlan::SectionKey::serveTargets, "Short", std::nullopt));
    // The section already holds a save by another person, and the store names that person. The
    // same call repeated just below names nobody, as the last save is then the coach's own.
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->name, "Jonas Weber");
    EXPECT_FALSE(await(store->saveMatchPlanSection(eventID, MatchPlan::SectionKey::serveTargets, "Long",
                                                   std::nullopt)));

    // plan() returns a temporary, so the card is copied out before the statement ends.
    const MatchPlan::Card first = plan(eventID)->cards.first();
    const auto input = MatchPlan::CardInput::fromCard(first);
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> save = [&] {
        return store->saveMatchPlanCard(eventID, first.id, input, first.revision);
    };
    // The content is unchanged and the revision is the card's current one, and still the earlier
    // editor is named.
    EXPECT_EQ(await(store->writeMatchPlanCardRevision(eventID, save))->name, "Jonas Weber");

    MatchPlan::CardInput tooMany = input;
    // The rest of the input comes from a card that was just accepted, so only the players can
    // cause the refusal. They are cleared first so that i from 0 to 20 gives exactly 21.
    tooMany.players.clear();
    for (int i = 0; i < 21; ++i)
        tooMany.players.append({i, std::nullopt, std::nullopt});
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> create = [&] {
        return store->createMatchPlanCard(eventID, tooMany);
    };
    try {
        await(store->writeMatchPlanCard(eventID, create));
        // Reached only if the backend takes the card. An exception other than APIError is not
        // caught here and fails the test by itself.
        ADD_FAILURE() << "21 players were taken";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "InvalidMatchPlan");
    }

    const auto evidence = await(store->loadScoutEvidence(eventID));
    EXPECT_EQ(evidence.opponent.id, plan(eventID)->opponent.id);
    // A player listed in the evidence must have at least one attack to show. An empty list of
    // players passes too.
    for (const auto& player : evidence.players)
        EXPECT_FALSE(player.attacksByEndZone().empty());
}

} // namespace
