// A coach's training tools in the store: the players and awards loads, Team Points
// awards and corrections with their refusals and guard, and the group generation with
// the check of the server's partition.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// One entry of the players list. Group answers reuse it for their members through groupJson, where
// just the id is varied.
QJsonObject playerJson(const QString& id, const QString& name = "Player", qint64 points = 0) {
    return QJsonObject{{"id", id}, {"name", name}, {"points", points}};
}

// A raw value of none leaves the rawPoints key out altogether instead of sending null. The bonus
// stays 0 even when final and raw differ, as in 10 and 12, and the tests load and correct such an
// award without trouble.
QJsonObject awardJson(const QString& user, std::optional<qint64> raw, qint64 finalPoints) {
    QJsonObject award{{"userId", user}, {"appliedBonus", 0}, {"finalPoints", finalPoints}};
    if (raw)
        award.insert("rawPoints", *raw);
    return award;
}

// The refusal text an operation threw, or "" when it threw something else or nothing.
template <typename T>
QString refusal(QCoro::Task<T> task) {
    // The operation's outcome becomes one string, so a table case can state its expected result as
    // text. A task that returns normally falls through to the empty string, and the value it
    // returned is dropped.
    try {
        await(std::move(task));
    } catch (const APIError& error) {
        // A server error carries a status and a code, which are joined with a space: 409 with
        // PointsChanged reads "409 PointsChanged". Refusals the store makes before sending have
        // the same shape, with a sentence in place of the code. Other kinds are told apart by the
        // number of their enum value alone.
        return error.kind() == APIError::Kind::server ? QString::number(error.status()) + " " + error.code()
                                                      : QStringLiteral("kind %1").arg(int(error.kind()));
    } catch (const CancelledError&) {
        return "cancelled";
    } catch (...) {
        // An unexpected exception gets its own text, so it cannot pass for success, which is the
        // empty string.
        return "other";
    }
    return {};
}

// Fixture with one event, e1, of team t1. The handlers set up in signIn read these members when a
// request arrives, not when they are registered, so a test may change players, awards, write or
// groups after signing in and the next request sees the change.
class Training : public TeamData {
protected:
    QJsonArray players{playerJson("u1", "Ana"), playerJson("u2", "Ben"), playerJson("u3", "Chloé"),
                       playerJson("u4", "Dario"), playerJson("u5", "Emma")};
    QJsonArray awards;
    // The default answer echoes the requested user and points as the raw award and adds 2 for the
    // final points, so a request for 8 is answered with raw 8 and final 10. A test can thereby
    // tell which of the two numbers the store used.
    std::function<FakeReply(const HTTPRequest&)> write = [](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"award", awardJson(body["userId"].toString(),
                                                                   body["points"].toInteger(),
                                                                   body["points"].toInteger() + 2)}});
    };
    // Empty until a test assigns it. Calling an empty std::function throws std::bad_function_call,
    // so a test whose generation request is meant to go out has to set this first.
    std::function<FakeReply(const HTTPRequest&)> groups;
    // Counted by the awards handler in signIn. A test that registers another handler for that
    // route has to count for itself.
    int awardLoads = 0;

    // The detail of e1 is put in place along with the routes because the training loads and the
    // awards are refused without it, even for a coach.
    void signIn(const QString& role = "COACH") {
        signInAs(role);
        holdDetail("e1", "t1");
        transport->on("GET", kApi + "events/e1/teams",
                      [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"players", players}}); });
        transport->on("GET", kApi + "events/e1/points", [this](const HTTPRequest&) {
            ++awardLoads;
            return FakeReply::json(200, QJsonObject{{"awards", awards}});
        });
        // Awards and corrections are answered by the same function, so a test that replaces write
        // changes both.
        transport->on("POST", kApi + "events/e1/points", [this](const HTTPRequest& r) { return write(r); });
        transport->on("PATCH", kApi + "events/e1/points", [this](const HTTPRequest& r) { return write(r); });
        transport->on("POST", kApi + "events/e1/teams", [this](const HTTPRequest& r) { return groups(r); });
    }
    void holdDetail(const QString& id, const std::optional<QString>& teamId) {
        // Only the id and the team are filled in. No start date is set, and an event without one
        // accepts Team Points, so tests that don't deal with time are not refused for being too
        // early.
        store->editDetails([&](auto& map) {
            EventDetail detail;
            detail.event.id = id;
            detail.event.teamId = teamId;
            map.insert(id, detail);
        });
    }
    // Awarding needs both lists: the players to check the recipient against, and the awards to see
    // whether that player already has one.
    void loadBoth(const QString& id = "e1") {
        await(store->loadTrainingPlayers(id));
        await(store->loadPointAwards(id));
    }
};

