// The coach's fine writes: what each sends or refuses before sending, one write per key,
// and the board reload every success waits for.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Status = FineBoard::Fine::Status;
using Handler = std::function<FakeReply(const HTTPRequest&)>;

// Sets only the fields these tests depend on; the rest keep their defaults. The unit label matters
// for edits: without one, editFine leaves the quantity out of its body.
FineBoard::Fine fine(const QString& id, Status status, std::optional<QString> unit = std::nullopt) {
    FineBoard::Fine f;
    f.id = id;
    f.status = status;
    f.unitLabel = unit;
    return f;
}

// A null unit makes a flat item, issued without a quantity. An item with a unit needs a quantity
// of at least 1.
FineCatalogItem item(std::optional<QString> unit, bool active = true) {
    FineCatalogItem i;
    i.id = "item-1";
    i.title = "Late";
    i.unitLabel = unit;
    i.isActive = active;
    return i;
}

// The status stays OPEN whichever write it answers, so no test here can read a fine's new state
// from a reply. What the store shows after a write is checked through the reloaded board.
QJsonObject summary(const QString& id) {
    return QJsonObject{{"id", id}, {"status", "OPEN"}, {"quantity", 1}, {"amountCents", 500}};
}

// Adds to the signed-in store a counted board route and one replaceable handler for every fine
// write, plus helpers that turn a task's outcome into something a test can compare.
class FineWrites : public TeamData {
protected:
    // Counts loads of t1's board only, and only those after signInAs has returned, because the
    // counting route is registered then. Tests compare it with an earlier snapshot where the exact
    // number doesn't matter.
    int boardLoads = 0;
    // Default success replies, picked by method first and then by path: a delete gets a bare
    // success, a POST to the collection a list of fines, and a change to one fine a single object.
    Handler write = [](const HTTPRequest& r) {
        if (r.method == "DELETE")
            return FakeReply::json(200, QJsonObject{{"success", true}});
        if (r.url.path().endsWith("/fines"))
            return FakeReply::json(200, QJsonObject{{"fines", QJsonArray{summary("f9")}}});
        return FakeReply::json(200, QJsonObject{{"fine", summary("f1")}});
    };

