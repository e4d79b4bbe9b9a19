// Pending match ratings and the rating gate, a match's ratings view, the own rating
// and a coach's exclusions, with their guard sets and team switches.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

QJsonObject match(const QString& id, const QString& teamId) {
    return QJsonObject{{"id", id}, {"title", "U18 vs. " + id}, {"date", "2026-02-28T18:00:00Z"}, {"teamId", teamId}};
}

// blocking is the server's word on whether this open rating holds up the user. The team id matters
// as well, because the store sorts out entries of other teams.
QJsonObject pendingEntry(const QString& id, const QString& teamId, bool blocking) {
    return QJsonObject{{"event", match(id, teamId)}, {"blocking", blocking}};
}

// Empty notes are left out of the answer, so a rating without notes has no such key.
QJsonObject ratingJson(int overall, const QString& notes = {}) {
    QJsonObject object{{"overall", overall}, {"updatedAt", "2026-03-01T09:00:00Z"}};
    if (!notes.isEmpty())
        object.insert("notes", notes);
    return object;
}

// Without own the viewer has no rating key, which stands for "not rated yet". teamId is a
// parameter because the store keeps a view only if it belongs to the active team.
QJsonObject ratingsView(const QString& id, const QString& teamId, std::optional<QJsonObject> own = std::nullopt) {
    QJsonObject viewer{{"canRate", true}, {"required", true}, {"disciplines", QJsonArray{"serving"}}};
    if (own)
        viewer.insert("rating", *own);
    return QJsonObject{{"event", QJsonObject{{"id", id}, {"title", "Match " + id}, {"date", "2026-02-28T18:00:00Z"}, {"teamId", teamId}}},
                       {"open", true},
                       {"viewer", viewer},
                       {"coachRatings", QJsonArray{}}};
}