TEST_F(Training, LoadsNeedACoachOfTheEventsTeam) {
    struct Case {
        const char* name;
        QString role;
        std::optional<QString> detailTeam; // none: no detail held
        bool loads;
    };
    const QList<Case> cases{
        {"coach of the event's team", "COACH", QString("t1"), true},
        {"player", "PLAYER", QString("t1"), false},
        {"coach, detail not loaded", "COACH", std::nullopt, false},
        {"coach, event of another team", "COACH", QString("t2"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves e1 in both maps, so the checks that later cases hold nothing
        // depend on starting over here.
        restart();
        signIn(c.role);
        // signIn has just stored a detail for team t1. It is removed so that the case without a
        // team truly runs with no detail, and the others get the team they name.
        store->editDetails([](auto& map) { map.remove("e1"); });
        if (c.detailTeam)
            holdDetail("e1", c.detailTeam);
        // Drops what signing in has sent, so that the count below covers the two loads and nothing
        // else.
        transport->requests.clear();
        loadBoth();
        EXPECT_EQ(transport->requests.size(), c.loads ? 2 : 0);
        EXPECT_EQ(store->trainingPlayers().contains("e1"), c.loads);
        EXPECT_EQ(store->pointAwards().contains("e1"), c.loads);
        EXPECT_TRUE(store->trainingPlayerErrors().isEmpty()) << "a refused load records nothing";
        if (!c.loads) {
            // Access is checked before the arguments: no players are loaded here either, yet the
            // refusal is accessDenied and not the 400 about a Going attendee.
            EXPECT_EQ(refusal(store->awardPoints("e1", "u1", 5)), QString("kind %1").arg(int(APIError::Kind::accessDenied)));
        }
    }
}

TEST_F(Training, AFailedLoadKeepsTheListAndACancelledOrExpiredOneWritesNoText) {
    signIn();
    loadBoth();
    ASSERT_EQ(store->trainingPlayers().value("e1").size(), 5);
    // Registering the route again replaces the handler from signIn. The list loaded above is what
    // the failed load must leave in place.
    transport->on("GET", kApi + "events/e1/teams", [](const HTTPRequest&) { return offline(); });
    await(store->loadTrainingPlayers("e1"));
    EXPECT_EQ(store->trainingPlayerErrors().value("e1"), "Try again when you’re connected.");
    EXPECT_EQ(store->trainingPlayers().value("e1").size(), 5) << "the previous list stays";
    EXPECT_FALSE(store->loadingTrainingPlayers().contains("e1"));

    transport->on("GET", kApi + "events/e1/points", [](const HTTPRequest&) {
        return FakeReply::failure(std::make_exception_ptr(CancelledError()));
    });
    await(store->loadPointAwards("e1"));
    EXPECT_FALSE(store->pointAwardErrors().contains("e1")) << "a cancellation is no error";
    EXPECT_FALSE(store->loadingPointAwards().contains("e1"));

    // An expired session signs the user out while the load is still running. The load must not
    // then record its error in a store that has already been emptied for the next user.
    transport->on("GET", kApi + "events/e1/points",
                  [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); });
    await(store->loadPointAwards("e1"));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_TRUE(store->pointAwardErrors().isEmpty()) << "nothing written after the sign-out";
}

TEST_F(Training, AwardAndCorrectionChecksRefuseBeforeSending) {
    // Raw 10 and final 12 differ on purpose for the corrections below: 12 is accepted as the
    // expected value, while 10, the raw number, counts as changed.
    awards = QJsonArray{awardJson("u2", 10, 12)};
    struct Case {
        const char* name;
        std::function<QCoro::Task<PointAward>(AppStore&)> run;
        QString expected;
    };
    const QString points400 = "400 Choose 1–100 points for a Going attendee.";
    const QString correction400 = "400 Enter 0–100 points and a correction reason.";
    const QString changed409 = "409 Points changed. Refresh before correcting them.";
    // The operations are wrapped in functions because a QCoro task starts running as soon as it is
    // called; built directly in this list, they would run before the sign-in. The reason "  ab \n"
    // has six characters but two once trimmed, which shows that the length is measured after
    // trimming.
    const QList<Case> cases{
        {"award 0", [](AppStore& s) { return s.awardPoints("e1", "u1", 0); }, points400},
        {"award 101", [](AppStore& s) { return s.awardPoints("e1", "u1", 101); }, points400},
        {"award to a stranger", [](AppStore& s) { return s.awardPoints("e1", "nobody", 5); }, points400},
        {"award twice", [](AppStore& s) { return s.awardPoints("e1", "u2", 5); },
         "409 Team Points were already awarded. Correct the saved award instead."},
        {"correct to -1", [](AppStore& s) { return s.correctPoints("e1", "u2", -1, "Late start", 12); }, correction400},
        {"correct with two letters", [](AppStore& s) { return s.correctPoints("e1", "u2", 3, "  ab \n", 12); },
         correction400},
        {"correct with 501 characters", [](AppStore& s) { return s.correctPoints("e1", "u2", 3, QString(501, 'x'), 12); },
         correction400},
        {"correct a stranger", [](AppStore& s) { return s.correctPoints("e1", "nobody", 3, "Late start", 12); },
         correction400},
        {"correct without an award", [](AppStore& s) { return s.correctPoints("e1", "u1", 3, "Late start", 0); },
         changed409},
        {"correct a changed award", [](AppStore& s) { return s.correctPoints("e1", "u2", 3, "Late start", 10); },
         changed409},
    };
    signIn();
    loadBoth();
    // From here on a single request would mean that a refused operation had been sent.
    transport->requests.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.run(*store)), c.expected);
    }
    EXPECT_TRUE(transport->requests.isEmpty());

    // Without the loads: no players refuses the points, no awards says they are loading.
    store->editTrainingPlayers([](auto& map) { map.remove("e1"); });
    // The same award would be valid with the players loaded, so the missing list alone causes the
    // refusal.
    EXPECT_EQ(refusal(store->awardPoints("e1", "u1", 5)), points400);
    // The players have to be back first. Their check comes before the one for the awards, so
    // without them the 400 would hide the 409 expected below.
    await(store->loadTrainingPlayers("e1"));
    store->editPointAwards([](auto& map) { map.remove("e1"); });
    EXPECT_EQ(refusal(store->awardPoints("e1", "u1", 5)), "409 Point awards are still loading.");
}