    void signIn(const QString& role = "COACH") {
        // Must come first: signInAs registers a quiet board route for t1 through quietTeam, and
        // the counting route below has to take its place.
        signInAs(role);
        transport->on("GET", kApi + "teams/t1/fines/board", [this](const HTTPRequest&) {
            ++boardLoads;
            QJsonObject board = emptyFineBoard();
            // Stamps each board with its load number, so the second load reads "EUR-2" and a test
            // can tell which reload the store is showing.
            board.insert("currency", "EUR-" + QString::number(boardLoads));
            return FakeReply::json(200, board);
        });
        // The handler is looked up through the fixture at request time, so a test can assign a new
        // one to write after signing in. The trailing * also covers catalogue paths, which is why
        // the catalogue tests register their own routes after this.
        for (const char* method : {"POST", "PATCH", "DELETE"})
            transport->on(method, kApi + "teams/t1/fines*", [this](const HTTPRequest& r) { return write(r); });
    }
    // Runs the task to its end and hands back what it threw, or null on success. It takes only
    // tasks without a result, so tests of catalogue saves, which return the item, catch for
    // themselves.
    std::exception_ptr failureOf(QCoro::Task<void> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // True only for an APIError of kind accessDenied. Success (null), another kind of APIError and
    // any other exception all give false.
    static bool denied(const std::exception_ptr& e) {
        try {
            // Rethrowing a null exception_ptr is undefined, so a task that succeeded has to skip
            // this.
            if (e)
                std::rethrow_exception(e);
        } catch (const APIError& error) {
            return error.kind() == APIError::Kind::accessDenied;
        } catch (...) {
        }
        return false;
    }
    // Signing in moves its own requests out of the transport, so the token refresh POST made
    // during start isn't counted here.
    int writes() const {
        int n = 0;
        for (const HTTPRequest& r : transport->requests)
            n += r.method != "GET";
        return n;
    }
};

TEST_F(FineWrites, IssuingSendsOnlyWhatTheItemTakes) {
    signIn();
    // The expected body is compared as a whole, so a key that should have been left out fails the
    // case just as a missing one does.
    struct Case {
        const char* name;
        FineCatalogItem item;
        std::optional<qint64> quantity;
        QString note;
        QJsonObject expected;
    };
    const QJsonArray members{"u2", "u3"};
    // A flat item drops even a quantity of 0, which a unit item would refuse. A note is trimmed
    // first: " \n " becomes empty and its reason key is omitted, while "  Too slow \n" is sent as
    // "Too slow".
    const QList<Case> cases{
        {"flat item, no quantity", item(std::nullopt), std::nullopt, "",
         QJsonObject{{"catalogItemId", "item-1"}, {"issuedToUserIds", members}}},
        {"flat item ignores a quantity", item(std::nullopt), 0, " \n ",
         QJsonObject{{"catalogItemId", "item-1"}, {"issuedToUserIds", members}}},
        {"unit item, one", item(QString("goals")), 1, "  Too slow \n",
         QJsonObject{{"catalogItemId", "item-1"}, {"issuedToUserIds", members}, {"quantity", 1}, {"reason", "Too slow"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's POST and board reload, so exactly one POST should match below.
        transport->requests.clear();
        await(store->issueFine(c.item, {"u2", "u3"}, c.quantity, std::nullopt, c.note));
        const auto posts = transport->matching("POST", kApi + "teams/t1/fines");
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(FakeTransport::bodyObject(posts[0]), c.expected);
    }
    transport->requests.clear();
    await(store->issueFine(item(std::nullopt), {"u2"}, std::nullopt, QString("e1"), ""));
    // The first request is the write itself, since the board reload follows it.
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.first())["eventId"], "e1");
}

TEST_F(FineWrites, IssuingRefusesBeforeSending) {
    signIn();
    // Joins status and code so one comparison covers both; the code carries the user's message,
    // with the item's unit label in it. Any other exception gives an empty string, which fails the
    // comparison.
    const auto quantityText = [](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const APIError& error) {
            return QString::number(error.status()) + " " + error.code();
        } catch (...) {
        }
        return QString();
    };
    // Missing, zero and negative are all refused with the same message.
    for (const std::optional<qint64> quantity : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-2)})
        EXPECT_EQ(quantityText(failureOf(store->issueFine(item(QString("goals")), {"u2"}, quantity, std::nullopt, ""))),
                  "400 Enter how many goals.");
    // An empty member list and, below, an archived item are refused as access denied, even for a
    // coach.
    EXPECT_TRUE(denied(failureOf(store->issueFine(item(std::nullopt), {}, std::nullopt, std::nullopt, ""))));
    EXPECT_TRUE(denied(failureOf(store->issueFine(item(std::nullopt, false), {"u2"}, std::nullopt, std::nullopt, ""))));
    // Covers all five refused calls above: none reached the transport, and none left its key
    // behind.
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(store->fineWrites().isEmpty());
}

TEST_F(FineWrites, APlayerMayIssueNothing) {
    signIn("PLAYER");
    EXPECT_TRUE(denied(failureOf(store->issueFine(item(std::nullopt), {"u2"}, std::nullopt, std::nullopt, ""))));
    // An open fine is one a coach could mark paid, so the refusal here comes from the role and not
    // from the fine's state.
    EXPECT_TRUE(denied(failureOf(store->markFinePaid(fine("f1", Status::open)))));
    EXPECT_EQ(writes(), 0);
}

