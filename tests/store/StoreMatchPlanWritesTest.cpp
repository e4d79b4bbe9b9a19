// Match plan writes: number, share, withdraw, delete, section saves and the card writes,
// with the one write mark per event, who may write, team switches and the device copy.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

// A card without players at revision 1 unless told otherwise. The tests tell cards apart by id and
// changes by revision.
QJsonObject cardJson(const QString& id, qint64 revision = 1, const QJsonArray& players = {}) {
    return QJsonObject{{"id", id},       {"players", players}, {"notes", ""},
                       {"block", ""},    {"attackDirections", QJsonArray{}}, {"revision", revision},
                       {"updatedAt", "2026-03-01T10:00:00Z"}};
}

QJsonObject playerJson(const QString& id, qint64 number, const QString& name) {
    return QJsonObject{{"id", id}, {"jerseyNumber", number}, {"name", name}};
}

QJsonObject sectionJson(const QString& key, const QString& text, qint64 revision, const QString& at) {
    return QJsonObject{{"key", key}, {"text", text}, {"revision", revision}, {"updatedAt", at}};
}

// The "general" section starts at revision 3 and the plan was last updated at 11:00. The section
// and card tests measure their changes against these two values.
QJsonObject planJson(bool shared, const QJsonArray& cards) {
    QJsonObject plan{{"id", "p1"},
                     {"eventId", "m1"},
                     {"teamId", "t1"},
                     {"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                     {"event", QJsonObject{{"id", "m1"}, {"title", "U18 vs. Falcons"}, {"date", "2026-03-07T18:00:00Z"}}},
                     {"sections", QJsonArray{sectionJson("general", "", 3, "2026-03-01T10:00:00Z")}},
                     {"cards", cards},
                     {"createdAt", "2026-03-01T10:00:00Z"},
                     {"updatedAt", "2026-03-01T11:00:00Z"}};
    // A plan counts as shared by having sharedAt. An unshared plan has no such key at all, not a
    // null one.
    if (shared)
        plan.insert("sharedAt", "2026-03-01T12:00:00Z");
    return plan;
}

// Replies to writes go through two handlers: write is what the routes call, mutation is the plain
// plan answer behind it. A test can replace write with one that holds back or alters the reply and
// still call mutation from it.
class PlanWrites : public TeamData {
protected:
    // Only c1 has a player, p9 with number 9. A later test answers with the same player under a
    // new number and name to see whether c1 follows.
    QJsonArray cards{cardJson("c1", 1, {playerJson("p9", 9, "Berg")}), cardJson("c2"), cardJson("c3")};
    // Sharing is read from the HTTP method: a POST answers with a shared plan, any other method
    // with an unshared one. The plan is built from cards when the request arrives.
    Handler mutation = [this](const HTTPRequest& r) {
        const bool share = r.method == "POST";
        return FakeReply::json(200, QJsonObject{{"plan", planJson(share, cards)}});
    };
    Handler write = [this](const HTTPRequest& r) { return mutation(r); };

    // Signs in, sets up the routes and loads the plan, so a test starts with an entry for m1 in
    // the store. The routes have to be there before that load.
    void signIn(const QString& role = "COACH", bool canManage = true) {
        signInAs(role);
        transport->on("GET", kApi + "events/m1/match-plan",
                      [canManage, this](const HTTPRequest&) {
                          // canManage is captured by value because the route lives on after signIn
                          // has returned. The plan loaded here is always shared.
                          return FakeReply::json(200, QJsonObject{{"plan", planJson(true, cards)}, {"canManage", canManage}});
                      });
        // The trailing star takes in the paths below the plan, such as cards and sections, so they
        // all end up in write. GET isn't in the list, so replacing write doesn't change how the
        // plan loads.
        for (const char* method : {"PATCH", "DELETE", "PUT", "POST"})
            transport->on(method, kApi + "events/m1/match-plan*", [this](const HTTPRequest& r) { return write(r); });
        await(store->loadMatchPlan("m1"));
    }
    // Empty both when there is no entry for m1 and when the entry has no plan. A test that must
    // tell the two apart has to ask matchPlans().contains first.
    std::optional<MatchPlan> plan() const { return store->matchPlans().value("m1").plan; }
    // Needs a plan in the store, since the optional is read without a check.
    QStringList cardIDs() const {
        QStringList ids;
        // The local copy keeps the cards alive during the loop. Looping over plan()->cards
        // directly would walk through a temporary that may already be gone.
        const auto kept = plan();
        for (const auto& card : kept->cards)
            ids << card.id;
        return ids;
    }
    // Looks for the device copy under the signed-in user u1, as copies are kept per event and
    // user.
    bool cached() const { return store->matchPlanCache()->entry("m1", "u1").has_value(); }

    // Gives back what the task threw, or a null pointer if it succeeded. The thrown exception
    // stays alive after the catch block through the returned pointer.
    template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // Deletes a card by way of writeMatchPlanCards, which checks the permission and the write mark
    // before it runs op. The id is taken by value because the coroutine may still need it after
    // the caller's argument is gone.
    QCoro::Task<void> deleteCard(QString id) {
        const std::function<QCoro::Task<AppStore::MatchPlanChange>()> op = [this, id] {
            return store->deleteMatchPlanCard("m1", id);
        };
        co_await store->writeMatchPlanCards("m1", op);
    }
    // Drops the person that the save returns, so a section save has the same Task<void> type as
    // the other writes and fits in one table with them.
    QCoro::Task<void> saveSection(QString text) {
        co_await store->saveMatchPlanSection("m1", MatchPlan::SectionKey::general, text, std::nullopt);
    }
};

TEST_F(PlanWrites, WholePlanWritesKeepTheAnsweredPlanAndTheDeviceCopyFollowsSharing) {
    signIn();
    // Loading a shared plan must already have made a device copy. Without this check the copy's
    // absence after withdrawing would prove little.
    ASSERT_TRUE(cached());
    // The answer has no sharedAt, and with it the device copy goes. Sharing again brings both
    // back.
    await(store->unshareMatchPlan("m1"));
    EXPECT_FALSE(plan()->sharedAt);
    EXPECT_FALSE(cached());
    await(store->shareMatchPlan("m1"));
    EXPECT_TRUE(plan()->sharedAt);
    EXPECT_TRUE(cached());

    // A blank number is sent as an explicit null, which differs from starting a plan, where the
    // key is left out. Other text goes out as typed, spaces included.
    const std::pair<QString, QJsonValue> numbers[] = {{QStringLiteral("  \n"), QJsonValue()},
                                                      {QStringLiteral(" 12 "), QJsonValue(QStringLiteral(" 12 "))}};
    for (const auto& [typed, sent] : numbers) {
        await(store->saveMatchNumber("m1", typed));
        EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last()), (QJsonObject{{"matchNumber", sent}}));
    }

    write = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"deleted", true}}); };
    await(store->deleteMatchPlan("m1"));
    // Deleting empties the entry but doesn't remove it. This has to be checked separately, since
    // plan() is empty in both cases, and canManage must survive in the entry.
    ASSERT_TRUE(store->matchPlans().contains("m1"));
    EXPECT_FALSE(plan());
    EXPECT_TRUE(store->matchPlans().value("m1").canManage);
    EXPECT_FALSE(cached());
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());
}