// The routes call these member handlers when a request arrives, so a test can assign another one
// at any time. view and exclusion take the event id from the path, and saved sends back what it
// was given.
class Ratings : public TeamData {
protected:
    Handler pending = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{}}});
    };
    Handler view = [](const HTTPRequest& r) {
        // Counted from the end of the path: in events/m1/match-rating the last part is
        // "match-rating" and the one before it is the id, m1.
        return FakeReply::json(200, ratingsView(r.url.path().section('/', -2, -2), "t1"));
    };
    Handler saved = [](const HTTPRequest& r) {
        const QJsonObject sent = FakeTransport::bodyObject(r);
        // Only overall and notes come back. The other disciplines are not part of this answer.
        return FakeReply::json(200, QJsonObject{{"rating", ratingJson(sent["overall"].toInt(), sent["notes"].toString())}});
    };
    Handler exclusion = [](const HTTPRequest& r) {
        // The path is longer here: in events/m1/match-rating/exclusions/u2 the id m1 is the fourth
        // part from the end.
        return FakeReply::json(200, ratingsView(r.url.path().section('/', -4, -4), "t1"));
    };

    // Signs in on t1, then answers from the handlers above (later routes win over the
    // team fixture's quiet ones).
    void signIn(const QString& role) {
        signInAs(role);
        transport->on("GET", kApi + "teams/t1/match-ratings/pending", [this](const HTTPRequest& r) { return pending(r); });
        // One wildcard takes the GET requests for events, so the ending of the path decides
        // between the ratings view and the details from the base fixture.
        transport->on("GET", kApi + "events/*", [this](const HTTPRequest& r) {
            return r.url.path().endsWith("/match-rating") ? view(r) : details(r);
        });
        // Both kinds of write are PUT requests below the same event. "/exclusions/" in the path
        // marks a coach's exclusion, anything else is the user's own rating.
        transport->on("PUT", kApi + "events/*", [this](const HTTPRequest& r) {
            return r.url.path().contains("/exclusions/") ? exclusion(r) : saved(r);
        });
        transport->on("DELETE", kApi + "events/*", [this](const HTTPRequest& r) { return exclusion(r); });
    }
    // Signs in with the pending list already loaded. Set the pending handler before calling this,
    // as the load happens here.
    void signInWithPending(const QString& role) {
        signIn(role);
        await(store->loadPendingMatchRatings());
        // Empties the log so that later counts leave out the sign-in and this first load.
        transport->requests.clear();
    }

    // Keeps the store's order, which the tests rely on to check both filtering and sequence.
    QStringList pendingIDs() const {
        QStringList ids;
        for (const PendingMatchRating& rating : store->pendingMatchRatings())
            ids << rating.event.id;
        return ids;
    }

    // Gives back what the save threw, or a null pointer if it went through. It begins the save
    // itself, so it doesn't suit a save that is already running.
    std::exception_ptr saveFailure(QString eventID, MatchRating rating) {
        try {
            await(store->saveMatchRating(std::move(eventID), std::move(rating)));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // The same for an exclusion: a null pointer means the change was accepted or quietly skipped.
    std::exception_ptr exclusionFailure(QString eventID, QString userID, bool excluded) {
        try {
            await(store->setMatchRatingExclusion(std::move(eventID), std::move(userID), excluded));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

// An event for asking the gate. The team is optional because an event without one has to be let
// through.
Event training(std::optional<QString> teamId, const QString& type = "TRAINING") {
    Event event;
    event.id = "e1";
    event.type = type;
    event.teamId = std::move(teamId);
    return event;
}

// --- Pending ratings and the gate

TEST_F(Ratings, PendingRatingsKeepTheTeamsOwnInOrderAndTheFirstBlockingOneGates) {
    // The t2 entry x blocks and stands before b, so if the store looked for the first blocking
    // entry before sorting out other teams, x would win.
    pending = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("a", "t1", false), pendingEntry("x", "t2", true),
                                                                       pendingEntry("b", "t1", true), pendingEntry("c", "t1", true)}},
                                                {"latest", match("x", "t2")}});
    };
    signInWithPending("PLAYER");
    EXPECT_EQ(pendingIDs(), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(store->latestMatch()); // another team's latest match
    EXPECT_TRUE(store->pendingMatchRatingsLoaded());
    ASSERT_TRUE(store->blockingPendingMatchRating());
    // Both b and c are blocking, and the first in the server's order is taken. The entry a comes
    // earlier but doesn't block.
    EXPECT_EQ(store->blockingPendingMatchRating()->event.id, "b");

    // The gate holds only when the type is exactly "TRAINING" and the event's team is the active
    // one. Each of the other rows breaks one of the two conditions.
    const struct {
        const char* name;
        Event event;
        std::optional<QString> gate;
    } rows[] = {
        {"training of the team", training(QString("t1")), QString("b")},
        {"match of the team", training(QString("t1"), "GAME"), std::nullopt},
        {"training without a team", training(std::nullopt), std::nullopt},
        {"training of another team", training(QString("t2")), std::nullopt},
        {"lower-case type", training(QString("t1"), "training"), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto gate = store->blockingMatchRating(row.event);
        // Compares ids only, with an empty optional standing for "not held up".
        EXPECT_EQ(gate ? std::optional(gate->event.id) : std::nullopt, row.gate);
    }

    // Now the only entry doesn't block and the latest match is the team's own, so latestMatch is
    // filled and the gate opens, even for the training it held up before.
    pending = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("a", "t1", false)}}, {"latest", match("a", "t1")}});
    };
    await(store->loadPendingMatchRatings());
    ASSERT_TRUE(store->latestMatch());
    EXPECT_EQ(store->latestMatch()->id, "a");
    EXPECT_FALSE(store->blockingPendingMatchRating());
    EXPECT_FALSE(store->blockingMatchRating(training(QString("t1"))));
}

TEST_F(Ratings, AFailedPendingLoadKeepsTheListAndShowsNothing) {
    pending = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("a", "t1", true)}}}); };
    signInWithPending("PLAYER");
    // The load swallows this failure: the await below returns without throwing, and the list, the
    // loaded flag and the phase stay as they were.
    pending = [](const HTTPRequest&) { return offline(); };
    await(store->loadPendingMatchRatings());
    EXPECT_EQ(pendingIDs(), QStringList{"a"});
    EXPECT_TRUE(store->pendingMatchRatingsLoaded());
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);

    // An expired session is the exception among the failures here. The call still doesn't throw,
    // but the store signs out and the loaded flag is reset.
    pending = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    await(store->loadPendingMatchRatings());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->pendingMatchRatingsLoaded());
}

