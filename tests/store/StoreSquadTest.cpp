// The squad game through the store: squad home, route and event-card loads, and the
// three writes with their checks, the one-write guard, the refreshes and team switches.
#include "StoreFixture.h"

#include "store/StoreSupport.h"
#include "squad/CardDefinition.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// A fixed time and not one taken from the clock, so two cards built with the same arguments are
// equal when whole squad homes are compared.
const QDateTime kExpiry = QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);

// The type is free text, so a test can also name kinds with special rules. The default status is a
// card held in the hand; "ACTIVE" gives one already in play.
SquadHome::Card card(const QString& id, const QString& type, const QString& status = "INVENTORY") {
    return {id, type, "COMMON", status, kExpiry, std::nullopt, std::nullopt};
}

// Replies are written with the wire coding, so what the store ends up with has passed through its
// own decoding and is not an object handed over directly.
FakeReply encoded(const auto& value) {
    return FakeReply::json(200, coding::encodeJson(value, coding::wire()));
}

// Runs the task to its end and turns its outcome into a value: null when it succeeded, otherwise
// the exception it ended with. The task's result is dropped, so a test that needs it awaits the
// task itself. The task is taken by value, and one that was started earlier must be moved in.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (...) {
        // The pointer keeps the exception alive after the catch block, so several checks can look
        // at the same failure.
        return std::current_exception();
    }
    return nullptr;
}

// The fixture keeps one replaceable handler for each kind of request. signIn() registers small
// forwarders that look the handler up when a request arrives, so a test can swap an answer between
// two requests, or while one is held, without registering anything again. The usual course is
// signIn(), then holding() to set the loaded home and clear the request log, then the call under
// test.
class Squad : public TeamData {
protected:
    SquadHome home;       // what the store holds after signIn()
    SquadHome served;     // what GET teams/t1/squad answers
    // Encodes `served` as it is when the request arrives, so a later change to it shows up in the
    // next load.
    Handler squadReply = [this](const HTTPRequest&) { return encoded(served); };
    Handler routeReply = [this](const HTTPRequest&) { return encoded(route(7)); };
    // The event ID is the last but one part of the path: events/tr1/squad-cards gives "tr1".
    Handler cardsReply = [this](const HTTPRequest& r) { return encoded(eventCards(r.url.path().section('/', -2, -2))); };
    Handler packReply = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", "new"}, {"type", "ACE_SERVE"}, {"rarity", "COMMON"}}}});
    };
    // The kind is one the catalogue doesn't know and the rarity is left out, so the choice has to
    // be shown without either.
    Handler chooseReply = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", "new"}, {"type", "MEGA_BLOCK"}}}});
    };
    // Sends back the card ID from the request, so one handler serves every card the tests play.
    Handler activateReply = [](const HTTPRequest& r) {
        return FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", FakeTransport::bodyObject(r)["cardId"]}, {"status", "ACTIVE"}}}});
    };
    Handler ranksReply = [](const HTTPRequest&) { return FakeReply::json(200, emptyLeaderboard()); };

    void SetUp() override {
        TeamData::SetUp();
        // These numbers let a pack be opened as they stand: 100 tokens cover the price of 50, and
        // 2 cards are below the cap of 3. A test changes just the value it is about.
        home.tokenBalance = 100;
        home.rules.standardPackCost = 50;
        home.rules.inventoryCap = 3;
        home.week = {0, 0, false};
        home.cards = {card("c1", "ACE_SERVE"), card("c2", "LIBERO_LIFELINE")};
        SquadHome::NextTraining next;
        next.id = "tr1";
        next.title = "Training";
        next.date = now.addDays(2);
        // The lock lies a day ahead and the training two days ahead, so cards can be played unless
        // a test moves the lock.
        next.lockAt = now.addDays(1);
        next.viewerRsvp = QString("YES");
        next.cardEligible = true;
        home.nextTraining = next;
        // Copied last, when the home is complete. From then on the two are separate, and a test
        // that wants the server to answer with an edited home has to assign it again.
        served = home;
    }

    SquadRoute route(qint64 possible) const {
        SquadRoute value;
        value.week = {now, now.addDays(7)};
        value.rules = home.rules;
        value.possibleTokens = possible;
        return value;
    }
    EventSquadCards eventCards(const QString& eventID) const {
        EventSquadCards value;
        value.eventId = eventID;
        value.startsAt = now.addDays(2);
        value.lockAt = now.addDays(1);
        value.cardTraining = true;
        return value;
    }

    void signIn(const QString& role = "PLAYER") {
        // Signing in comes first, so the handlers below are in place for whatever the test does
        // next and stand in for the plainer answers of the sign-in.
        signInAs(role);
        transport->on("GET", kApi + "teams/t1/squad", [this](const HTTPRequest& r) { return squadReply(r); });
        transport->on("GET", kApi + "teams/t1/squad/rally-route", [this](const HTTPRequest& r) { return routeReply(r); });
        transport->on("GET", kApi + "teams/t1/leaderboard", [this](const HTTPRequest& r) { return ranksReply(r); });
        transport->on("GET", kApi + "events/*", [this](const HTTPRequest& r) {
            // One wildcard covers both the event's details and its squad cards, so the end of the
            // path decides which answer is given.
            return r.url.path().endsWith("/squad-cards") ? cardsReply(r) : details(r);
        });
        transport->on("POST", kApi + "teams/t1/squad/packs", [this](const HTTPRequest& r) { return packReply(r); });
        transport->on("POST", kApi + "teams/t1/squad/packs/choose", [this](const HTTPRequest& r) { return chooseReply(r); });
        transport->on("POST", kApi + "events/*", [this](const HTTPRequest& r) { return activateReply(r); });
        // The home is put in directly. The tests start with a loaded home without having to wait
        // for a squad request.
        store->setSquad(home);
    }
    // Puts `loaded` in the store and forgets the requests so far.
    void holding(const SquadHome& loaded) {
        store->setSquad(loaded);
        // Cleared after the home is set, so the counts that follow cover just the call under test.
        transport->requests.clear();
    }
    bool sentNothing() const { return transport->requests.isEmpty(); }
};

