// A coach's past events, page by page: the list, the cursor, repeats and late answers.
#include "../ui/EventViewFixture.h"

#include <QUrlQuery>

using namespace eventviewtest;
using testsupport::await;

namespace {

// Serves the past-events endpoint from a table of scripted pages, so a test decides what each
// cursor returns and whether the first page is held back.
class PastEventsTest : public TeamData {
protected:
    QHash<QString, QJsonObject> pages; // by cursor ("" for the first page)
    bool holdFirst = false;

    void SetUp() override {
        TeamData::SetUp();
        // The table is read when a request arrives, not here, so tests can fill or change it after
        // SetUp. A cursor without an entry gets an empty page.
        transport->on("GET", kApi + "events?period=past*", [this](const HTTPRequest& r) {
            const QString cursor = QUrlQuery(r.url).queryItemValue("cursor", QUrl::FullyDecoded);
            FakeReply reply = FakeReply::json(200, pages.value(cursor, page({})));
            // Only the request without a cursor can be held; later pages are answered at once.
            if (cursor.isEmpty() && holdFirst)
                reply.hold = true;
            return reply;
        });
    }
    QStringList pastIDs() const {
        QStringList ids;
        for (const Event& e : store->pastEvents())
            ids << e.id;
        return ids;
    }
};

TEST_F(PastEventsTest, PagesArriveNewestFirstWithoutRepeatsOrOtherTeams) {
    signInAs("COACH");
    // Same id as an event on the first page but another title, so the title check below tells
    // which copy was kept.
    QJsonObject older = event("e2", "t1", "2026-02-20T18:00:00Z");
    older.insert("title", "Page copy");
    // Only e1 and e2 belong to t1; x names another team and n has an empty team id, and neither
    // may reach the list.
    pages[""] = page({event("e1", "t1", "2026-02-25T18:00:00Z"), event("e2", "t1", "2026-02-20T18:00:00Z"),
                      event("x", "t9", "2026-02-24T18:00:00Z"), event("n", "", "2026-02-24T18:00:00Z")},
                     QString("c/2 +"));
    // The slash, space and plus in the cursor need escaping: it must be sent as c%2F2%20%2B and
    // decode back to this exact key, or the handler would return an empty page.
    pages["c/2 +"] = page({older, event("e3", "t1", "2026-02-27T18:00:00Z")});

    await(store->loadPastEvents(false));
    EXPECT_EQ(pastIDs(), (QStringList{"e1", "e2"}));
    EXPECT_EQ(store->pastEventsCursor(), "c/2 +");
    EXPECT_TRUE(store->pastEventsLoaded());
    EXPECT_FALSE(store->pastEventsLoading());
    const HTTPRequest& first = transport->requests.constLast();
    EXPECT_TRUE(first.url.toString(QUrl::FullyEncoded).contains("teamId=t1")) << first.url.toString().toStdString();
    EXPECT_FALSE(first.url.toString(QUrl::FullyEncoded).contains("cursor="));

    await(store->loadPastEvents(true));
    // The repeat keeps its loaded copy; the page's later event sorts to the top.
    EXPECT_EQ(pastIDs(), (QStringList{"e3", "e1", "e2"}));
    EXPECT_EQ(store->pastEvents().constLast().title, "Event e2");
    EXPECT_FALSE(store->pastEventsCursor());
    EXPECT_TRUE(transport->requests.constLast().url.toString(QUrl::FullyEncoded).contains("cursor=c%2F2%20%2B"))
        << transport->requests.constLast().url.toString(QUrl::FullyEncoded).toStdString();

    // After the last page nothing more is asked; a fresh load starts over.
    const int sentBefore = sentStartingWith("GET", "events?period=past");
    await(store->loadPastEvents(true));
    EXPECT_EQ(sentStartingWith("GET", "events?period=past"), sentBefore);
    // Starting over replaces the list instead of adding to it: e3, which came from the second
    // page, is gone again.
    await(store->loadPastEvents(false));
    EXPECT_EQ(pastIDs(), (QStringList{"e1", "e2"}));
    EXPECT_EQ(store->pastEventsCursor(), "c/2 +");
}

TEST_F(PastEventsTest, PlayersLoadNothingAndFailuresKeepTheList) {
    signInAs("PLAYER");
    await(store->loadPastEvents(false));
    EXPECT_EQ(sentStartingWith("GET", "events?period=past"), 0);
    EXPECT_FALSE(store->pastEventsLoaded());

    restart();
    signInAs("COACH");
    pages[""] = page({event("e1", "t1", "2026-02-25T18:00:00Z")});
    await(store->loadPastEvents(false));
    // From here on requests fail, so e1 can only come from the earlier successful load.
    transport->on("GET", kApi + "events?period=past*", [](const HTTPRequest&) { return offline(); });
    await(store->loadPastEvents(false));
    EXPECT_EQ(pastIDs(), (QStringList{"e1"}));
    EXPECT_EQ(store->pastEventsError(), QString::fromUtf8("Try again when you’re connected."));
}

TEST_F(PastEventsTest, AnAnswerForTheTeamBeforeASwitchIsDropped) {
    signInAs("COACH");
    pages[""] = page({event("e1", "t1", "2026-02-25T18:00:00Z")});
    holdFirst = true;
    // Not awaited yet: the load can't finish while its reply is held.
    auto load = store->loadPastEvents(false);
    // The request for t1 must be under way before the team changes, otherwise there would be no
    // late answer to drop.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return transport->heldCount() > 0; }));
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    // Let the load finish before checking; an empty list would prove nothing while the answer was
    // still unprocessed.
    await(std::move(load));
    EXPECT_TRUE(store->pastEvents().isEmpty());
    EXPECT_FALSE(store->pastEventsLoaded());
}

} // namespace
