// The drill library store against the in-memory transport: choosing the training,
// loading by generation, and the category and drill operations.
#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLError.h"
#include "planner/store/DrillLibraryStore.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::spinUntil;
using namespace PlannerContracts;
using namespace std::chrono_literals;

namespace {

// Every plan route of event e1 starts here, so routes and request counts use the same text.
const QString kBase = QStringLiteral("/api/mobile/events/e1/training-plan");

Event libTraining(const QString& id, const QDateTime& date, const QString& type = "TRAINING") {
    Event e;
    e.id = id;
    e.date = date;
    e.type = type;
    e.teamId = QStringLiteral("t1");
    return e;
}

// Fixed dates are enough, because the code under test is handed its upcoming and past trainings as
// separate arguments and the clock plays no part.
QDateTime day(int d) { return QDateTime(QDate(2026, 5, d), QTime(18, 0), Qt::UTC); }

// Goes through the same wire coding as the app's contracts, so a fake answer has the shape the
// store decodes. The value must encode to an object: anything else, such as a list, would become
// an empty object.
QJsonValue json(const auto& value) {
    return QJsonDocument::fromJson(coding::encode(value, coding::wire())).object();
}

// The id fills two fields, so categories with different ids differ in both.
DrillCategory libCategory(const QString& id, const QString& label, const QString& group = "CUSTOM") {
    return DrillCategory{id, group, id, label, QString("t1"), 0};
}

// Leaving the categories out means they are unset, which is not the same as an empty list; the
// rename test relies on that difference.
LibraryDrill libDrill(const QString& id, const QString& name, std::optional<QList<DrillCategory>> categories = {}) {
    LibraryDrill d;
    d.id = id;
    d.name = name;
    d.scope = "TEAM";
    d.drillContent = DrillContent::make();
    d.categories = std::move(categories);
    return d;
}

// The fake server's state lives in the members below. The route handlers read them at each
// request, so a test changes a list and calls load() again to see the new answer.
class DrillLibraryStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    // Holds the api by plain pointer. Being declared after it, the store is destroyed first.
    std::shared_ptr<DrillLibraryStore> store;
    // Counts the calls to the callback that the store is given for an expired session.
    int expired = 0;
    QList<DrillCategory> categories{libCategory("c1", "Serve", "SKILL"), libCategory("c2", "Mine")};
    QList<LibraryDrill> fits{libDrill("d1", "Alpha"), libDrill("d2", "Bravo"), libDrill("d3", "Charlie")};
    QList<LibraryDrill> other{libDrill("d4", "Delta")};
    QList<Participant> going{Participant{"u1", QString("Ann"), QString("SETTER"), {}, {}}};

    void SetUp() override {
        // The two auth routes are registered before the session is restored, so a token refresh
        // during the restore finds its answer.
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        // Stored tokens use the file coding, not the wire coding of the requests.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        // Pins the language list to English, whatever the machine running the tests is set to.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        // A fatal check: without a session the requests of every test would fail for the wrong
        // reason.
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        serve(kBase);
        store = DrillLibraryStore::make(api.get(), "t1", [this] { ++expired; });
    }

    // Registering a route again replaces its handler, so calling this a second time for the same
    // base undoes the failing or held answers that a test put in place.
    void serve(const QString& base) {
        transport->on("GET", base + "/categories", [this](const HTTPRequest&) {
            return FakeReply::json(200, json(Categories{categories}));
        });
        // The library arrives in two named groups. The store joins them in this order, which gives
        // d1 to d4.
        transport->on("GET", base + "/library/search", [this](const HTTPRequest&) {
            return FakeReply::json(200, json(LibrarySearch{{{"fits", fits}, {"needs-other-positions", other}}}));
        });
        transport->on("GET", base + "/participants?source=attending", [this](const HTTPRequest&) {
            return FakeReply::json(200, json(Participants{going}));
        });
    }