// --- Opening a pack

TEST_F(Squad, OpeningAPackChecksWhatTheLoadedHomeShows) {
    signIn();
    // The price is 50 and the cap 3. With 50 tokens the pack opens; with 49 it is refused with the
    // difference, 50 - 49 = 1, in the text. A third card fills the hand, unless it is a setter's
    // choice that is still held; once that card is in play the refusal returns. The row with an
    // open offer breaks all three rules and so fixes which text comes first.
    const struct {
        const char* name;
        std::function<void(SquadHome&)> edit;
        std::optional<QString> refusal;
    } rows[] = {
        {"balance equals the price", [](SquadHome& h) { h.tokenBalance = 50; }, std::nullopt},
        {"one token short", [](SquadHome& h) { h.tokenBalance = 49; }, QString("1 more Squad Token to your next pack.")},
        {"pending offer wins over a full hand and missing tokens",
         [](SquadHome& h) {
             h.tokenBalance = 0;
             h.cards << card("c3", "ACE_SERVE");
             h.pendingPackOffer = SquadHome::PackOffer{"o1", {}};
         },
         QString("Choose one card from your open pack first.")},
        {"full hand", [](SquadHome& h) { h.cards << card("c3", "ACE_SERVE"); },
         QString("You hold 3 cards. Use one before opening another pack.")},
        {"full hand with a setter's choice held", [](SquadHome& h) { h.cards << card("c3", "SETTERS_CHOICE"); }, std::nullopt},
        {"full hand with a setter's choice in play", [](SquadHome& h) { h.cards << card("c3", "SETTERS_CHOICE", "ACTIVE"); },
         QString("You hold 3 cards. Use one before opening another pack.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy for each row, so one row's edit does not carry over to the next.
        SquadHome edited = home;
        row.edit(edited);
        holding(edited);
        if (row.refusal) {
            const auto failure = failureOf(store->openPack());
            // The store's own refusals take the form of a server error 400 whose text is the
            // sentence itself, so a screen can show them in the same way as an answer from the
            // server.
            EXPECT_TRUE(storesupport::isServerError(failure, 400, *row.refusal));
            EXPECT_EQ(APIError::userMessage(failure), *row.refusal);
            EXPECT_TRUE(sentNothing());
            // A refusal leaves the loaded home untouched.
            EXPECT_EQ(store->squad(), edited);
        } else {
            const auto purchase = await(store->openPack());
            ASSERT_TRUE(purchase.card);
            EXPECT_EQ(purchase.card->id, "new");
            EXPECT_EQ(sent("POST", "teams/t1/squad/packs"), 1);
            EXPECT_EQ(sent("GET", "teams/t1/squad"), 1);
            EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 1);
            // The server's home still has c1 and c2. In the setter's choice row the store held 3
            // cards, and 2 remain because the answer replaced the home as a whole.
            EXPECT_EQ(store->squad()->cards.size(), 2); // reloaded, not patched
        }
        EXPECT_FALSE(store->squadWriting());
    }
}

TEST_F(Squad, WritesWithoutATeamOrASquadHomeAreDenied) {
    signIn();
    holding(home);
    // A team is active here but its home was never loaded, so there is nothing to check a write
    // against. All three writes must refuse before sending.
    store->setSquad(std::nullopt);
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->openPack()), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->choosePackCard("o1", 0)), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->activateCard("c1", std::nullopt)), APIError::Kind::accessDenied));
    EXPECT_TRUE(sentNothing());

    // No team at all: a home left from elsewhere does not let a pack through.
    await(store->signOut());
    // Put back after the sign-out, so the missing team is now the one reason left for a refusal.
    store->setSquad(home);
    // The sign-out may have sent requests of its own, which must not count here.
    transport->requests.clear();
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->openPack()), APIError::Kind::accessDenied));
    EXPECT_TRUE(sentNothing());
    EXPECT_FALSE(store->squadWriting());
}