TEST_F(Ratings, WithoutAnActiveTeamNothingIsAskedOrChanged) {
    // Nobody has signed in at this point, so there is no team to ask for. The loaded flag stays
    // off, because nothing was learned about pending ratings.
    await(store->loadPendingMatchRatings());
    EXPECT_FALSE(store->pendingMatchRatingsLoaded());
    EXPECT_TRUE(transport->requests.isEmpty());
}

// --- A match's ratings

TEST_F(Ratings, AMatchsRatingsAreStoredOnlyForTheActiveTeam) {
    signIn("PLAYER");
    await(store->loadMatchRatings("m1"));
    EXPECT_EQ(sent("GET", "events/m1/match-rating"), 1);
    ASSERT_TRUE(store->matchRatings().contains("m1"));
    EXPECT_EQ(store->matchRatings().value("m1").event.teamId, "t1");
    EXPECT_TRUE(store->loadingMatchRatings().isEmpty());

    // The event asked for turns out to belong to t2. Its ratings are dropped and no error text is
    // left, as nothing went wrong with the request.
    view = [](const HTTPRequest&) { return FakeReply::json(200, ratingsView("m2", "t2")); };
    await(store->loadMatchRatings("m2"));
    EXPECT_FALSE(store->matchRatings().contains("m2"));
    EXPECT_FALSE(store->matchRatingErrors().contains("m2"));
}