    // The flag beside the event says that the training is upcoming.
    DrillLibraryStore::Training e1() { return std::pair<Event, bool>{libTraining("e1", day(3)), true}; }

    void load() { testsupport::await(store->load(e1())); }

    // Keeps the order of the drills, so comparisons check the order as well.
    static QStringList ids(const QList<LibraryDrill>& drills) {
        QStringList result;
        for (const auto& d : drills)
            result.append(d.id);
        return result;
    }
};

} // namespace

TEST(TrainingForPlanning, EarliestUpcomingElseLatestPast) {
    const Event match = libTraining("m", day(1), "MATCH");
    const Event first = libTraining("a", day(5));
    const Event same = libTraining("b", day(5));
    const Event later = libTraining("c", day(9));
    const Event pastOld = libTraining("p1", day(1));
    const Event pastNew = libTraining("p2", day(2));
    // The match on day 1 is the earliest event but is passed over for its type. Trainings a and b
    // tie on day 5 and a wins, coming first in the list. The past training is not considered while
    // an upcoming one exists.
    const auto picked = trainingForPlanning({match, later, first, same}, {pastNew});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->first.id, "a");
    EXPECT_TRUE(picked->second);
    // With just a match ahead, the past list is used: p2 and p3 share the latest day and the first
    // of them is taken.
    const auto past = trainingForPlanning({match}, {pastOld, pastNew, libTraining("p3", day(2))});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->first.id, "p2");
    EXPECT_FALSE(past->second);
    EXPECT_FALSE(trainingForPlanning({match}, {match}));
}

TEST_F(DrillLibraryStoreTest, LoadFillsTheListsAndSelectsTheFirstVisibleDrill) {
    // Until a training is loaded there is no event to build the path from.
    EXPECT_FALSE(store->planPath());
    load();
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->loading());
    EXPECT_EQ(ids(store->drills()), (QStringList{"d1", "d2", "d3", "d4"}));
    EXPECT_EQ(store->categories().size(), 2);
    EXPECT_EQ(store->participants().size(), 1);
    EXPECT_EQ(store->selectedDrillID(), "d1");
    EXPECT_TRUE(store->upcoming());

    // A selection hidden by the catalogue stays; one that left the library moves on.
    DrillCatalog catalog;
    // This query matches d4 alone and stays in force for the loads below.
    catalog.query = "delta";
    store->setCatalog(catalog);
    load();
    EXPECT_EQ(store->selectedDrillID(), "d1");
    // d1 now leaves the library. Of d2, d3 and d4 the query shows just d4, so the selection goes
    // there and not to d2, the first of the whole list.
    fits.removeFirst();
    load();
    EXPECT_EQ(store->selectedDrillID(), "d4");
    // d2 and d3 are still in the library, but neither matches the query, so there is no visible
    // drill to select.
    other.clear();
    load();
    EXPECT_EQ(store->selectedDrillID(), std::nullopt);

    // Without a training: lists emptied, categories kept, nothing sent.
    const int requests = transport->count("GET", kBase + "/categories");
    testsupport::await(store->load(std::nullopt));
    EXPECT_TRUE(store->drills().isEmpty());
    EXPECT_TRUE(store->participants().isEmpty());
    EXPECT_EQ(store->categories().size(), 2);
    EXPECT_EQ(transport->count("GET", kBase + "/categories"), requests);
}