// --- Choosing a card of a pack offer

TEST_F(Squad, ChoosingChecksTheOfferAndSendsTheIndexAsGiven) {
    // Set before signIn(), because signIn() puts the home into the store. `served` follows it so
    // that a reload brings back the same offer.
    home.pendingPackOffer = SquadHome::PackOffer{"o1", {{"ACE_SERVE", "COMMON"}, {"SETTERS_CHOICE", "RARE"}}};
    served = home;
    signIn();
    const struct {
        const char* offer;
        int index;
    } refused[] = {{"o2", 0}, {"O1", 0}, {"o1", 2}, {"o1", -1}};
    for (const auto& row : refused) {
        SCOPED_TRACE(std::string(row.offer) + " " + std::to_string(row.index));
        holding(home);
        EXPECT_TRUE(storesupport::isAPIError(failureOf(store->choosePackCard(row.offer, row.index)), APIError::Kind::accessDenied));
        EXPECT_TRUE(sentNothing());
    }
    // The same call that is valid below is refused when the home holds no offer.
    SquadHome noOffer = home;
    noOffer.pendingPackOffer.reset();
    holding(noOffer);
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->choosePackCard("o1", 0)), APIError::Kind::accessDenied));

    for (int index : {0, 1}) {
        // The offer is put back for each index, since the reload after a choice replaces the home.
        // It also clears the log, so each round expects a single request.
        holding(home);
        const CardDefinition chosen = await(store->choosePackCard("o1", index));
        const auto posts = transport->matching("POST", kApi + "teams/t1/squad/packs/choose");
        ASSERT_EQ(posts.size(), 1);
        // The index goes out counted from 0, just as the caller gave it.
        EXPECT_EQ(FakeTransport::bodyObject(posts.first()), (QJsonObject{{"offerId", "o1"}, {"choiceIndex", index}}));
        // A kind outside the catalogue still gets a card.
        EXPECT_EQ(chosen.title, "Mega Block");
        EXPECT_EQ(chosen.rarity, CardRarity::special);
        EXPECT_EQ(sent("GET", "teams/t1/squad"), 1);
        // Choosing reloads the home but not the ranks, unlike opening a pack or playing a card.
        EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 0);
    }
}

// --- Playing a card