// Team Points are for what happened: before the event's start (by its loaded detail) an award
// and a correction are refused with a sentence that names the kind of event, unsent.
TEST_F(Training, NoTeamPointsBeforeTheEventBegins) {
    // The final 3 matches the expected value passed with each correction below, so the event's
    // start is the one thing that can refuse it.
    awards = QJsonArray{awardJson("u2", 3, 3)};
    struct Case {
        const char* name;
        QString type;
        std::optional<qint64> startsInSeconds; // none: a detail without a date
        QString refusal;                       // "" when sent
    };
    // The boundary is inclusive: 60 seconds ahead is refused, 0 seconds is sent.
    const QList<Case> cases{
        {"a training to come", "TRAINING", 60, "409 You can award Team Points once the training has started."},
        {"a match to come", "GAME", 3600, "409 You can award Team Points once the match has started."},
        {"another event to come", "TOURNAMENT", 3600, "409 You can award Team Points once the event has started."},
        {"a training starting now", "TRAINING", 0, ""},
        {"a training begun an hour ago", "TRAINING", -3600, ""},
        {"a detail without a date", "TRAINING", std::nullopt, ""},
    };
    signIn();
    loadBoth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->editDetails([&](auto& map) {
            map["e1"].event.type = c.type;
            map["e1"].event.date = c.startsInSeconds ? now.addSecs(*c.startsInSeconds) : QDateTime();
        });
        // The store gives the sentence without a status. Cutting four characters turns "409 You
        // can…" into "You can…", and an empty refusal stays empty, which equals the fallback for
        // no value.
        EXPECT_EQ(store->teamPointsNotYet("e1").value_or(QString()), c.refusal.mid(4));
        transport->requests.clear();
        // When both are sent, u1 ends up with an award and u2's final points go from 3 to 6 (4
        // plus the 2 of the default answer). Left like that, the next case would be refused as a
        // second award and a changed one, hence the reset at the end of the loop.
        const QString awarded = refusal(store->awardPoints("e1", "u1", 2));
        const QString corrected = refusal(store->correctPoints("e1", "u2", 4, "Stayed for the drill", 3));
        EXPECT_EQ(awarded, c.refusal);
        EXPECT_EQ(corrected, c.refusal);
        EXPECT_EQ(transport->matching("POST", kApi + "events/e1/points").size(), c.refusal.isEmpty() ? 1 : 0);
        EXPECT_EQ(transport->matching("PATCH", kApi + "events/e1/points").size(), c.refusal.isEmpty() ? 1 : 0);
        // The next case starts from the same awards.
        store->editPointAwards([&](auto& map) { map["e1"] = {PointAward{"u2", 3, 0, 3}}; });
    }
}