TEST_F(PlanWrites, OneWriteMarkGuardsPlanSectionAndCardWrites) {
    signIn();
    // Wraps mutation and not write, because a handler calling write would call itself.
    write = [this](const HTTPRequest& r) { return held(mutation(r)); };
    auto first = store->shareMatchPlan("m1");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // Counted once the share request is out, so any growth would come from one of the refused
    // writes.
    const int before = transport->requests.size();
    // These are tried one after another while the share is held. Moving c1 down by one is a real
    // move, so its refusal comes from the mark and not from the move being pointless.
    const std::exception_ptr refusals[] = {
        failureOf(store->unshareMatchPlan("m1")),
        failureOf(saveSection("x")),
        failureOf(deleteCard("c2")),
        failureOf(store->moveMatchPlanCard("m1", "c1", 1)),
    };
    for (const auto& refusal : refusals)
        EXPECT_TRUE(storesupport::isServerError(refusal, 409, "The match plan is already being saved."));
    EXPECT_EQ(transport->requests.size(), before);
    transport->release();
    await(std::move(first));
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());
}

TEST_F(PlanWrites, TheLoadedAnswerDecidesWhoMayWrite) {
    // The role is coach, but the loaded answer says canManage false, and that decides for plan,
    // section and card writes alike.
    signIn("COACH", false);
    const int before = transport->requests.size();
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->shareMatchPlan("m1")), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(saveSection("x")), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(deleteCard("c1")), APIError::Kind::accessDenied));
    // Card writes need a loaded plan, even for a coach.
    const std::function<QCoro::Task<AppStore::MatchPlanChange>()> never;
    // The function is empty, and calling it would throw std::bad_function_call. Getting
    // accessDenied shows that the check comes before the operation is run.
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->writeMatchPlanCards("m9", never)), APIError::Kind::accessDenied));
    EXPECT_EQ(transport->requests.size(), before);
}