TEST_F(Ratings, AFailedLoadLeavesItsTextButACancellationLeavesNone) {
    signIn("PLAYER");
    // An empty text means that no entry may remain for m1, not that the entry is empty.
    const struct {
        const char* name;
        FakeReply reply;
        std::optional<QString> text;
    } rows[] = {
        {"offline", offline(), QStringLiteral("Try again when you\u2019re connected.")},
        {"excluded", serverError(409, "ExcludedFromMatchRating"), QStringLiteral("Your coach marked that you didn\u2019t play this match.")},
        {"cancelled", FakeReply::failure(std::make_exception_ptr(URLError(URLError::cancelled, "cancelled"))), std::nullopt},
        {"undecodable", FakeReply::json(200, QJsonObject{{"open", true}}), QStringLiteral("Please try again.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Put there before every load. In the cancelled row this shows that the old text is
        // removed, and in the others that it is replaced.
        store->editMatchRatingErrors([](auto& map) { map.insert("m1", "an earlier failure"); });
        const FakeReply reply = row.reply;
        // Captures its own copy of the reply, since the handler belongs to the fixture and is kept
        // beyond this round of the loop.
        view = [reply](const HTTPRequest&) { return reply; };
        await(store->loadMatchRatings("m1"));
        const auto errors = store->matchRatingErrors();
        EXPECT_EQ(errors.contains("m1") ? std::optional(errors.value("m1")) : std::nullopt, row.text);
        EXPECT_TRUE(store->loadingMatchRatings().isEmpty());
    }
}

TEST_F(Ratings, OneLoadPerMatchAndALateAnswerOfTheOldTeamLeavesTheNewOneAlone) {
    signIn("PLAYER");
    // Holding the answer keeps the first load open while the second call and the team switch take
    // place.
    view = [](const HTTPRequest& r) { return held(FakeReply::json(200, ratingsView(r.url.path().section('/', -2, -2), "t1"))); };
    auto first = store->loadMatchRatings("m1");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->loadingMatchRatings().contains("m1"));
    await(store->loadMatchRatings("m1")); // skipped while the first runs
    EXPECT_EQ(sent("GET", "events/m1/match-rating"), 1);

    await(store->selectTeam(teamNamed("t2")));
    // The switch empties the guard set although a load of t1 is still running. Otherwise the new
    // team couldn't load this match until the old answer came.
    EXPECT_TRUE(store->loadingMatchRatings().isEmpty());
    store->editLoadingMatchRatings([](auto& set) { set.insert("m1"); }); // as a load of t2 would
    transport->release();
    await(std::move(first));
    // The late answer says t1, which is no longer active, so it is thrown away. The old load also
    // leaves the mark alone, since by now it belongs to the new team.
    EXPECT_TRUE(store->matchRatings().isEmpty());
    EXPECT_TRUE(store->loadingMatchRatings().contains("m1"));
}

// --- The own rating

TEST_F(Ratings, ASaveSendsAllEightKeysAndReloadsWhatItChanged) {
    pending = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("m1", "t1", true), pendingEntry("m2", "t1", false)}}});
    };
    signInWithPending("PLAYER");
    ASSERT_EQ(pendingIDs(), (QStringList{"m1", "m2"}));

    MatchRating rating;
    rating.overall = 4;
    rating.serving = 7;
    // Zero is a rating of its own and must go out as 0. A discipline that wasn't set, such as
    // passing, goes out as null.
    rating.defense = 0;
    rating.updatedAt = now; // never sent
    // The reloads are held so the state between the answer and the reloads shows.
    pending = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"pending", QJsonArray{}}})); };
    auto save = store->saveMatchRating("m1", rating);
    // The PUT has been answered at once by now. The one held reply is the reload of the pending
    // list.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    const auto puts = transport->matching("PUT", kApi + "events/m1/match-rating");
    ASSERT_EQ(puts.size(), 1);
    // The whole body is compared, so updatedAt would show up if it were sent. Notes that were
    // never set are sent as an empty string, not as null.
    EXPECT_EQ(FakeTransport::bodyObject(puts.first()),
              (QJsonObject{{"overall", 4}, {"serving", 7}, {"passing", QJsonValue::Null}, {"setting", QJsonValue::Null},
                           {"attacking", QJsonValue::Null}, {"blocking", QJsonValue::Null}, {"defense", 0}, {"notes", ""}}));
    EXPECT_EQ(pendingIDs(), QStringList{"m2"});          // removed at once
    EXPECT_FALSE(store->matchRatings().contains("m1")); // the answer alone adds nothing
    EXPECT_TRUE(store->savingMatchRatings().contains("m1"));

    // A second save of the same match while the first one reloads.
    const auto twice = saveFailure("m1", rating);
    EXPECT_TRUE(storesupport::isServerError(twice, 409, "Your rating is already being saved."));
    EXPECT_EQ(APIError::userMessage(twice), "Your rating is already being saved.");

    transport->release();
    await(std::move(save));
    EXPECT_EQ(sent("GET", "events/m1/match-rating"), 1); // the follow-up load fetched them
    EXPECT_TRUE(store->matchRatings().contains("m1"));
    // The first check removed only m1. The reload then brings an empty list, which takes m2 away
    // as well.
    EXPECT_TRUE(store->pendingMatchRatings().isEmpty());
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());
    EXPECT_TRUE(store->loadingMatchRatings().isEmpty());
}

TEST_F(Ratings, ASaveUpdatesTheLoadedViewersRatingFromTheAnswer) {
    signIn("PLAYER");
    await(store->loadMatchRatings("m1"));
    ASSERT_FALSE(store->matchRatings().value("m1").viewer.rating);
    // The held reload would bring a view without an own rating, so the rating found before the
    // release can have come only from the answer to the PUT.
    view = [](const HTTPRequest&) { return held(FakeReply::json(200, ratingsView("m1", "t1"))); };
    MatchRating rating;
    rating.overall = 5;
    rating.notes = QString("great serve");
    auto save = store->saveMatchRating("m1", rating);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; })); // the ratings reload
    const auto stored = store->matchRatings().value("m1").viewer.rating;
    // Stops the test here if there is no rating, because the lines below read the optional without
    // a check.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->overall, 5);
    EXPECT_EQ(stored->notes, "great serve");
    EXPECT_TRUE(store->savingMatchRatings().contains("m1"));
    transport->release();
    await(std::move(save));
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());
}

