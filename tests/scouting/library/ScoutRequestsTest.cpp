// The private-draft, published-scout and Rally Call requests: paths, bodies and
// the records they read.
#include "LibraryFixture.h"

#include "scouting/services/ScoutRequests.h"

using namespace libfx;

namespace {

// Builds a server answer by running a real record through the wire encoder, so the tests using it
// depend on encoder and decoder agreeing on key names. Ids are new on each call, and optional
// fields such as publishedScoutId stay unset.
QJsonObject draftJson() {
    PrivateMatchScout d;
    d.id = QUuid::createUuid();
    d.authorId = "u1";
    d.eventId = "e1";
    d.teamId = "t1";
    d.revision = 3;
    d.activeVersion.id = QUuid::createUuid();
    d.activeVersion.document = MatchScoutDocument::build(scoutRecord(), std::nullopt, std::nullopt);
    d.activeVersion.sourceDevice = {"d", "Mac"};
    d.activeVersion.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    d.createdAt = d.updatedAt = d.activeVersion.createdAt;
    return coding::encodeJson(d, coding::wire()).toObject();
}

} // namespace

TEST_F(LibraryTest, PrivateDraftRequestsSendTheirBodiesToTheirPaths) {
    QList<HTTPRequest> seen;
    // Records each request, then picks the answer by the shape of its path. It holds seen by
    // reference, so it may only run while this test's body is alive.
    const auto answer = [&](const HTTPRequest& r) {
        seen.append(r);
        if (r.url.path().endsWith("/publish"))
            return FakeReply::json(200, QJsonObject{{"draft", draftJson()}, {"scout", DraftServer::publishedScout([] {
                                                                                  PrivateMatchScout d;
                                                                                  d.publishedScoutId = "p1";
                                                                                  d.eventId = "e1";
                                                                                  return d;
                                                                              }())}});
        // Four slashes mean the whole draft: /api/mobile/match-scout-drafts/<id>. Deleting one
        // version has /versions/<id> after that, which makes six, and falls through to the draft
        // answer. The delete calls below must complete without throwing even on success false.
        if (r.method == "DELETE" && r.url.path().count('/') == 4)
            return FakeReply::json(200, QJsonObject{{"success", false}});
        return FakeReply::json(200, draftJson());
    };
    // Each method is registered for each prefix, so a request sent with the wrong verb is still
    // recorded and shows up in the route comparison.
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        transport->on(method, kApi + "match-scout-drafts/*", answer);
        transport->on(method, kApi + "events/*", answer);
        transport->on(method, kApi + "match-scouts/*", answer);
    }
    const QUuid draft = QUuid::createUuid();
    const QUuid version = QUuid::createUuid();
    const QUuid mutation = QUuid::createUuid();
    PrivateDraftSave save{draft, mutation, 4, MatchScoutDocument::build(scoutRecord(), std::nullopt, std::nullopt),
                          {"DEVICE-1", "Mac"}, std::nullopt};
    // The last argument picks the route: true posts to the event's drafts, false puts to the draft
    // itself. The space and slash in the event id must be escaped, or "ab 12/x" would become two
    // path segments.
    testsupport::await(ScoutRequests::savePrivateDraft(api.get(), save, "ab 12/x", true));
    testsupport::await(ScoutRequests::savePrivateDraft(api.get(), save, "e1", false));
    testsupport::await(ScoutRequests::publishPrivateDraft(api.get(), draft, version, mutation, 4));
    testsupport::await(ScoutRequests::selectPrivateDraftVersion(api.get(), draft, version, mutation, 4));
    testsupport::await(ScoutRequests::discardPrivateDraftVersion(api.get(), draft, version, mutation, 4));
    // Sent twice with equal arguments so that the mutation ids of the two requests can be compared
    // below.
    testsupport::await(ScoutRequests::deletePrivateDraft(api.get(), draft, 4));
    testsupport::await(ScoutRequests::deletePrivateDraft(api.get(), draft, 4));
    testsupport::await(ScoutRequests::reopenScout(api.get(), "s-1", draft, {"DEVICE-1", "Mac"}));

    // Stops the test on a wrong count, because the checks below index seen directly.
    ASSERT_EQ(seen.size(), 8);
    const QString d = uuidText(draft);
    const QString v = uuidText(version);
    const QList<QString> routes{"POST /api/mobile/events/ab%2012%2Fx/match-scout-drafts",
                                "PUT /api/mobile/match-scout-drafts/" + d,
                                "POST /api/mobile/match-scout-drafts/" + d + "/publish",
                                "POST /api/mobile/match-scout-drafts/" + d + "/versions/" + v + "/select",
                                "DELETE /api/mobile/match-scout-drafts/" + d + "/versions/" + v,
                                "DELETE /api/mobile/match-scout-drafts/" + d,
                                "DELETE /api/mobile/match-scout-drafts/" + d,
                                "POST /api/mobile/match-scouts/s-1/private-draft"};
    // FullyEncoded matters here: path() decodes by default, which would turn %2F back into a slash
    // and hide a missing escape.
    for (int i = 0; i < routes.size(); ++i)
        EXPECT_EQ(seen[i].method + " " + seen[i].url.path(QUrl::FullyEncoded), routes[i]) << i;
    const auto body = [&](int i) { return FakeTransport::bodyObject(seen[i]); };
    // The key must be present with an explicit null. A missing key reads as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(body(0).value("videoRecordingId").isNull());
    EXPECT_TRUE(body(0).contains("videoRecordingId"));
    EXPECT_EQ(body(0).value("draftId").toString(), d);
    EXPECT_EQ(body(2).value("versionId").toString(), v);
    // Select and discard name the version in the path, and deleting the draft concerns no version,
    // so none of these bodies repeats it. A missing baseRevision would read as 0, not 4.
    for (int i : {3, 4, 5}) {
        EXPECT_FALSE(body(i).contains("versionId")) << i;
        EXPECT_EQ(body(i).value("baseRevision").toInt(), 4);
    }
    EXPECT_EQ(body(3).value("mutationId").toString(), uuidText(mutation));
    // deletePrivateDraft takes no mutation id from its caller, so each call has to make its own.
    EXPECT_NE(body(5).value("mutationId"), body(6).value("mutationId"));
    // The path names the published scout s-1, so the id of the private draft can only travel in
    // the body.
    EXPECT_EQ(body(7).value("draftId").toString(), d);
    EXPECT_EQ(body(7).value("sourceDevice").toObject().value("name").toString(), QStringLiteral("Mac"));

    // Identifiers that cannot stand in a path fail the call before anything is sent.
    EXPECT_THROW(testsupport::await(ScoutRequests::matchScouts(api.get(), "..")), APIError);
    EXPECT_THROW(testsupport::await(ScoutRequests::privateDrafts(api.get(), "")), APIError);
    EXPECT_EQ(seen.size(), 8);
}