TEST_F(FineWrites, EachChangeGoesToItsPathOnlyFromTheStatesThatAllowIt) {
    signIn();
    using Op = std::function<QCoro::Task<void>(const FineBoard::Fine&)>;
    struct Case {
        const char* name;
        Op op;
        QList<Status> allowed;
        QString method;
        QString path;
        // Null means the request must carry no body or an empty one.
        std::optional<QJsonObject> body;
    };
    // The edit passes quantity 3 for a fine without a unit, so the quantity is dropped. Its blank
    // reason is still sent as "", unlike issuing, which omits the key.
    const QList<Case> cases{
        {"edit", [this](const FineBoard::Fine& f) { return store->editFine(f, 3, "  \n"); }, {Status::open}, "PATCH",
         "teams/t1/fines/f1", QJsonObject{{"reason", ""}}},
        {"delete", [this](const FineBoard::Fine& f) { return store->deleteFine(f); }, {Status::open}, "DELETE",
         "teams/t1/fines/f1", std::nullopt},
        {"mark paid", [this](const FineBoard::Fine& f) { return store->markFinePaid(f); }, {Status::open}, "POST",
         "teams/t1/fines/f1/mark-paid", std::nullopt},
        {"waive", [this](const FineBoard::Fine& f) { return store->waiveFine(f, " Injured "); }, {Status::open}, "POST",
         "teams/t1/fines/f1/waive", QJsonObject{{"reason", "Injured"}}},
        {"reopen", [this](const FineBoard::Fine& f) { return store->reopenFine(f); }, {Status::paid, Status::waived},
         "POST", "teams/t1/fines/f1/reopen", std::nullopt},
    };
    for (const Case& c : cases) {
        // Five operations over four statuses make 20 combinations, of which 6 are allowed: four
        // from open, and reopen from paid and from waived. A pending payment allows none of them.
        for (const Status status : {Status::open, Status::pendingPayment, Status::paid, Status::waived}) {
            SCOPED_TRACE(std::string(c.name) + " from status " + std::to_string(int(status)));
            // Both writes() and the match below must see this combination's requests alone.
            transport->requests.clear();
            const std::exception_ptr failure = failureOf(c.op(fine("f1", status)));
            if (!c.allowed.contains(status)) {
                EXPECT_TRUE(denied(failure));
                EXPECT_EQ(writes(), 0);
                continue;
            }
            ASSERT_FALSE(failure);
            const auto sent = transport->matching(c.method, kApi + c.path);
            ASSERT_EQ(sent.size(), 1);
            if (c.body)
                EXPECT_EQ(FakeTransport::bodyObject(sent[0]), *c.body);
            else
                EXPECT_TRUE(!sent[0].body || sent[0].body->isEmpty());
        }
    }
    // A unit fine's edit carries the new quantity.
    transport->requests.clear();
    await(store->editFine(fine("f1", Status::open, QString("goals")), 4, " Late "));
    const auto edits = transport->matching("PATCH", kApi + "teams/t1/fines/f1");
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(edits.first()), (QJsonObject{{"quantity", 4}, {"reason", "Late"}}));
}