TEST_F(Training, AnAwardAppendsTheRepliedAwardAndRefreshesTheRanks) {
    signIn();
    loadBoth();
    // Counted beforehand because signing in and loading may have fetched the leaderboard already;
    // the test looks for exactly one more.
    const int boards = sent("GET", "teams/t1/leaderboard");
    const QUuid before = store->pointAwardVersions().value("e1");
    const PointAward award = await(store->awardPoints("e1", "u1", 8));
    // The default answer adds 2 to the 8 sent, so 10 proves that the result comes from the reply
    // and not from the argument.
    EXPECT_EQ(award.finalPoints, 10);
    ASSERT_EQ(store->pointAwards().value("e1").size(), 1);
    EXPECT_EQ(store->pointAwards().value("e1").first(), award);
    EXPECT_NE(store->pointAwardVersions().value("e1"), before);
    EXPECT_TRUE(store->savingPointAwards().isEmpty());
    const auto posts = transport->matching("POST", kApi + "events/e1/points");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]), (QJsonObject{{"userId", "u1"}, {"points", 8}}));
    // The ranks are fetched in the background: awardPoints may return before that request is sent,
    // so the test waits for it.
    EXPECT_TRUE(spinUntil([&] { return sent("GET", "teams/t1/leaderboard") == boards + 1; }));
}

TEST_F(Training, ACorrectionReplacesTheUsersAwardAtTheEnd) {
    awards = QJsonArray{awardJson("u2", 10, 12), awardJson("u3", 5, 5)};
    signIn();
    loadBoth();
    // Exactly at the limit of 500 characters. In UTF-8 each of them takes two bytes, so a limit
    // counted in bytes would refuse this reason.
    const QString reason = QString(500, QChar(0x00e9));
    // Zero is allowed for a correction, unlike for an award. The padding brings the text to 503
    // characters, so it passes only if it is trimmed before being measured, and the body below
    // must carry the trimmed text.
    const PointAward corrected = await(store->correctPoints("e1", "u2", 0, "  " + reason + "\n", 12));
    const QList<PointAward> held = store->pointAwards().value("e1");
    ASSERT_EQ(held.size(), 2);
    // u2 was first in the list. Its old award is taken out and the corrected one appended, which
    // moves u3 to the front.
    EXPECT_EQ(held.at(0).userId, "u3");
    EXPECT_EQ(held.at(1), corrected);
    const auto patches = transport->matching("PATCH", kApi + "events/e1/points");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(patches[0]),
              (QJsonObject{{"userId", "u2"}, {"points", 0}, {"reason", reason}, {"expectedFinalPoints", 12}}));
}