TEST_F(DrillLibraryStoreTest, IdentifiersAreEncodedOrRefused) {
    // The slash must be escaped as %2F, or the id would split into two path segments and reach
    // another route. The four drills prove that the escaped path was the one requested.
    serve("/api/mobile/events/a%2Fb%20c/training-plan");
    testsupport::await(store->load(std::pair<Event, bool>{libTraining("a/b c", day(3)), true}));
    EXPECT_EQ(ids(store->drills()).size(), 4);
    EXPECT_FALSE(store->error());

    // Escaping leaves ".." as it is, and as a path segment it would climb a level. The id is
    // refused with an error instead, and the loading flag still has to go down.
    testsupport::await(store->load(std::pair<Event, bool>{libTraining("..", day(3)), true}));
    EXPECT_TRUE(store->error());
    EXPECT_FALSE(store->loading());
    // Operations refuse such an id too. They report through operationError(), while loads use
    // error().
    EXPECT_FALSE(testsupport::await(store->deleteDrill("..")));
    EXPECT_TRUE(store->operationError());
    EXPECT_EQ(transport->count("DELETE", "/api/mobile/library-drills/.."), 0);
}

TEST_F(DrillLibraryStoreTest, TheFirstFailureAwaitedNamesTheLoad) {
    load();
    // Two of the three requests fail at once. The error shown is that of the categories, which are
    // awaited first, so the text does not depend on which answer arrives first.
    transport->on("GET", kBase + "/categories",
                  [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "categories_down"}}); });
    transport->on("GET", kBase + "/participants?source=attending", [](const HTTPRequest&) {
        return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")));
    });
    // The lists filled by the first load must survive this one.
    load();
    EXPECT_EQ(store->error(), APIError::userMessage(std::make_exception_ptr(APIError::server(500, "categories_down"))));
    EXPECT_EQ(store->drills().size(), 4) << "a failed load keeps the lists";
    EXPECT_FALSE(store->loading());

    // Now the categories succeed with an empty list and the participants fail. The two old
    // categories must remain, since a load applies its answers together or not at all.
    transport->on("GET", kBase + "/categories",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"categories", QJsonArray()}}); });
    transport->on("GET", kBase + "/participants?source=attending",
                  [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); });
    load();
    // One failed load tells the owner once that the session has expired.
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(store->error(), APIError::userMessage(std::make_exception_ptr(APIError::sessionExpired())));
    EXPECT_EQ(store->categories().size(), 2) << "no partial update";
}

TEST_F(DrillLibraryStoreTest, OnlyTheLatestLoadCounts) {
    // Read when a request is answered, not when the route is set up, so one switch decides which
    // load hangs.
    bool holdNext = true;
    const auto held = [&](QJsonValue answer) {
        FakeReply reply = FakeReply::json(200, answer);
        reply.hold = holdNext;
        return reply;
    };
    // Just the categories are held, which is enough to keep the whole load open. The label "Old"
    // would show if the late answer were ever applied.
    transport->on("GET", kBase + "/categories", [&](const HTTPRequest&) {
        return held(json(Categories{{libCategory("old", "Old")}}));
    });
    auto first = store->load(e1());
    EXPECT_TRUE(store->loading());
    // Must come before the next load, or its answers would hang as well.
    holdNext = false;
    serve(kBase);
    // A newer load without a training ends the loading at once; the old answers change nothing.
    testsupport::await(store->load(std::nullopt));
    EXPECT_FALSE(store->loading());
    transport->release();
    // The overtaken load has to run to its end before the checks; otherwise they could pass just
    // because its answer had not been handled yet.
    testsupport::await(std::move(first));
    EXPECT_TRUE(store->categories().isEmpty());
    EXPECT_FALSE(store->loading());
    EXPECT_FALSE(store->event());

    // Load A held, load B answered first: only B counts, loading until B ends.
    holdNext = true;
    transport->on("GET", kBase + "/categories", [&](const HTTPRequest&) {
        return held(json(Categories{{libCategory("old", "Old")}}));
    });
    // Load A stays open through load B and is released after B has filled the lists.
    auto a = store->load(e1());
    holdNext = false;
    serve(kBase);
    testsupport::await(store->load(e1()));
    EXPECT_EQ(store->categories().size(), 2);
    transport->release();
    testsupport::await(std::move(a));
    // A's answer holds one category, "old". Still finding two, with c1 first, shows that A was
    // dropped on arrival.
    EXPECT_EQ(store->categories().size(), 2);
    EXPECT_EQ(store->categories().first().id, "c1");
}