TEST_F(Ratings, AFailedSaveIsPassedOnAndFreesTheMatch) {
    signIn("PLAYER");
    await(store->loadMatchRatings("m1"));
    // A copy of the whole map, so any change the failed save made to the loaded ratings would be
    // noticed, not just one to the own rating.
    const auto before = store->matchRatings();
    saved = [](const HTTPRequest&) { return serverError(409, "ExcludedFromMatchRating"); };
    MatchRating rating;
    rating.overall = 3;
    const auto failure = saveFailure("m1", rating);
    EXPECT_TRUE(storesupport::isServerError(failure, 409, "ExcludedFromMatchRating"));
    EXPECT_EQ(store->matchRatings(), before);
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());
    // The reloads belong to a successful save. After a refusal nothing has changed, so the pending
    // list isn't asked for.
    EXPECT_EQ(sent("GET", "teams/t1/match-ratings/pending"), 0);

    // An identifier that would change the path fails the call, not the path.
    EXPECT_TRUE(storesupport::isAPIError(saveFailure("..", rating), APIError::Kind::invalidResponse));
    // The mark has to be released on this path too, where the save fails over its identifier and
    // not over an answer from the server.
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());

    saved = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    EXPECT_TRUE(storesupport::isAPIError(saveFailure("m1", rating), APIError::Kind::sessionExpired));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
}

TEST_F(Ratings, ATeamSwitchDuringTheRequestCancelsTheSaveAndTouchesNothingOfTheNewTeam) {
    pending = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("m1", "t1", true)}}}); };
    signInWithPending("PLAYER");
    // The PUT itself is held here, so the switch happens before the store knows whether the rating
    // was accepted. The next test switches later, during the reloads, and expects a different end.
    saved = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"rating", ratingJson(4)}})); };
    MatchRating rating;
    rating.overall = 4;
    auto save = store->saveMatchRating("m1", rating);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    store->editSavingMatchRatings([](auto& set) { set.insert("m1"); }); // a save of t2
    // Counted after the switch, so the comparison below covers only what the old save does once
    // its answer arrives.
    const int pendingLoads = sent("GET", "teams/t1/match-ratings/pending");
    transport->release();
    std::exception_ptr failure;
    // The save is already running, so its outcome is caught here and not through saveFailure,
    // which would begin another one.
    try {
        await(std::move(save));
    } catch (...) {
        failure = std::current_exception();
    }
    EXPECT_TRUE(storesupport::isCancelled(failure));
    // The new team's mark for m1 is still there, so the old save cleaned up nothing that wasn't
    // its own.
    EXPECT_TRUE(store->savingMatchRatings().contains("m1"));
    EXPECT_TRUE(store->matchRatings().isEmpty());
    EXPECT_EQ(sent("GET", "teams/t1/match-ratings/pending"), pendingLoads);
    EXPECT_EQ(sent("GET", "events/m1/match-rating"), 0);
}

TEST_F(Ratings, ATeamSwitchDuringTheReloadsEndsTheSaveWithoutAnErrorOrOldData) {
    signIn("PLAYER");
    // Only the reload is held and the PUT is answered at once. The held list contains m1, so
    // storing it for the new team by mistake would be visible.
    pending = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"pending", QJsonArray{pendingEntry("m1", "t1", true)}}})); };
    MatchRating rating;
    rating.overall = 2;
    auto save = store->saveMatchRating("m1", rating);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // By this time the server has accepted the rating. The save therefore counts as done, and the
    // switch only stops the old team's data from being stored.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    await(std::move(save)); // no error
    EXPECT_TRUE(store->pendingMatchRatings().isEmpty());
    EXPECT_TRUE(store->matchRatings().isEmpty());
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());
}

// --- Exclusions