TEST_F(Training, AReplyForAnotherUserOrOtherPointsIsRefusedAndFreesTheEvent) {
    signIn();
    loadBoth();
    // Each reply breaks one thing: no raw points although the final 5 fits, a user who was not
    // asked for, and raw 6 where 5 was sent.
    const QList<QJsonObject> replies{awardJson("u1", std::nullopt, 5), awardJson("u9", 5, 5), awardJson("u1", 6, 6)};
    for (const QJsonObject& reply : replies) {
        write = [reply](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"award", reply}}); };
        EXPECT_EQ(refusal(store->awardPoints("e1", "u1", 5)),
                  QString("kind %1").arg(int(APIError::Kind::invalidResponse)));
        // If the refused reply left the event guarded, the next round would get the 409 about a
        // running save instead of invalidResponse.
        EXPECT_TRUE(store->savingPointAwards().isEmpty());
        EXPECT_TRUE(store->pointAwards().value("e1").isEmpty()) << "the awards stay as they were";
    }
}

TEST_F(Training, OneSaveAtATimeAndAConflictReloadsWhileStillGuarded) {
    awards = QJsonArray{awardJson("u2", 10, 12)};
    signIn();
    loadBoth();
    // A held award holds up the other players of the event, not another event's.
    write = [](const HTTPRequest&) { return held(serverError(409, "PointsChanged")); };
    // The call runs at once up to the held reply, so the event is already guarded when it returns,
    // before anything is awaited.
    auto first = store->awardPoints("e1", "u1", 5);
    ASSERT_TRUE(store->savingPointAwards().contains("e1"));
    EXPECT_EQ(refusal(store->awardPoints("e1", "u3", 5)), "409 An award is already being saved.");
    EXPECT_EQ(refusal(store->correctPoints("e1", "u2", 5, "Late start", 12)), "409 An award is already being saved.");
    // No detail is held for e2, so this award is refused too, but not by the guard, which is kept
    // per event.
    EXPECT_NE(refusal(store->awardPoints("e2", "u3", 5)), "409 An award is already being saved.");

    // The conflict: the awards reload before the error reaches the caller, and the event
    // stays guarded while they do.
    const int loads = awardLoads;
    // The reload is held as well. That opens a window in which the 409 has arrived and the fresh
    // awards have not, and the guard can be looked at in between.
    transport->on("GET", kApi + "events/e1/points", [this](const HTTPRequest&) {
        ++awardLoads;
        return held(FakeReply::json(200, QJsonObject{{"awards", QJsonArray{awardJson("u1", 3, 3)}}}));
    });
    // Lets go of the 409 alone. The reload it sets off is held in turn and needs the second
    // release below.
    transport->release();
    ASSERT_TRUE(spinUntil([&] { return awardLoads == loads + 1; }));
    EXPECT_TRUE(store->savingPointAwards().contains("e1"));
    EXPECT_EQ(refusal(store->awardPoints("e1", "u3", 5)), "409 An award is already being saved.");
    transport->release();
    EXPECT_EQ(refusal(std::move(first)), "409 PointsChanged");
    EXPECT_FALSE(store->savingPointAwards().contains("e1"));
    // The reload replaced the whole list: u2's award is gone and u1's, which someone else saved,
    // is there.
    ASSERT_EQ(store->pointAwards().value("e1").size(), 1);
    EXPECT_EQ(store->pointAwards().value("e1").first().userId, "u1");
}

TEST_F(Training, AnAwardSupersedesARunningAwardsLoad) {
    signIn();
    loadBoth();
    transport->on("GET", kApi + "events/e1/points", [this](const HTTPRequest&) {
        ++awardLoads;
        return held(FakeReply::json(200, QJsonObject{{"awards", QJsonArray{}}}));
    });
    // This load stays in flight with an empty list as its answer while the award below is sent and
    // completed.
    auto load = store->loadPointAwards("e1");
    ASSERT_TRUE(store->loadingPointAwards().contains("e1"));
    await(store->awardPoints("e1", "u1", 5));
    EXPECT_FALSE(store->loadingPointAwards().contains("e1")) << "a new load may start at once";
    transport->release();
    // Its answer predates the award. Were it applied, the award just saved would vanish from the
    // list.
    await(std::move(load));
    EXPECT_EQ(store->pointAwards().value("e1").size(), 1) << "the late answer is dropped";
}