TEST_F(DrillLibraryStoreTest, CategoryOperations) {
    // Refused quietly: no training, a blank label.
    EXPECT_FALSE(testsupport::await(store->createCategory("Drills")));
    load();
    EXPECT_FALSE(testsupport::await(store->createCategory("  \n")));
    EXPECT_EQ(transport->count("POST", kBase + "/categories"), 0);

    // The label sent is echoed back, so "Blocking" below shows that the spaces were removed before
    // the request. The id c2 repeats an existing one on purpose.
    transport->on("POST", kBase + "/categories", [](const HTTPRequest& request) {
        const QString label = FakeTransport::bodyObject(request)["label"].toString();
        return FakeReply::json(200, QJsonObject{{"category", json(libCategory("c2", label))}});
    });
    const auto created = testsupport::await(store->createCategory("  Blocking  "));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->label, "Blocking");
    EXPECT_EQ(store->categories().size(), 3) << "appended even when the id is there already";

    // Renaming reaches the list and every drill filed under it.
    fits = {libDrill("d1", "A", QList<DrillCategory>{libCategory("c2", "Mine")}),
            libDrill("d2", "B", QList<DrillCategory>{libCategory("c1", "Serve", "SKILL"), libCategory("c2", "Mine")}),
            libDrill("d3", "C")};
    // The reload replaces the list, so the category appended above is gone and c2 stands at index
    // 1 again.
    load();
    transport->on("PATCH", "/api/mobile/drill-categories/c2", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"category", json(libCategory("c2", "Ours"))}});
    });
    EXPECT_TRUE(testsupport::await(store->renameCategory("c2", "Ours")));
    EXPECT_EQ(store->categories()[1].label, "Ours");
    EXPECT_EQ(store->drills()[0].categories->first().label, "Ours");
    EXPECT_EQ(store->drills()[1].categories->at(1).label, "Ours");
    // A drill without categories stays unset; the rename does not give it an empty list.
    EXPECT_FALSE(store->drills()[2].categories);

    // Deleting drops the chosen id as well; a failure keeps everything and names itself.
    DrillCatalog catalog;
    // Both categories are chosen, so the check can tell dropping the deleted one from clearing the
    // whole choice.
    catalog.categoryIDs = {"c2", "c1"};
    store->setCatalog(catalog);
    transport->on("DELETE", "/api/mobile/drill-categories/c2",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    EXPECT_TRUE(testsupport::await(store->deleteCategory("c2")));
    EXPECT_EQ(store->categories().size(), 1);
    EXPECT_EQ(store->catalog().categoryIDs, QSet<QString>{"c1"});
    EXPECT_EQ(store->drills()[0].categories->size(), 1) << "the drills' own lists stay";

    // The message follows from status 403, which is read as access denied; the list and its last
    // category stay.
    transport->on("DELETE", "/api/mobile/drill-categories/c1",
                  [](const HTTPRequest&) { return FakeReply::json(403, QJsonObject{{"error", "forbidden"}}); });
    EXPECT_FALSE(testsupport::await(store->deleteCategory("c1")));
    EXPECT_EQ(store->operationError(), APIError::userMessage(std::make_exception_ptr(APIError::accessDenied())));
    EXPECT_EQ(store->categories().size(), 1);
    EXPECT_TRUE(testsupport::await(store->createCategory("New")));
    EXPECT_FALSE(store->operationError()) << "a success clears the text";
}

