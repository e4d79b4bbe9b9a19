/*
 * Puts a store on a fake transport whose replies to event reads and writes come from replaceable
 * handler members. With the default handlers, a PUT saves its status and reason in the fixture and
 * the next detail reply returns them, so a view sees its own answer after a reload. Handlers read
 * these fields when a request arrives, so a test may still change them after SetUp.
 */
#pragma once
// A signed-in store on the in-memory transport, with the offscreen view environment.
#include "../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>

namespace eventviewtest {

using namespace storetest;

class EventViewTest : public TeamData {
protected:
    // Answers of the response writes: the body's status and reason echoed back.
    std::function<FakeReply(const HTTPRequest&)> rsvp = [this](const HTTPRequest& r) {
        const QJsonObject body = FakeTransport::bodyObject(r);
        // A PATCH names the member in the last path segment, while a PUT is the viewer's own
        // answer. That is why only a PUT updates the viewer fields below.
        const QString userID = r.method == "PATCH" ? r.url.path().section('/', -1) : QString("u1");
        if (r.method == "PUT") {
            viewerStatus = body["status"].toString();
            viewerReason = body["reason"].toString();
        }
        return FakeReply::json(200, QJsonObject{{"rsvp", QJsonObject{{"status", body["status"]},
                                                                     {"reason", body["reason"]},
                                                                     {"userId", userID}}}});
    };
    std::optional<QString> viewerStatus = QString("NO");
    QString viewerReason;

    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        details = [this](const HTTPRequest& r) {
            const QString id = r.url.path().section('/', -1);
            QJsonObject body = detail(event(id, "t1", "2026-03-03T18:00:00Z"), viewerStatus);
            if (viewerStatus && !viewerReason.isEmpty()) {
                // toObject() returns a copy, so the changed object has to be inserted back into
                // the body.
                QJsonObject v = body["viewerRsvp"].toObject();
                v.insert("reason", viewerReason);
                body.insert("viewerRsvp", v);
            }
            return FakeReply::json(200, body);
        };
        // The lambda looks up rsvp on each call, so a test can assign a new handler without
        // registering the route again.
        transport->on("PUT", kApi + "events/*", [this](const HTTPRequest& r) { return rsvp(r); });
        transport->on("PATCH", kApi + "events/*", [this](const HTTPRequest& r) { return rsvp(r); });
        events = [](const HTTPRequest&) {
            return FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z")}));
        };
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        testsupport::ui::settle();
        // Answer what a test left waiting at the server (a load the detail started after the
        // test's last release): a frame that never resumes is never freed.
        for (int round = 0; round < 20 && transport->heldCount() > 0; ++round) {
            // Releasing one reply can let a load go on and send the next held request, hence the
            // repeated rounds, capped at 20.
            transport->release();
            testsupport::ui::settle();
        }
        TeamData::TearDown();
    }

    // Falls back to a made-up training of team t1, without a date, when the store does not list
    // the id.
    Event listed(const QString& id = "e1") const {
        for (const Event& e : store->events())
            if (e.id == id)
                return e;
        Event e;
        e.id = id;
        e.title = "Event " + id;
        e.type = "TRAINING";
        e.teamId = "t1";
        return e;
    }

    // Searches from the newest request back and skips reads. The pointer refers into the
    // transport's log, so use it before further requests are made; it is null when nothing was
    // written.
    const HTTPRequest* lastWrite() const {
        for (auto it = transport->requests.crbegin(); it != transport->requests.crend(); ++it)
            if (it->method == "PUT" || it->method == "PATCH" || it->method == "POST" || it->method == "DELETE")
                return &*it;
        return nullptr;
    }
};

} // namespace eventviewtest