TEST_F(Training, ATeamSwitchDuringAWriteCancelsIt) {
    signIn();
    loadBoth();
    write = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"award", awardJson("u1", 5, 5)}})); };
    // Both writes are left in flight for the same event. A running award does not block a group
    // generation, as the two have separate guards.
    auto award = store->awardPoints("e1", "u1", 5);
    groups = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"groups", QJsonArray{}}})); };
    auto generation = store->generateGroups("e1", 2, {"u1", "u2"});
    // The switch happens before the release, so both replies arrive when another team is selected
    // and have to be discarded, though the award's reply is a valid one.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    EXPECT_EQ(refusal(std::move(award)), "cancelled");
    EXPECT_EQ(refusal(std::move(generation)), "cancelled");
    EXPECT_TRUE(store->pointAwards().isEmpty());
    EXPECT_TRUE(store->savingPointAwards().isEmpty());
    EXPECT_TRUE(store->generatingGroups().isEmpty());
}

// The id is free to repeat between groups; a case below relies on that.
QJsonObject groupJson(qint64 id, const QStringList& ids) {
    QJsonArray members;
    for (const QString& user : ids)
        members.append(playerJson(user));
    return QJsonObject{{"id", id}, {"players", members}};
}

TEST_F(Training, GroupRequestsAreCheckedBeforeSending) {
    signIn();
    struct Case {
        const char* name;
        qint64 size;
        AppStore::IdSet ids;
    };
    AppStore::IdSet hundredOne;
    for (int i = 0; i < 101; ++i)
        hundredOne.insert(QString("p%1").arg(i));
    const QList<Case> cases{
        {"size 1", 1, {"u1", "u2"}},
        {"size 5", 5, {"u1", "u2"}},
        {"one player", 2, {"u1"}},
        {"a stranger", 2, {"u1", "nobody"}},
        {"101 players", 4, hundredOne},
    };
    // Before the players are loaded every request is refused.
    EXPECT_EQ(refusal(store->generateGroups("e1", 2, {"u1", "u2"})), "400 Select at least two Going attendees.");
    // With the players loaded, each case is refused for its own size or selection and no longer
    // for the missing list.
    await(store->loadTrainingPlayers("e1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(store->generateGroups("e1", c.size, c.ids)), "400 Select at least two Going attendees.");
    }
    EXPECT_EQ(sent("POST", "events/e1/teams"), 0);

    // Exactly 100 loaded players go out.
    players = QJsonArray();
    AppStore::IdSet hundred;
    for (int i = 0; i < 100; ++i) {
        players.append(playerJson(QString("p%1").arg(i)));
        hundred.insert(QString("p%1").arg(i));
    }
    // Swaps the five default players for the hundred, without which the ids would be strangers.
    await(store->loadTrainingPlayers("e1"));
    groups = [](const HTTPRequest& r) {
        QJsonArray answer;
        const QJsonArray ids = FakeTransport::bodyObject(r)["userIds"].toArray();
        // Cuts the ids into fours, the size asked for, so 100 ids give 25 groups. The start index
        // serves as the group id: 0, 4, 8 and so on. The inner bound keeps a shorter last group
        // within the array.
        for (int i = 0; i < ids.size(); i += 4) {
            QStringList four;
            for (int j = i; j < std::min<qsizetype>(i + 4, ids.size()); ++j)
                four << ids.at(j).toString();
            answer.append(groupJson(i, four));
        }
        return FakeReply::json(200, QJsonObject{{"groups", answer}});
    };
    EXPECT_EQ(await(store->generateGroups("e1", 4, hundred)).size(), 25);
}

TEST_F(Training, GroupIDsGoOutInCodePointOrder) {
    // U+FFFF sorts before U+1F600 by code point, after it by UTF-16 unit.
    const QString high = QString::fromUcs4(U"\U0001F600");
    const QString bmp = QString(QChar(0xFFFF));
    players = QJsonArray{playerJson("b"), playerJson(high), playerJson(bmp), playerJson("a")};
    signIn();
    await(store->loadTrainingPlayers("e1"));
    // The ids are captured by reference, which holds because the request is answered while this
    // test is still awaiting it.
    groups = [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"groups", QJsonArray{groupJson(1, {"a", "b"}), groupJson(2, {bmp, high})}}});
    };
    // The ids are passed as a set, so the order in the request comes from the store's own sorting
    // and not from the way they are written here.
    await(store->generateGroups("e1", 2, {high, "b", bmp, "a"}));
    const auto posts = transport->matching("POST", kApi + "events/e1/teams");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]),
              (QJsonObject{{"groupSize", 2}, {"userIds", QJsonArray{"a", "b", bmp, high}}}));
}