TEST_F(PlanWrites, SectionSavesCountUTF16UnitsAndNameWhoSavedInBetween) {
    signIn();
    // The answer carries revision 5 where the store held 3, and it names a person who saved in
    // between. The store must take over the answered revision and not count up its own.
    write = [](const HTTPRequest& r) {
        const QJsonObject sent = FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"section", sectionJson("general", sent["text"].toString(), 5,
                                                                        "2026-03-06T10:00:00Z")},
                                                {"changedInMeantimeBy", QJsonObject{{"id", "u9"}, {"name", "Jonas"}}}});
    };
    // Exactly 20,000 units, the longest text that still goes through.
    const QString limit(20000, u'x');
    const auto person = await(store->saveMatchPlanSection("m1", MatchPlan::SectionKey::general, limit, std::nullopt));
    ASSERT_TRUE(person);
    EXPECT_EQ(person->name, "Jonas");
    // The last argument of the save was empty, so the store filled in the revision of the section
    // it holds, which is 3.
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last())["baseRevision"].toInt(), 3);
    EXPECT_EQ(plan()->section(MatchPlan::SectionKey::general)->revision, 5);
    // Saving a section moves the plan's own time forward too, from 11:00 on 1 March to the time of
    // the answered section.
    EXPECT_EQ(plan()->updatedAt, QDateTime::fromString("2026-03-06T10:00:00Z", Qt::ISODate));

    const int before = transport->requests.size();
    // The last character lies outside the Basic Multilingual Plane and takes two UTF-16 units:
    // 19,999 + 2 = 20,001, one over the limit. Counted as code points it would be 20,000 and pass.
    const QString astral = QString(19999, u'x') + QString::fromUcs4(U"\U0001F3D0");
    EXPECT_TRUE(storesupport::isServerError(failureOf(saveSection(astral)), 400,
                                            "Sections can be up to 20,000 characters."));
    // The store refuses the long text itself, so nothing is sent.
    EXPECT_EQ(transport->requests.size(), before);

    // Here the text is short enough for the store's own check, so the refusal comes from the
    // server, and its code is turned into the same sentence.
    write = [](const HTTPRequest&) { return serverError(400, "InvalidMatchPlan"); };
    EXPECT_TRUE(storesupport::isServerError(failureOf(saveSection("y")), 400, "Sections can be up to 20,000 characters."));
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());
}

TEST_F(PlanWrites, CardChangesApplyToThePlanHeldWhenTheReplyArrives) {
    signIn();
    // One handler answers for the card routes, and the order of its checks matters: /duplicate is
    // recognised by its path before the method is looked at, and /cards is reached only when the
    // method is neither POST nor DELETE.
    write = [](const HTTPRequest& r) {
        const QString path = FakeTransport::routeKey(r);
        if (path.endsWith("/duplicate"))
            return FakeReply::json(201, QJsonObject{{"card", cardJson("c1copy")}});
        if (r.method == "POST")
            return FakeReply::json(201, QJsonObject{{"card", cardJson("new", 1, {playerJson("p9", 19, "Berg-Nowak")})}});
        if (r.method == "DELETE")
            return FakeReply::json(200, QJsonObject{{"deleted", true}});
        if (path.endsWith("/cards")) {
            QJsonArray list;
            // Sends the cards back in the order asked for, so the new order in the store can be
            // followed from request to reply.
            for (const QJsonValue id : FakeTransport::bodyObject(r)["cardIds"].toArray())
                list.append(cardJson(id.toString()));
            return FakeReply::json(200, QJsonObject{{"cards", list}});
        }
        return FakeReply::json(200, QJsonObject{{"card", cardJson("c2", 4)},
                                                {"changedInMeantimeBy", QJsonObject{{"id", "u9"}, {"name", "Jonas"}}}});
    };
    const MatchPlan::CardInput blank;
    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> create = [this, blank] {
        return store->createMatchPlanCard("m1", blank);
    };
    EXPECT_EQ(await(store->writeMatchPlanCard("m1", create)).id, "new");
    // A created card goes to the end of the plan. Its player p9 now has number 19, and the check
    // below expects c1, which held number 9, to show that as well.
    EXPECT_EQ(cardIDs(), (QStringList{"c1", "c2", "c3", "new"}));
    // The same opponent player reads alike on every card.
    EXPECT_EQ(plan()->cards[0].players[0].jerseyNumber, 19);
    // The plan was last updated on 1 March at 11:00, and the card in the reply says 10:00 of that
    // day, so neither of them can be the source of this time.
    EXPECT_EQ(plan()->updatedAt, now) << "stamped with the later of its own and now";

    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> duplicate = [this] {
        return store->duplicateMatchPlanCard("m1", "c1");
    };
    await(store->writeMatchPlanCard("m1", duplicate));
    // The copy is placed right behind the card it was made from, not at the end like a new card.
    EXPECT_EQ(cardIDs(), (QStringList{"c1", "c1copy", "c2", "c3", "new"}));

    const std::function<QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> save =
        [this, blank] { return store->saveMatchPlanCard("m1", "c2", blank, 1); };
    EXPECT_EQ(await(store->writeMatchPlanCardRevision("m1", save))->name, "Jonas");
    // c2 was at revision 1. The store keeps the 4 from the answer, which the next save of this
    // card builds on.
    EXPECT_EQ(plan()->card("c2")->revision, 4);

    await(deleteCard("c1copy"));
    EXPECT_EQ(cardIDs(), (QStringList{"c1", "c2", "c3", "new"}));

    // The next three moves change nothing: c1 is already first, "new" is already last, and "gone"
    // isn't in the plan. They end without an error and without a request.
    const int before = transport->requests.size();
    await(store->moveMatchPlanCard("m1", "c1", -1));
    await(store->moveMatchPlanCard("m1", "new", 1));
    await(store->moveMatchPlanCard("m1", "gone", 1));
    EXPECT_EQ(transport->requests.size(), before);
    // Moving c2 down by one swaps it with c3, and the request names the full order of ids, not
    // just the card that moved.
    await(store->moveMatchPlanCard("m1", "c2", 1));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.last())["cardIds"].toArray(),
              (QJsonArray{"c1", "c3", "c2", "new"}));
    EXPECT_EQ(cardIDs(), (QStringList{"c1", "c3", "c2", "new"}));
    EXPECT_TRUE(cached());
}