TEST_F(Squad, PlayingACardChecksTheHandTheLockAndEligibility) {
    signIn();
    // Builds an edit for the rows about the lifeline card c2. The values are captured by copy
    // because the returned lambda runs long after this call has ended.
    const auto lifeline = [](std::optional<QString> rsvp, bool eligible) {
        return [rsvp, eligible](SquadHome& h) {
            h.nextTraining->viewerRsvp = rsvp;
            h.nextTraining->cardEligible = eligible;
        };
    };
    // The lock is exclusive: one millisecond before it a card can be played, at the very moment it
    // can't. The lifeline c2 turns the usual rule round. It needs a clear "NO" and then works even
    // though the player isn't eligible, while YES, MAYBE and no answer all refuse it. A card of
    // the type CHOOSE_TEAMMATE needs a teammate to be named.
    const struct {
        const char* name;
        std::function<void(SquadHome&)> edit;
        QString cardId;
        std::optional<QString> teammate;
        bool allowed;
    } rows[] = {
        {"a moment before the lock", [this](SquadHome& h) { h.nextTraining->lockAt = now.addMSecs(1); }, "c1", {}, true},
        {"exactly at the lock", [this](SquadHome& h) { h.nextTraining->lockAt = now; }, "c1", {}, false},
        {"after the lock", [this](SquadHome& h) { h.nextTraining->lockAt = now.addSecs(-60); }, "c1", {}, false},
        {"card not in the hand", [](SquadHome&) {}, "c9", {}, false},
        {"no next training", [](SquadHome& h) { h.nextTraining.reset(); }, "c1", {}, false},
        {"not eligible", [](SquadHome& h) { h.nextTraining->cardEligible = false; }, "c1", {}, false},
        {"lifeline on a declined training", lifeline(QString("NO"), false), "c2", {}, true},
        {"lifeline while going", lifeline(QString("YES"), true), "c2", {}, false},
        {"lifeline on a maybe", lifeline(QString("MAYBE"), true), "c2", {}, false},
        {"lifeline unanswered", lifeline(std::nullopt, true), "c2", {}, false},
        {"chemistry link without a teammate", [](SquadHome& h) { h.cards << card("c3", "CHOOSE_TEAMMATE"); }, "c3", {}, false},
        {"chemistry link with a teammate", [](SquadHome& h) { h.cards << card("c3", "CHOOSE_TEAMMATE"); }, "c3", QString("u7"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SquadHome edited = home;
        row.edit(edited);
        holding(edited);
        const auto failure = failureOf(store->activateCard(row.cardId, row.teammate));
        if (row.allowed) {
            EXPECT_FALSE(failure);
            // The caller names just the card. The event tr1 in the path comes from the loaded
            // home's next training.
            EXPECT_EQ(sent("POST", "events/tr1/squad/activate"), 1);
        } else {
            EXPECT_TRUE(storesupport::isAPIError(failure, APIError::Kind::accessDenied));
            EXPECT_TRUE(sentNothing());
        }
        EXPECT_FALSE(store->squadWriting());
    }
}

TEST_F(Squad, AnActivationNamesATeammateOnlyWhenOneIsGiven) {
    signIn();
    const struct {
        std::optional<QString> teammate;
        QJsonObject body;
    } rows[] = {
        {QString("u7"), QJsonObject{{"cardId", "c1"}, {"teammateId", "u7"}}}, // any kind may carry one
        {std::nullopt, QJsonObject{{"cardId", "c1"}}},
    };
    for (const auto& row : rows) {
        holding(home);
        await(store->activateCard("c1", row.teammate));
        const auto posts = transport->matching("POST", kApi + "events/tr1/squad/activate");
        ASSERT_EQ(posts.size(), 1);
        // The whole body is compared, so without a teammate the key must be absent; a null value
        // in its place would fail.
        EXPECT_EQ(FakeTransport::bodyObject(posts.first()), row.body);
    }
}

TEST_F(Squad, AnActivationReturnsOnlyAfterTheHomeTheRanksAndTheTrainingsCardsReloaded) {
    signIn();
    holding(home);
    // The three reloads are held, but the activation's own answer is not, so the write ends while
    // everything after it is still waiting.
    squadReply = [this](const HTTPRequest&) { return held(encoded(served)); };
    ranksReply = [](const HTTPRequest&) { return held(FakeReply::json(200, emptyLeaderboard())); };
    cardsReply = [this](const HTTPRequest& r) { return held(encoded(eventCards(r.url.path().section('/', -2, -2)))); };
    auto activation = store->activateCard("c1", QString("u7"));
    // Three held requests at once show that the reloads run side by side. One after the other, the
    // count would stop at 1.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 3; }));
    // The caller gets its result only after the reloads, so a screen that waits for it finds fresh
    // data.
    EXPECT_FALSE(activation.isReady());
    EXPECT_FALSE(store->squadWriting()); // the write itself has ended
    EXPECT_EQ(sent("GET", "teams/t1/squad"), 1);
    EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 1);
    EXPECT_EQ(sent("GET", "events/tr1/squad-cards"), 1);
    transport->release();
    await(std::move(activation));
    // The training's cards were not loaded before, so this entry can come only from the reload
    // that followed the activation.
    EXPECT_TRUE(store->eventCards().contains("tr1"));
    EXPECT_TRUE(store->leaderboard());
    EXPECT_FALSE(store->squadLoading());
    EXPECT_FALSE(store->ranksLoading());
}

// --- The one-write guard

TEST_F(Squad, OnlyOneSquadWriteRunsAtATime) {
    signIn();
    holding(home);
    // The answer to the write is held, which keeps the guard taken until the release.
    packReply = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", "n"}, {"type", "ACE_SERVE"}}}})); };
    auto opening = store->openPack();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->squadWriting());

    const QString busy = "A Squad change is already being saved.";
    const auto activation = failureOf(store->activateCard("c1", std::nullopt));
    // A second write is refused with a 409 and is not queued, and this holds for another kind of
    // write as well as for the same one.
    EXPECT_TRUE(storesupport::isServerError(activation, 409, busy));
    EXPECT_EQ(APIError::userMessage(activation), busy);
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->openPack()), 409, busy));
    // A write whose own checks fail gets its own error first.
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->activateCard("c9", std::nullopt)), APIError::Kind::accessDenied));
    EXPECT_TRUE(store->squadWriting()); // the running write is not disturbed

    transport->release();
    await(std::move(opening));
    // The guard is free again as soon as the first write has come to its end.
    EXPECT_FALSE(store->squadWriting());
    EXPECT_EQ(sentStartingWith("POST", ""), 1);
}