TEST_F(Ratings, ExcludingPutsAndIncludingDeletesWithAnEmptyObject) {
    signIn("COACH");
    // The space in the member id is there on purpose for the path: it has to arrive as u%202,
    // still within one path segment.
    await(store->setMatchRatingExclusion("m1", "u 2", true));
    await(store->setMatchRatingExclusion("m1", "u 2", false));
    const auto put = transport->matching("PUT", kApi + "events/m1/match-rating/exclusions/u%202");
    const auto del = transport->matching("DELETE", kApi + "events/m1/match-rating/exclusions/u%202");
    ASSERT_EQ(put.size(), 1);
    ASSERT_EQ(del.size(), 1);
    // Both requests carry an empty JSON object, the DELETE included, and not an empty body.
    EXPECT_EQ(put.first().body, QByteArray("{}"));
    EXPECT_EQ(del.first().body, QByteArray("{}"));
    // No ratings were loaded before. The answer to an exclusion is a complete view, which the
    // store keeps directly.
    EXPECT_TRUE(store->matchRatings().contains("m1"));
    EXPECT_TRUE(store->savingMatchRatingExclusions().isEmpty());
}

TEST_F(Ratings, ASecondChangeForTheSameMemberIsIgnoredWhileOneRuns) {
    signIn("COACH");
    exclusion = [](const HTTPRequest&) { return held(FakeReply::json(200, ratingsView("m1", "t1"))); };
    auto first = store->setMatchRatingExclusion("m1", "u2", true);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The key joins event and member, so the guard applies to one member of one match.
    EXPECT_TRUE(store->savingMatchRatingExclusions().contains("m1/u2"));
    await(store->setMatchRatingExclusion("m1", "u2", false)); // no error, nothing sent
    auto other = store->setMatchRatingExclusion("m1", "u3", true); // another member goes ahead
    // The second held reply shows that u3 isn't blocked by the running change for u2.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 2; }));
    transport->release();
    await(std::move(first));
    await(std::move(other));
    // The ignored change would have been a DELETE, so none may be in the log. The two PUTs are
    // those for u2 and u3.
    EXPECT_EQ(sentStartingWith("DELETE", "events/"), 0);
    EXPECT_EQ(sentStartingWith("PUT", "events/m1/match-rating/exclusions/"), 2);
    EXPECT_TRUE(store->savingMatchRatingExclusions().isEmpty());
}

TEST_F(Ratings, AnExclusionAnswerOfAnotherTeamOrAFailureStoresNothing) {
    signIn("COACH");
    // An answer for another team ends as a cancellation, while a refusal or an unreadable answer
    // reaches the caller as an error of its own kind.
    const struct {
        const char* name;
        FakeReply reply;
        bool cancelled;
    } rows[] = {
        {"other team", FakeReply::json(200, ratingsView("m1", "t2")), true},
        {"refused", serverError(403, "Forbidden"), false},
        {"undecodable", FakeReply::json(200, QJsonObject{}), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FakeReply reply = row.reply;
        exclusion = [reply](const HTTPRequest&) { return reply; };
        const auto failure = exclusionFailure("m1", "u2", true);
        ASSERT_TRUE(failure);
        EXPECT_EQ(storesupport::isCancelled(failure), row.cancelled);
        // In none of the rows may the view be kept or the guard stay set, or the coach couldn't
        // try again for this member.
        EXPECT_TRUE(store->matchRatings().isEmpty());
        EXPECT_TRUE(store->savingMatchRatingExclusions().isEmpty());
    }
}

TEST_F(Ratings, ATeamSwitchEmptiesTheRatingsAndTheirGuards) {
    signIn("PLAYER");
    await(store->loadMatchRatings("m1"));
    // Filled by hand with other ids than the loaded m1, so there is something in each container
    // for the switch to clear.
    store->editMatchRatingErrors([](auto& map) { map.insert("m2", "failed"); });
    store->editSavingMatchRatings([](auto& set) { set.insert("m3"); });
    store->editSavingMatchRatingExclusions([](auto& set) { set.insert("m3/u2"); });
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_TRUE(store->matchRatings().isEmpty());
    EXPECT_TRUE(store->matchRatingErrors().isEmpty());
    // No save is really running for m3. The switch clears the guards without waiting for a request
    // to end, which leaves the new team free to save.
    EXPECT_TRUE(store->savingMatchRatings().isEmpty());
    EXPECT_TRUE(store->savingMatchRatingExclusions().isEmpty());
}

} // namespace