TEST_F(PlanWrites, ATeamSwitchDuringEachWriteLeavesNoTrace) {
    using Start = std::function<QCoro::Task<void>()>;
    // The table holds functions and not running tasks, so each write begins only after its own
    // restart and sign-in inside the loop.
    const std::pair<const char*, Start> writes[] = {
        {"share", [this] { return store->shareMatchPlan("m1"); }},
        {"section", [this] { return saveSection("x"); }},
        {"card", [this] { return deleteCard("c1"); }},
    };
    for (const auto& [name, start] : writes) {
        SCOPED_TRACE(name);
        restart();
        signIn();
        // Only the share, a POST, gets as far as answer. It runs first, while write is still the
        // plain handler. The later rounds find the holding handler of the round before here, but
        // answer DELETE and PUT themselves.
        const Handler answer = write;
        write = [answer](const HTTPRequest& r) {
            return held(r.method == "DELETE" ? FakeReply::json(200, QJsonObject{{"deleted", true}})
                                             : r.method == "PUT" ? FakeReply::json(200, QJsonObject{{"section", sectionJson("general", "x", 4, "2026-03-06T10:00:00Z")}})
                                                                 : answer(r));
        };
        auto task = start();
        // Exactly one held reply means the write is on its way and the store is waiting, the
        // moment at which the switch has to happen.
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
        await(store->selectTeam(teamNamed("t2")));
        // This mark belongs to the new team. The old write must not take it away when it ends,
        // although the event id is the same.
        store->editMatchPlanWrites([](auto& set) { set.insert("m1"); }); // a write of t2
        transport->release();
        // The held replies are successes, so the cancellation can come only from the team switch.
        EXPECT_TRUE(storesupport::isCancelled(failureOf(std::move(task))));
        EXPECT_TRUE(store->matchPlans().isEmpty());
        EXPECT_TRUE(store->matchPlanWrites().contains("m1"));
    }
}

TEST_F(PlanWrites, LookUpsAfterATeamSwitchAreCancelledAndNoTeamMeansNoRequest) {
    signIn();
    transport->on("GET", kApi + "events/m1/match-plan/scout-evidence", [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                                                     {"matches", QJsonArray{}},
                                                     {"unreadableScouts", 0},
                                                     {"players", QJsonArray{}}}));
    });
    // A look-up only reads, yet its late answer is about the old team, so the caller gets a
    // cancellation and not the evidence.
    auto evidence = store->loadScoutEvidence("m1");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    EXPECT_TRUE(storesupport::isCancelled(failureOf(std::move(evidence))));
    // With no active team there is nothing to ask for: the call returns an empty list, which isn't
    // an error, and sends no request.
    store->setActiveTeam(std::nullopt);
    const int before = transport->requests.size();
    EXPECT_TRUE(await(store->loadScoutedMatches()).isEmpty());
    EXPECT_EQ(transport->requests.size(), before);
}

} // namespace