TEST_F(Squad, AFailedWriteFreesTheGuardAndRefreshesNothing) {
    signIn();
    holding(home);
    // The loaded home shows enough tokens, so the store's own check passes and the refusal comes
    // from the server.
    packReply = [](const HTTPRequest&) { return serverError(402, "NotEnoughTokens"); };
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->openPack()), 402, "NotEnoughTokens"));
    EXPECT_FALSE(store->squadWriting());
    EXPECT_EQ(sent("GET", "teams/t1/squad"), 0);
    EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 0);
    // The home stays as it was: nothing is deducted ahead of the server's answer.
    EXPECT_EQ(store->squad(), home);

    // This answer carries an offer and no card, the other result that opening a pack can have.
    packReply = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"offer", QJsonObject{{"id", "o"}, {"options", QJsonArray{}}}}}); };
    const auto retry = await(store->openPack()); // at once
    EXPECT_FALSE(retry.card);
    ASSERT_TRUE(retry.offer);
    EXPECT_EQ(retry.offer->id, "o");

    // The successful retry reloaded the home and the ranks. The log has to be cleared before zero
    // reloads can be expected again.
    holding(home);
    // The card has no type, which makes the answer undecodable even though the status is 200.
    packReply = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", "n"}}}}); };
    EXPECT_TRUE(failureOf(store->openPack())); // an answer that does not decode fails the write
    EXPECT_FALSE(store->squadWriting());
    EXPECT_EQ(sent("GET", "teams/t1/squad"), 0);

    // This case comes last because it ends the session: an expired session met by a write signs
    // the store out and still frees the guard.
    activateReply = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->activateCard("c1", std::nullopt)), APIError::Kind::sessionExpired));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->squadWriting());
}