TEST_F(FineWrites, OneWritePerKeyAndEachSuccessWaitsForTheReloadedBoard) {
    signIn();
    const int before = boardLoads;
    // Holds the reply for f1 until release() and answers f2 at once, so the two writes overlap and
    // the later one finishes first.
    write = [](const HTTPRequest& r) {
        return r.url.path().endsWith("f1/mark-paid") ? held(FakeReply::json(200, QJsonObject{{"fine", summary("f1")}}))
                                                     : FakeReply::json(200, QJsonObject{{"fine", summary("f2")}});
    };
    auto first = store->markFinePaid(fine("f1", Status::open));
    // Waits until the request is at the transport, so the first write is known to be in flight
    // before a second is tried.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->fineWrites().contains("f1"));
    // The same fine again is refused; another fine goes ahead.
    const std::exception_ptr busy = failureOf(store->markFinePaid(fine("f1", Status::open)));
    ASSERT_TRUE(busy);
    EXPECT_EQ(APIError::userMessage(busy), "A change is already being saved.");
    await(store->markFinePaid(fine("f2", Status::open)));
    EXPECT_GT(boardLoads, before) << "the other write reloaded the board before returning";
    // Taken after f2's reload, so the check after release proves that f1 made a reload of its own
    // instead of relying on f2's.
    const int afterSecond = boardLoads;
    transport->release();
    await(std::move(first));
    EXPECT_GT(boardLoads, afterSecond);
    // The store must hold the newest board: with boardLoads at 2, its currency has to be "EUR-2".
    EXPECT_EQ(store->fineBoard()->currency, "EUR-" + QString::number(boardLoads));
    EXPECT_TRUE(store->fineWrites().isEmpty());

    // A failed write frees its key and reloads nothing.
    write = [](const HTTPRequest&) { return serverError(400, "FineNotOpen"); };
    const int loads = boardLoads;
    EXPECT_TRUE(failureOf(store->markFinePaid(fine("f1", Status::open))));
    EXPECT_TRUE(store->fineWrites().isEmpty());
    EXPECT_EQ(boardLoads, loads);
}

TEST_F(FineWrites, ATeamSwitchDuringAWriteCancelsItWithoutARefresh) {
    signIn();
    write = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"fine", summary("f1")}})); };
    auto pending = store->waiveFine(fine("f1", Status::open), "");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->selectTeam(teamNamed("t2")));
    // Taken after the switch, so a later increase could only come from the old team's board being
    // loaded again.
    const int loads = boardLoads;
    // The server's answer is a success, yet the task must still end as cancelled because the team
    // it was for is no longer selected.
    transport->release();
    const std::exception_ptr failure = failureOf(std::move(pending));
    EXPECT_TRUE(storesupport::isCancelled(failure));
    EXPECT_EQ(boardLoads, loads);
    EXPECT_TRUE(store->fineWrites().isEmpty());
}

TEST_F(FineWrites, AFineIDIsEncodedInThePathButKeyedAsItIs) {
    signIn();
    write = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"fine", summary("f1")}})); };
    // The space and the slash both need escaping; a raw slash would split the id into two path
    // segments. The fine is paid because reopen refuses an open one.
    auto pending = store->reopenFine(fine("f 1/x", Status::paid));
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->fineWrites().contains("f 1/x"));
    // With the reply held, no board reload has been sent yet, so the last request is still the
    // write. The section call keeps what follows "/fines/".
    EXPECT_EQ(transport->requests.last().url.toString(QUrl::FullyEncoded).section("/fines/", 1), "f%201%2Fx/reopen");
    transport->release();
    await(std::move(pending));
    // An id that encodes to nothing is never sent.
    EXPECT_TRUE(failureOf(store->reopenFine(fine("..", Status::paid))));
    EXPECT_FALSE(transport->requests.last().url.toString().contains(".."));
}