TEST(PrivateDraftRecords, RequiredAndOptionalKeys) {
    QJsonObject d = draftJson();
    EXPECT_NO_THROW(coding::decodeJson<PrivateMatchScout>(d, coding::wire()));
    // Explicit nulls must read the same as the absent keys accepted just above.
    d.insert("publishedScoutId", QJsonValue::Null);
    d.insert("mutationVersionId", QJsonValue::Null);
    const auto read = coding::decodeJson<PrivateMatchScout>(d, coding::wire());
    EXPECT_FALSE(read.publishedScoutId || read.mutationVersionId || read.activeVersion.videoStatus);
    // Each round removes one key from a fresh copy, so a failure points at that key alone. A
    // missing list, flag or revision is an error, not an empty or zero default.
    for (const char* key : {"alternatives", "hasConflicts", "revision"}) {
        QJsonObject missing = d;
        missing.remove(key);
        EXPECT_THROW(coding::decodeJson<PrivateMatchScout>(missing, coding::wire()), coding::DecodeError) << key;
    }
    // Kept in a draft file with the file's dates and read back equal.
    EXPECT_EQ(coding::decode<PrivateMatchScout>(coding::encode(read, coding::file()), coding::file()), read);
}

TEST_F(LibraryTest, RallyCallsTravelAndAreKept) {
    HTTPRequest sent;
    transport->on("POST", kApi + "match-scout-drafts/*", [&](const HTTPRequest& r) {
        sent = r;
        // The touch has a null player that is also listed as guessed, and the answer carries no
        // pointWinner. Both must come back as empty optionals.
        return FakeReply::json(200, QJsonObject{{"touches", QJsonArray{QJsonObject{{"word", 1},
                                                                               {"side", "own"},
                                                                               {"skill", "S"},
                                                                               {"quality", "#"},
                                                                               {"player", QJsonValue::Null},
                                                                               {"guessed", QJsonArray{"player"}}}}}});
    });
    transport->on("GET", kApi + "rally-calls",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"available", true}}); });
    const QUuid draft = QUuid::createUuid();
    RallyCallRequest request{{"Ana", "serve", "ace"}, {{"Ana", 7, true}}};
    const RallyCallResult result = testsupport::await(ScoutRequests::sendRallyCall(api.get(), draft, request));
    EXPECT_EQ(sent.url.path(), "/api/mobile/match-scout-drafts/" + uuidText(draft) + "/rally-calls");
    EXPECT_EQ(FakeTransport::bodyObject(sent).value("roster").toArray().first().toObject().value("onCourt"), true);
    ASSERT_EQ(result.touches.size(), 1);
    EXPECT_FALSE(result.touches.first().player);
    EXPECT_FALSE(result.pointWinner);
    EXPECT_EQ(result.touches.first().guessed, QList<GuessedField>{GuessedField::player});
    EXPECT_TRUE(testsupport::await(ScoutRequests::rallyCallAvailability(api.get())));

    const auto decodeResult = [](const char* json) { return coding::decode<RallyCallResult>(json, coding::wire()); };
    EXPECT_EQ(decodeResult(R"({"touches":[],"pointWinner":"opponent"})").pointWinner, RallyCallSide::opponent);
    // An unknown side fails the decode instead of reading as no winner.
    EXPECT_THROW(decodeResult(R"({"touches":[],"pointWinner":"home"})"), coding::DecodeError);
    // One bad touch, here with word 0 and without player or guessed, fails the whole result.
    EXPECT_THROW(decodeResult(R"({"touches":[{"word":0,"side":"own","skill":"S","quality":"#"}]})"),
                 coding::DecodeError);

    RallyCall call;
    call.id = QUuid::createUuid();
    // The second word has no time, yet text() still joins both with a single space.
    call.words = {TimedWord{"Ana", 1200}, TimedWord{"ace", std::nullopt}};
    EXPECT_EQ(call.text(), QStringLiteral("Ana ace"));
    EXPECT_EQ(RallyCall().text(), QString());
    EXPECT_TRUE(call.isPending());
    call.state = RallyCall::State::failed;
    EXPECT_FALSE(call.isPending());
    const QJsonObject stored = QJsonDocument::fromJson(coding::encode(call, coding::file())).object();
    // Unset optionals are left out of the file, while an empty list and a zero count are written.
    EXPECT_FALSE(stored.contains("result") || stored.contains("note"));
    EXPECT_EQ(stored.value("touchIDs"), QJsonArray());
    EXPECT_EQ(stored.value("failures"), 0);
    // Only the state differs from what was stored, so the error comes from a state name that
    // RallyCall does not know.
    QJsonObject queued = stored;
    queued.insert("state", "queued");
    EXPECT_THROW(coding::decodeJson<RallyCall>(queued, coding::file()), coding::DecodeError);

    // A draft keeps its calls in its file.
    MatchScoutDraft draftWithCalls = newDraft();
    draftWithCalls.rallyCalls = QList<RallyCall>{call};
    // The qualified name is needed because the local variable stored hides the fixture's helper.
    // The call compared here is the failed one with an untimed word, so both details must survive
    // the file.
    EXPECT_EQ(LibraryTest::stored(store().write(draftWithCalls)).rallyCalls, draftWithCalls.rallyCalls);
}
