/*
 * Gives view tests routes that answer from the fixture's own fields at the time of the request, so
 * a test steers the server by assigning `published`, `publishedReply` or `reopenReply`, also after
 * `SetUp`. Draft requests go to one shared `DraftServer`. The view under test receives `parts`,
 * whose hooks note which drafts became workspaces and which workspaces were to be opened.
 * `localDraft` puts drafts into the signed-in account's store, so it needs a finished `SetUp`.
 */
#pragma once
// A signed-in coach of team t1 on the in-memory transport, with the account's scout
// library, a private-draft server, the team's published scouts of match e1 and the
// offscreen view environment. Opened scouts are recorded instead of shown.
#include "../../store/StoreFixture.h"
#include "../library/LibraryFixture.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>

namespace listviewtest {

using storetest::FakeReply;
using storetest::FakeTransport;

// The ID is part of the home team's name, so that rows made from different scouts can be told
// apart by their text. The fixed UTC time keeps results independent of the day of the run.
inline PlayerMatch::Scout teamScout(const QString& id, PlayerMatch::Source source, QList<PlayerMatch::SetScore> scores = {}) {
    PlayerMatch::Scout scout;
    scout.id = id;
    scout.eventId = QStringLiteral("e1");
    scout.source = source;
    scout.teams = {QStringLiteral("Lions ") + id, QStringLiteral("Hawks")};
    scout.scoutedBy = {QStringLiteral("u1"), std::nullopt};
    scout.setScores = std::move(scores);
    scout.createdAt = scout.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    return scout;
}

class ScoutListViewTest : public storetest::TeamData {
protected:
    libfx::DraftServer server;
    QList<PlayerMatch::Scout> published;
    std::optional<FakeReply> publishedReply; // in place of the list, when set
    std::optional<FakeReply> reopenReply;    // the answer of taking a team scout back
    QList<MatchScoutDraft> made;             // drafts a workspace was made from
    QList<std::shared_ptr<QObject>> opened;  // workspaces handed to the scouting screen
    ScoutListParts parts;

    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        details = [this](const HTTPRequest& r) { return eventRoute(r); };
        for (const char* method : {"POST", "PUT", "DELETE"}) {
            transport->on(method, storetest::kApi + "match-scout-drafts/*",
                          [this](const HTTPRequest& r) { return server.handle(r, "t1"); });
            transport->on(method, storetest::kApi + "events/*",
                          [this](const HTTPRequest& r) { return server.handle(r, "t1"); });
        }
        transport->on("GET", storetest::kApi + "match-scout-drafts/*",
                      [this](const HTTPRequest& r) { return server.handle(r, "t1"); });
        // The ID is the last segment of the path. Removing the scout from `published` means the
        // next list request no longer has it; an unknown ID is answered with success too.
        transport->on("DELETE", storetest::kApi + "match-scouts/*", [this](const HTTPRequest& r) {
            const QString id = r.url.path().section('/', -1);
            published.removeIf([&](const PlayerMatch::Scout& s) { return s.id == id; });
            return FakeReply::json(200, QJsonObject{{"success", true}});
        });
        // Taking a scout back fails with 404 unless the test has set an answer.
        transport->on("GET", storetest::kApi + "match-scouts/*", [this](const HTTPRequest&) {
            return reopenReply.value_or(storetest::serverError(404, "NotFound"));
        });
        transport->on("GET", storetest::kApi + "teams/t1/members", [](const HTTPRequest&) {
            QJsonArray members;
            // Six players wearing 1 to 6 and one coach without a number: just the six numbered
            // players that a new scout requires, so removing one number would make the roster
            // refuse. The names run from Player A to Player G; the cast to `char` is needed
            // because 'A' + i is an int and would be printed as a number.
            for (int i = 0; i < 7; ++i)
                members.append(QJsonObject{{"id", QStringLiteral("tm%1").arg(i)},
                                           {"userId", QStringLiteral("p%1").arg(i)},
                                           {"role", i == 6 ? "COACH" : "PLAYER"},
                                           {"status", "ACTIVE"},
                                           {"jerseyNumber", i == 6 ? QJsonValue() : QJsonValue(i + 1)},
                                           {"user", QJsonObject{{"id", QStringLiteral("p%1").arg(i)},
                                                                {"name", QStringLiteral("Player %1").arg(char('A' + i))},
                                                                {"isGuest", false},
                                                                {"isUnclaimed", false}}}});
            return FakeReply::json(200, QJsonObject{{"members", members}});
        });
        // Signing in comes after the routes, so that requests it may set off find them in place.
        signInAs("COACH");
        // The draft is noted before the real maker runs, so it appears in `made` even if making
        // the workspace throws.
        parts.makeWorkspace = [this](const MatchScoutDraft& draft, std::shared_ptr<MatchScoutLibrary> library) {
            made.append(draft);
            return ScoutListParts::shared().makeWorkspace(draft, std::move(library));
        };
        parts.openScouting = [this](QWidget*, std::shared_ptr<QObject> workspace) { opened.append(workspace); };
    }

    void TearDown() override {
        // Dialogs are top-level windows of their own and may outlast a failed test. They are
        // closed, and the events this causes processed, before the base teardown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        testsupport::ui::settle();
        TeamData::TearDown();
    }

    // The order matters: the two suffixes match the sub-paths of any event, then `events/e1` is
    // matched exactly, and whatever is left gets a 404.
    FakeReply eventRoute(const HTTPRequest& r) {
        const QString path = r.url.path().mid(storetest::kApi.size());
        if (path.endsWith("/match-scout-drafts"))
            return server.handle(r, "t1");
        if (path.endsWith("/match-scouts")) {
            // Checked first, so a test can make the list fail without emptying `published`.
            if (publishedReply)
                return *publishedReply;
            QJsonArray list;
            // Encoded from the app's own type with its wire coding, so the list keeps to the
            // format of that type without hand-written JSON.
            for (const auto& scout : published)
                list.append(coding::encodeJson(scout, coding::wire()));
            return FakeReply::json(200, QJsonObject{{"scouts", list}});
        }
        if (path == "events/e1") {
            QJsonObject e = storetest::event("e1", "t1", "2026-03-03T18:00:00Z", "GAME");
            e.insert("title", "Lions vs Ridge Hawks");
            return FakeReply::json(200, storetest::detail(e));
        }
        return storetest::serverError(404, "NotFound");
    }

    MatchScoutLibrary& scouts() { return *store->matchScouts(); }

    // Goes straight to the store and past `createNewScout`, so no roster rule applies. That is
    // what lets a test store a record that cannot be replayed.
    MatchScoutDraft localDraft(ScoutRecord record = libfx::scoutRecord(), QString event = QStringLiteral("e1")) {
        return scouts().store().create("t1", event, record, std::nullopt, std::nullopt);
    }
};

} // namespace listviewtest