TEST_F(Training, OnlyAPartitionOfTheChosenPlayersIntoGroupsNoLargerThanAskedIsAccepted) {
    signIn();
    await(store->loadTrainingPlayers("e1"));
    const AppStore::IdSet five{"u1", "u2", "u3", "u4", "u5"};
    struct Case {
        const char* name;
        qint64 size;
        QJsonArray answer;
        bool valid;
    };
    // Smaller groups than asked are fine, larger ones are not. In the case with another player the
    // groups hold five members, as many as were chosen, but u9 stands in for u5, so comparing
    // counts would not catch it. Repeated group ids are accepted, since the members alone are
    // compared with the choice.
    const QList<Case> cases{
        {"two pairs and a single", 2,
         QJsonArray{groupJson(1, {"u1", "u2"}), groupJson(2, {"u3", "u4"}), groupJson(3, {"u5"})}, true},
        {"a pair and a trio for pairs", 2, QJsonArray{groupJson(1, {"u1", "u2"}), groupJson(2, {"u3", "u4", "u5"})},
         false},
        {"five in one group of four", 4, QJsonArray{groupJson(1, {"u1", "u2", "u3", "u4", "u5"})}, false},
        {"a player twice", 3, QJsonArray{groupJson(1, {"u1", "u2", "u3"}), groupJson(2, {"u3", "u4", "u5"})}, false},
        {"a player left out", 3, QJsonArray{groupJson(1, {"u1", "u2", "u3"}), groupJson(2, {"u4"})}, false},
        {"another player", 3, QJsonArray{groupJson(1, {"u1", "u2", "u3"}), groupJson(2, {"u4", "u9"})}, false},
        {"groups with one id", 3, QJsonArray{groupJson(1, {"u1", "u2", "u3"}), groupJson(1, {"u4", "u5"})}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray answer = c.answer;
        groups = [answer](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"groups", answer}}); };
        EXPECT_EQ(refusal(store->generateGroups("e1", c.size, five)),
                  c.valid ? QString() : QString("kind %1").arg(int(APIError::Kind::invalidResponse)));
        // The guard is released after a refused answer as well as after a good one; otherwise the
        // next case would end in a 409.
        EXPECT_TRUE(store->generatingGroups().isEmpty());
    }
}

TEST_F(Training, OneGenerationPerEventAndAnEventChangeCancelsIt) {
    signIn();
    await(store->loadTrainingPlayers("e1"));
    groups = [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"groups", QJsonArray{groupJson(1, {"u1", "u2"})}}}));
    };
    // As with awards, the call has reached the held reply by the time it returns, so the second
    // one finds the generation running.
    auto generation = store->generateGroups("e1", 2, {"u1", "u2"});
    // Other players make no difference: the guard belongs to the event, not to the selection.
    EXPECT_EQ(refusal(store->generateGroups("e1", 2, {"u3", "u4"})), "409 Groups are already being generated.");
    // A new version stands for a change to the event while the reply is pending. The reply is a
    // valid partition, so the changed version is what cancels the operation.
    store->editEventVersions([](auto& map) { map.insert("e1", QUuid::createUuid()); });
    transport->release();
    EXPECT_EQ(refusal(std::move(generation)), "cancelled");
}

} // namespace