TEST_F(FineWrites, CatalogueSavesSendEveryKeyAndReloadTheCatalogue) {
    signIn();
    int catalogLoads = 0;
    QStringList loadedPaths;
    // The * lets the route match with or without the includeInactive query; the paths are kept so
    // the test can tell which was asked for.
    transport->on("GET", kApi + "teams/t1/fines/catalog*", [&](const HTTPRequest& r) {
        ++catalogLoads;
        loadedPaths << r.url.toString();
        return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}});
    });
    transport->on("POST", kApi + "teams/t1/fines/catalog", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"item", QJsonObject{{"id", "i9"}, {"title", "Late"},
                                                                      {"defaultAmountCents", 500}, {"isActive", true}}}});
    });
    transport->on("PATCH", kApi + "teams/t1/fines/catalog/*", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"item", QJsonObject{{"id", "i 1"}, {"title", "Late"},
                                                                      {"defaultAmountCents", 500}, {"isActive", true}}}});
    });
    transport->on("DELETE", kApi + "teams/t1/fines/catalog/*",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });

    // Text is trimmed, and a blank unit counts as none. The unit and the payment period are then
    // sent as explicit nulls, not left out.
    const FineCatalogItem saved = await(store->saveFineCatalogItem(std::nullopt, " Late \n", "", 500, QString("  "), std::nullopt));
    EXPECT_EQ(saved.id, "i9");
    const auto posts = transport->matching("POST", kApi + "teams/t1/fines/catalog");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]),
              (QJsonObject{{"title", "Late"}, {"description", ""}, {"defaultAmountCents", 500},
                           {"unitLabel", QJsonValue()}, {"paymentPeriodDays", QJsonValue()}}));
    EXPECT_EQ(catalogLoads, 1);
    EXPECT_TRUE(loadedPaths.last().endsWith("?includeInactive=true")) << "a coach sees archived items";
    EXPECT_TRUE(store->fineCatalogLoaded());

    // An existing item turns the save into a PATCH on its own path, where the id "i 1" is encoded
    // as "i%201".
    FineCatalogItem existing = item(QString("minute"));
    existing.id = "i 1";
    await(store->saveFineCatalogItem(existing, "Late", " per minute ", 50, QString(" minute "), 7));
    const auto patches = transport->matching("PATCH", kApi + "teams/t1/fines/catalog/i%201");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(patches[0])["unitLabel"], "minute");
    EXPECT_EQ(FakeTransport::bodyObject(patches[0])["paymentPeriodDays"], 7);
    // Brings the catalogue loads to four: one after the create, one before and one after the edit,
    // and one after this archive.
    await(store->archiveFineCatalogItem(existing));
    EXPECT_EQ(transport->count("DELETE", kApi + "teams/t1/fines/catalog/i%201"), 1);
    // The change reads the catalogue as saved before it, and each write reloads it after.
    EXPECT_EQ(catalogLoads, 4);
}

TEST_F(FineWrites, TwoNewCatalogueItemsCannotBeSavedAtOnce) {
    signIn();
    transport->on("POST", kApi + "teams/t1/fines/catalog", [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"item", QJsonObject{{"id", "i9"}, {"title", "Late"},
                                                                           {"defaultAmountCents", 500}, {"isActive", true}}}}));
    });
    // A new item has no id to tell it from another, so two creates with different titles still
    // block each other.
    auto first = store->saveFineCatalogItem(std::nullopt, "Late", "", 500, std::nullopt, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    std::exception_ptr busy;
    try {
        await(store->saveFineCatalogItem(std::nullopt, "Kit", "", 300, std::nullopt, std::nullopt));
    } catch (...) {
        busy = std::current_exception();
    }
    ASSERT_TRUE(busy);
    EXPECT_EQ(APIError::userMessage(busy), "A change is already being saved.");
    transport->release();
    await(std::move(first));
}

TEST_F(FineWrites, AMemberLoadsOnlyActiveItemsAndMayChangeNone) {
    signIn("PLAYER");
    QString path;
    transport->on("GET", kApi + "teams/t1/fines/catalog*", [&](const HTTPRequest& r) {
        path = r.url.toString();
        return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}});
    });
    // Loading is open to a player, but the request must not ask for archived items as a coach's
    // does.
    await(store->loadFineCatalog());
    EXPECT_FALSE(path.contains("includeInactive"));
    // The item is active, so it is the player's role that gets the archive refused.
    EXPECT_TRUE(denied(failureOf(store->archiveFineCatalogItem(item(std::nullopt)))));
    std::exception_ptr failure;
    try {
        await(store->saveFineCatalogItem(std::nullopt, "Late", "", 500, std::nullopt, std::nullopt));
    } catch (...) {
        failure = std::current_exception();
    }
    EXPECT_TRUE(denied(failure));
}

} // namespace