TEST_F(DrillLibraryStoreTest, FilingAndDeletingDrills) {
    load();
    transport->on("PATCH", "/api/mobile/library-drills/d2", [](const HTTPRequest&) {
        // The answer differs from the request in two ways, a new name and one category where none
        // was sent, to show which parts of it the store takes over.
        LibraryDrill answer = libDrill("d2", "Renamed on server", QList<DrillCategory>{libCategory("c1", "Serve")});
        return FakeReply::json(200, QJsonObject{{"drill", json(answer)}});
    });
    EXPECT_TRUE(testsupport::await(store->setCategories("d2", {})));
    const auto sent = transport->matching("PATCH", "/api/mobile/library-drills/d2");
    ASSERT_EQ(sent.size(), 1);
    // Clearing all categories sends an empty list; the field is not left out.
    EXPECT_EQ(FakeTransport::bodyObject(sent[0])["categoryIds"], QJsonArray());
    EXPECT_EQ(store->drills()[1].name, "Bravo") << "only the categories are taken";
    EXPECT_EQ(store->drills()[1].categories->size(), 1);
    // A drill that is not in the library can still be filed on the server, but the answer does not
    // add it to the list.
    transport->on("PATCH", "/api/mobile/library-drills/zz", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"drill", json(libDrill("zz", "Z"))}});
    });
    EXPECT_TRUE(testsupport::await(store->setCategories("zz", {"c1"})));
    EXPECT_EQ(store->drills().size(), 4);

    for (const QString id : {"d1", "d2", "d3", "d4"})
        transport->on("DELETE", "/api/mobile/library-drills/" + id,
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    // One row is a selection, a query, the drill to delete and the selection expected afterwards.
    struct Case {
        QString selected;
        QString query;
        QString deleted;
        std::optional<QString> after;
    };
    // With all four visible, deleting d2 at index 1 leaves d1, d3, d4, and index 1 is now d3.
    // Deleting d4 at index 3 runs past the new end, so the last one, d3, is taken. In the last row
    // d4 is visible, yet the selection is cleared, because the hidden d1 had no place in the
    // visible list to move on from.
    const QList<Case> cases{
        {"d2", "", "d2", "d3"},          // the next one
        {"d4", "", "d4", "d3"},          // the new last one
        {"d1", "delta", "d4", "d1"},     // another drill's selection stays
        {"d4", "delta", "d4", std::nullopt}, // the only visible one
        {"d1", "delta", "d1", std::nullopt}, // selected but hidden
    };
    for (const Case& c : cases) {
        // The fake server does not forget deleted drills, so each load brings all four back and
        // the rows do not affect each other.
        load();
        DrillCatalog catalog;
        catalog.sort = DrillCatalog::Sort::name;
        catalog.query = c.query;
        store->setCatalog(catalog);
        // Set after the load and the catalogue, since a load may itself move the selection.
        store->setSelectedDrillID(c.selected);
        EXPECT_TRUE(testsupport::await(store->deleteDrill(c.deleted)));
        EXPECT_EQ(store->selectedDrillID(), c.after) << c.selected.toStdString() << " " << c.deleted.toStdString();
        EXPECT_FALSE(ids(store->drills()).contains(c.deleted));
    }
}