TEST_F(Squad, ATeamSwitchDuringAWriteCancelsItAndLeavesTheNewTeamsGuardAlone) {
    signIn();
    holding(home);
    packReply = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"card", QJsonObject{{"id", "n"}, {"type", "ACE_SERVE"}}}})); };
    auto opening = store->openPack();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The switch happens while the pack request is still out, and it clears the old team's home
    // and guard at once.
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_FALSE(store->squadWriting());
    EXPECT_FALSE(store->squad());
    // Set by hand to stand for a write of the new team. The old write must not free the guard when
    // it ends, or two writes of t2 could run side by side.
    store->setSquadWriting(true); // a write of t2
    transport->release();
    // The server did answer with a card, but the caller is told that the write was cancelled,
    // since the result belongs to a team that is no longer shown.
    EXPECT_TRUE(storesupport::isCancelled(failureOf(std::move(opening))));
    EXPECT_TRUE(store->squadWriting());
    // The reloads that follow a successful write are left out as well.
    EXPECT_EQ(sent("GET", "teams/t1/squad"), 0);
    EXPECT_EQ(sent("GET", "teams/t1/leaderboard"), 0);
    EXPECT_FALSE(store->squad());
}

// --- Loads

TEST_F(Squad, SquadHomeRefreshesCoalesceAndFailuresKeepTheLastHome) {
    signIn();
    holding(home);
    // A balance other than the loaded 100, so the 7 can come only from a refresh.
    served.tokenBalance = 7;
    squadReply = [this](const HTTPRequest&) { return held(encoded(served)); };
    auto a = store->refreshSquad();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->squadLoading());
    // Both calls arrive while the first request is out. They share one more request after it,
    // because the answer on its way may be older than the change they want to see.
    auto b = store->refreshSquad();
    auto c = store->refreshSquad();
    // Swapped while the first request is held, so the follow-up is answered at once. With the held
    // reply still in place it would wait for a release that never comes.
    squadReply = [this](const HTTPRequest&) { return encoded(served); };
    transport->release();
    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    // Three calls make 2 requests: the first one, and one for the two that came later.
    EXPECT_EQ(sent("GET", "teams/t1/squad"), 2);
    EXPECT_EQ(store->squad()->tokenBalance, 7);
    EXPECT_FALSE(store->squadLoading());

    // A cancelled load is not shown as a failure. The undecodable answer carries a balance of 1
    // and lacks the rest, so the 7 checked below shows that nothing of it was taken over.
    const struct {
        const char* name;
        FakeReply reply;
        std::optional<QString> error;
    } rows[] = {
        {"offline", offline(), QStringLiteral("Try again when you\u2019re connected.")},
        {"cancelled", FakeReply::failure(std::make_exception_ptr(URLError(URLError::cancelled, "cancelled"))), std::nullopt},
        {"undecodable", FakeReply::json(200, QJsonObject{{"tokenBalance", 1}}), QStringLiteral("Please try again.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An old text is put in before each load. In the cancelled row it must be gone, which
        // shows that a refresh clears the last error even when it has none of its own.
        store->setSquadError(QString("an earlier failure"));
        const FakeReply reply = row.reply;
        squadReply = [reply](const HTTPRequest&) { return reply; };
        await(store->refreshSquad());
        EXPECT_EQ(store->squadError(), row.error);
        EXPECT_EQ(store->squad()->tokenBalance, 7);
        EXPECT_FALSE(store->squadLoading());
    }
}

TEST_F(Squad, ASquadHomeFailureAfterATeamSwitchLeavesTheNewTeamAlone) {
    signIn();
    // The old team's request will fail, but not until it is released after the switch.
    squadReply = [](const HTTPRequest&) { return held(offline()); };
    auto late = store->refreshSquad();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    store->setSquad(home); // as loads of t2 would
    // This flag stands for a load of t2. A late end of the old load must neither clear it nor put
    // its own error on the new team's screen.
    store->setSquadLoading(true);
    transport->release();
    await(std::move(late));
    EXPECT_EQ(store->squad(), home);
    EXPECT_TRUE(store->squadLoading());
    EXPECT_FALSE(store->squadError());
}

// No sign-in takes place, so there is no active team. Each load must end quietly, without a
// request, an exception or a loading flag left on.
TEST_F(Squad, WithoutATeamTheLoadsSendNothing) {
    await(store->refreshSquad());
    await(store->loadSquad());
    await(store->loadSquadRoute());
    await(store->loadEventCards("tr1"));
    await(store->refreshRanks());
    EXPECT_TRUE(sentNothing());
    EXPECT_FALSE(store->squadLoading());
    EXPECT_FALSE(store->squadRouteLoading());
}

TEST_F(Squad, RouteLoadsAreNotCoalescedAndAFailureKeepsTheLastRoute) {
    signIn();
    holding(home);
    routeReply = [this](const HTTPRequest&) { return held(encoded(route(7))); };
    auto a = store->loadSquadRoute();
    auto b = store->loadSquadRoute();
    // Two held requests show that each call sends its own, unlike the refreshes of the squad home.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 2; }));
    EXPECT_TRUE(store->squadRouteLoading());
    transport->release();
    await(std::move(a));
    await(std::move(b));
    ASSERT_TRUE(store->squadRoute());
    EXPECT_EQ(store->squadRoute()->possibleTokens, 7);
    // Checked after both loads have ended, when neither may leave the flag on.
    EXPECT_FALSE(store->squadRouteLoading());

    routeReply = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    await(store->loadSquadRoute());
    // A server error without a text of its own gets the general sentence, while the last route
    // stays to be shown beside it.
    EXPECT_EQ(store->squadRouteError(), "That didn\u2019t work. Refresh and try again.");
    EXPECT_EQ(store->squadRoute()->possibleTokens, 7);
    EXPECT_FALSE(store->squadRouteLoading());

    await(store->selectTeam(teamNamed("t2")));
    // The switch clears the route as well as its error, so t2 doesn't start with what is left of
    // t1.
    EXPECT_FALSE(store->squadRoute());
    EXPECT_FALSE(store->squadRouteError());
}

TEST_F(Squad, EventCardsKeepTheirEntryOnANullReplyAndIgnoreFailures) {
    signIn();
    await(store->loadEventCards("tr1"));
    ASSERT_TRUE(store->eventCards().contains("tr1"));
    EXPECT_EQ(store->eventCards().value("tr1").eventId, "tr1");
    await(store->loadEventCards("tr2"));
    // The entries are kept by event ID, so loading tr2 adds to the cards of tr1 and doesn't
    // replace them.
    EXPECT_EQ(store->eventCards().size(), 2);

    const auto before = store->eventCards();
    // The first reply is a success whose body is a bare null: there are no cards to store, and the
    // entry already there stays. The others are failures of three kinds, and the last would end
    // the session in other requests.
    const FakeReply replies[] = {FakeReply::text(200, "null"), serverError(500, "Boom"), offline(),
                                 FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired()))};
    for (const FakeReply& reply : replies) {
        cardsReply = [reply](const HTTPRequest&) { return reply; };
        await(store->loadEventCards("tr1"));
        // The whole map is compared, so tr2 must be untouched too.
        EXPECT_EQ(store->eventCards(), before);
    }
    // Event cards are an extra: not even an expired session acts on them.
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);

    await(store->selectTeam(teamNamed("t2")));
    EXPECT_TRUE(store->eventCards().isEmpty());
}

TEST_F(Squad, LateEventCardsOfTheOldTeamAreDropped) {
    signIn();
    cardsReply = [this](const HTTPRequest& r) { return held(encoded(eventCards(r.url.path().section('/', -2, -2)))); };
    auto late = store->loadEventCards("tr1");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The entries are cleared by the switch while the answer for tr1 is still out.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    await(std::move(late));
    // Had the late answer been stored, an event of t1 would appear among the cards of t2.
    EXPECT_TRUE(store->eventCards().isEmpty());
}

} // namespace
