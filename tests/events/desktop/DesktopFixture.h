#pragma once
// A signed-in store on the in-memory transport for the desktop event screens: the listed
// events, their details, the past pages and the attendance are the fixture's to change.
#include "../ui/EventViewFixture.h"

#include <QUrlQuery>

namespace desktoptest {

using namespace eventviewtest;

class DesktopTest : public EventViewTest {
protected:
    QList<QJsonObject> upcoming;          // the listed events, as the server sends them
    QHash<QString, QJsonObject> pastPages; // past pages by cursor ("" first), per team "t1"
    QHash<QString, QJsonObject> pastPagesT2;
    QHash<QString, QJsonObject> attendance; // coach attendance by event id
    QSet<QString> failingDetails;
    QJsonArray pendingRatings;
    QJsonObject leaderboard = emptyLeaderboard();

    void SetUp() override {
        EventViewTest::SetUp();
        viewerStatus.reset();
        events = [this](const HTTPRequest&) {
            QJsonArray list;
            for (const QJsonObject& e : upcoming)
                list.append(e);
            return FakeReply::json(200, page(list));
        };
        details = [this](const HTTPRequest& r) {
            const QString id = r.url.path().section('/', -1);
            if (failingDetails.contains(id))
                return serverError(500, "Broken");
            QJsonObject found;
            for (const QJsonObject& e : upcoming)
                if (e["id"].toString() == id)
                    found = e;
            for (const auto* pages : {&pastPages, &pastPagesT2})
                for (const QJsonObject& p : *pages)
                    for (const QJsonValue& e : p["events"].toArray())
                        if (e["id"].toString() == id)
                            found = e.toObject();
            if (found.isEmpty())
                return serverError(404, "NotFound");
            QJsonObject body = detail(found, viewerStatus);
            if (viewerStatus && !viewerReason.isEmpty()) {
                QJsonObject v = body["viewerRsvp"].toObject();
                v.insert("reason", viewerReason);
                body.insert("viewerRsvp", v);
            }
            return FakeReply::json(200, body);
        };
    }

    // The fixture's routes; registered after sign-in, whose routes they take over.
    void routes() {
        transport->on("GET", kApi + "events?period=past*", [this](const HTTPRequest& r) {
            const QUrlQuery query(r.url);
            const QString cursor = query.queryItemValue("cursor", QUrl::FullyDecoded);
            const auto& pages = query.queryItemValue("teamId") == "t2" ? pastPagesT2 : pastPages;
            return FakeReply::json(200, pages.value(cursor, page({})));
        });
        // One route per listed attendance (the transport's patterns end in "*").
        for (auto it = attendance.cbegin(); it != attendance.cend(); ++it) {
            const QString id = it.key();
            transport->on("GET", kApi + "events/" + id + "/attendance",
                          [this, id](const HTTPRequest&) { return FakeReply::json(200, attendance.value(id)); });
        }
        for (const QString team : {"t1", "t2"}) {
            transport->on("GET", kApi + "teams/" + team + "/match-ratings/pending", [this](const HTTPRequest&) {
                return FakeReply::json(200, QJsonObject{{"pending", pendingRatings}});
            });
            transport->on("GET", kApi + "teams/" + team + "/leaderboard",
                          [this](const HTTPRequest&) { return FakeReply::json(200, leaderboard); });
        }
    }

    // After signInAs: the store answers from the fixture's current fields, and holds what a
    // start would have loaded from them (screens that appear take what is fresh).
    void signIn(const QString& role) {
        signInAs(role);
        routes();
        testsupport::await(store->loadEvents());
        testsupport::await(store->loadPendingMatchRatings());
    }

    static QJsonObject dated(const QString& id, const QString& date, const QString& type = "TRAINING",
                             const QString& team = "t1") {
        return event(id, team, date, type);
    }

    int pastRequests(const QString& teamID) const {
        int n = 0;
        for (const HTTPRequest& r : transport->requests)
            if (r.url.path().endsWith("/events") && QUrlQuery(r.url).queryItemValue("period") == "past" &&
                QUrlQuery(r.url).queryItemValue("teamId") == teamID)
                ++n;
        return n;
    }
};

} // namespace desktoptest