TEST_F(DrillLibraryStoreTest, AddingToATraining) {
    load();
    auto drafts = std::make_shared<MemoryPlannerDraftStorage>();
    // Captured by reference in the routes below: the test changes the right to manage and the
    // server's blocks between requests.
    bool manage = false;
    QJsonArray blocks;
    transport->on("GET", kBase, [&](const HTTPRequest&) {
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}, {"blocks", blocks}};
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", manage}});
    });
    const auto planner = [&] {
        auto made = TrainingPlannerStore::make("e1", "t1", api.get(), drafts, [] {});
        // Long enough that the autosave timer cannot fire during the test, so a PUT would have to
        // come from the add itself.
        made->autosaveDelay = std::chrono::hours(1);
        return made;
    };

    auto player = planner();
    // The plan loads but may not be managed, so the add is refused with its own text and the
    // planner is left running, not suspended.
    EXPECT_FALSE(testsupport::await(store->addToTraining("d1", player)));
    EXPECT_EQ(store->operationError(), "Only coaches can plan this training.");
    EXPECT_FALSE(player->suspended());

    transport->on("GET", kBase, [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "x"}}); });
    auto failing = planner();
    EXPECT_FALSE(testsupport::await(store->addToTraining("d1", failing)));
    // When the plan cannot be loaded, the planner's own error is passed on as the operation's
    // error.
    EXPECT_EQ(store->operationError(), failing->error());

    manage = true;
    // Puts the working answer back in place of the 500, now with the right to manage.
    transport->on("GET", kBase, [&](const HTTPRequest&) {
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}, {"blocks", blocks}};
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", manage}});
    });
    TrainingBlock copy = TrainingBlock::make(QString("Alpha"));
    // Acts as the server does: the block is stored in the plan and also returned, so a later GET
    // would contain it.
    transport->on("POST", kBase + "/blocks/from-library", [&](const HTTPRequest&) {
        blocks.append(json(copy));
        return FakeReply::json(200, QJsonObject{{"block", json(copy)}});
    });
    // A save would replace the server's blocks with those sent. The route exists so that an
    // unwanted save is counted and does not fail for lack of an answer.
    transport->on("PUT", kBase, [&](const HTTPRequest& request) {
        blocks = FakeTransport::bodyObject(request)["blocks"].toArray();
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}, {"blocks", blocks}};
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
    });
    auto coach = planner();
    EXPECT_TRUE(testsupport::await(store->addToTraining("d1", coach)));
    EXPECT_FALSE(store->operationError());
    // The block must appear once in the planner, although it is both returned by the POST and part
    // of the server's plan.
    EXPECT_EQ(coach->blocks().size(), 1);
    // After a successful add the planner is suspended with no autosave waiting, so it cannot later
    // write over the plan on its own.
    EXPECT_TRUE(coach->suspended());
    EXPECT_FALSE(coach->hasPendingAutosave());
    EXPECT_EQ(blocks.size(), 1) << "the server holds the block";
    EXPECT_EQ(transport->count("PUT", kBase), 0) << "a clean plan needs no save";
}

// The counts are kept per list of drills: each new list (a load, a reload with other drills, a
// deletion) is counted again, and the catalogue's filters change none of them.
TEST_F(DrillLibraryStoreTest, SourceCountsFollowTheDrills) {
    // A source missing from the map reads as 0, so the check also works before the first load.
    const auto counts = [this] {
        const QMap<LibrarySource, int> kept = store->sourceCounts();
        return QList<int>{kept.value(LibrarySource::all), kept.value(LibrarySource::mine),
                          kept.value(LibrarySource::team), kept.value(LibrarySource::club)};
    };
    EXPECT_EQ(counts(), (QList<int>{0, 0, 0, 0}));
    load();
    EXPECT_EQ(counts(), (QList<int>{4, 0, 4, 0}));
    DrillCatalog catalog;
    // Query and source together leave no drill visible, and the counts must still describe the
    // whole library.
    catalog.query = "delta";
    catalog.source = LibrarySource::club;
    store->setCatalog(catalog);
    EXPECT_EQ(counts(), (QList<int>{4, 0, 4, 0}));

    // d1 moves from team to club. d2 becomes mine but keeps its team scope and counts under both,
    // so mine 1, team 3 and club 1 add up to 5 for 4 drills.
    fits[0].scope = "ORGANIZATION";
    fits[1].source = "mine";
    load();
    EXPECT_EQ(counts(), (QList<int>{4, 1, 3, 1}));
    transport->on("DELETE", "/api/mobile/library-drills/d1",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    EXPECT_TRUE(testsupport::await(store->deleteDrill("d1")));
    // Deleting d1 takes one from the total and the single one from club; mine and team keep their
    // numbers.
    EXPECT_EQ(counts(), (QList<int>{3, 1, 3, 0}));
}
