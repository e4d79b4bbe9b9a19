// Merging server copies into local drafts, the overview of an event, opening
// and deleting scouts everywhere.
#include "LibraryFixture.h"

using namespace libfx;

// The revision decides what is newer. Copies that do not belong to the asked event or the
// signed-in account, or that cannot be edited, are refused with an error instead of being skipped.
TEST_F(LibraryTest, AdoptingTakesInNewerCopiesOnly) {
    const MatchScoutDocument document = MatchScoutDocument::build(scoutRecord(4), std::nullopt, std::nullopt);
    // Taken by value, so the revisions set below change this copy and not the server's draft.
    PrivateMatchScout copy = server.make(QUuid::createUuid(), "t1", "e1", document);
    copy.revision = 5;
    const MatchScoutDraft adopted = library->adopt(copy, "t1", "e1");
    EXPECT_EQ(adopted.record, scoutRecord(4));
    EXPECT_EQ(adopted.documentRevision, 5);
    EXPECT_EQ(adopted.createdAt, copy.createdAt);
    // The creation time comes from the server's copy, while the update time is the local clock at
    // the moment of adopting.
    EXPECT_EQ(adopted.updatedAt, clock);
    EXPECT_EQ(adopted.status, MatchScoutDraft::Status::draft);

    PrivateMatchScout older = copy;
    // Revision 4 against the stored 5. The content differs as well, with 1 point instead of 4, so
    // taking it in by mistake would show. The call returns the stored draft unchanged.
    older.revision = 4;
    older.activeVersion = server.version(MatchScoutDocument::build(scoutRecord(1), std::nullopt, std::nullopt), {});
    EXPECT_EQ(library->adopt(older, "t1", "e1"), stored(adopted));
    EXPECT_EQ(stored(adopted).record, scoutRecord(4));

    EXPECT_THROW(library->adopt(copy, "t1", "e2"), MatchScoutLibrary::Error);
    PrivateMatchScout foreign = copy;
    foreign.authorId = "u2";
    EXPECT_THROW(library->adopt(foreign, "t1", "e1"), MatchScoutLibrary::Error);
    PrivateMatchScout imported = copy;
    // Revision 9 is newer than the stored 5, so the copy is not passed over as old and the missing
    // app record is what stops it.
    imported.revision = 9;
    imported.activeVersion.document.appRecord.reset();
    try {
        library->adopt(imported, "t1", "e1");
        FAIL();
    } catch (const MatchScoutLibrary::Error& error) {
        EXPECT_EQ(error.failure, MatchScoutLibrary::Failure::notEditable);
    }
}

// Point counts tell the versions apart: 1 was sent first, 3 is the unsent local edit, 2 is the
// other device's work and 5 is a later server version.
TEST_F(LibraryTest, AdoptingKeepsUnsentLocalEdits) {
    // The draft was sent once; then an edit was saved but its save never got queued.
    MatchScoutDraft draft = library->queueSave(newDraft(1));
    EXPECT_FALSE(send(draft));
    MatchScoutDraft edited = stored(draft);
    edited.record = scoutRecord(3);
    // Saved in the store without queueSave, so the queue is empty although the content differs
    // from what the server was sent. Adopting has to notice the edit by its content, not by a
    // pending operation.
    edited = store().save(edited);

    // Another device saved other work meanwhile.
    PrivateMatchScout remote = server.drafts[draft.id];
    // One above the revision the local draft last saw, so the copy counts as newer and the merge
    // has to choose.
    remote.revision += 1;
    remote.activeVersion = server.version(MatchScoutDocument::build(scoutRecord(2), std::nullopt, std::nullopt), {});
    server.drafts[draft.id] = remote;

    const MatchScoutDraft merged = library->adopt(remote, "t1", "e1");
    EXPECT_EQ(merged.record, scoutRecord(3));
    // The server's copy is remembered beside the local content, and a save with the local document
    // is queued, so the 3-point edit still goes out.
    EXPECT_EQ(merged.sync->server, remote);
    ASSERT_EQ(kinds(merged), QList<Kind>{Kind::save});
    EXPECT_EQ(merged.sync->pending.first().document, MatchScoutDocument::build(scoutRecord(3), std::nullopt, std::nullopt));

    // Without local edits the server's version becomes the local content.
    EXPECT_FALSE(send(merged));
    // Sending has put the 3-point version on the server. Clearing the conflict and the
    // alternatives makes this a plain newer copy, so with nothing unsent its 5 points replace the
    // local content.
    PrivateMatchScout newer = server.drafts[draft.id];
    newer.revision += 1;
    newer.hasConflicts = false;
    newer.alternatives.clear();
    newer.activeVersion = server.version(MatchScoutDocument::build(scoutRecord(5), std::nullopt, std::nullopt), {});
    const MatchScoutDraft taken = library->adopt(newer, "t1", "e1");
    EXPECT_EQ(taken.record, scoutRecord(5));
    EXPECT_EQ(taken.documentRevision, newer.revision);
}

// A scout whose versions conflict, looked at on a computer that had no copy of it: the copy
// is the server's whole document, and neither a restart nor another look sends a version.
TEST_F(LibraryTest, AConflictedScoutLookedAtIsNeverSentBack) {
    // Start time and league name lie outside the scout record. A local copy made from the record
    // alone would lack them and so differ from the server's document, which could look like a
    // local edit.
    const QDateTime start(QDate(2026, 2, 14), QTime(18, 30), Qt::UTC);
    const MatchScoutDocument document = MatchScoutDocument::build(scoutRecord(3), start, QStringLiteral("League"));
    struct Case {
        const char* name;
        bool keptRecordOnly; // the copy as this computer kept it before: the record alone
    };
    // Both rounds use the same folder and server, so each takes a new id and the first round's
    // draft does not stand in for the second's.
    for (const Case& c : {Case{"taken in now", false}, Case{"kept record only", true}}) {
        SCOPED_TRACE(c.name);
        const QUuid id = QUuid::createUuid();
        // A reference, so the changes below go straight into the server's draft.
        PrivateMatchScout& copy = server.make(id, "t1", "e1", document);
        copy.activeVersion.videoRecordingId = QStringLiteral("video-1");
        copy.activeVersion.sourceDevice = {QStringLiteral("bench"), QStringLiteral("Bench laptop")};
        PrivateMatchScout::Version other =
            server.version(MatchScoutDocument::build(scoutRecord(5), start, QStringLiteral("League")), {});
        other.sourceDevice = {QStringLiteral("home"), QStringLiteral("Home desktop")};
        copy.alternatives = {other};
        copy.hasConflicts = true;
        // A snapshot by value, taken after the last change to the draft, so the comparison at the
        // end shows whether the server's copy was touched.
        const PrivateMatchScout before = copy;
        if (c.keptRecordOnly) {
            // Written directly to the store, with the server's copy remembered but the start time
            // and video left unset. The second look must fill them in although the server's
            // revision has not moved.
            MatchScoutDraft kept;
            kept.id = id;
            kept.accountID = QStringLiteral("u1");
            kept.teamID = QStringLiteral("t1");
            kept.eventID = QStringLiteral("e1");
            kept.record = *document.appRecord;
            kept.createdAt = before.createdAt;
            kept.sync = MatchScoutDraftSync{};
            kept.sync->server = before;
            store().write(kept);
        } else {
            const MatchScoutOverview looked = testsupport::await(library->overview("t1", "e1"));
            ASSERT_FALSE(looked.teamError);
        }
        // Drops the requests of the first look, so that the check below covers the restart and the
        // second look.
        server.calls.clear();

        // Resetting first makes sure the old library is gone before the new one opens the same
        // folder.
        library.reset();
        makeLibrary();
        // Covers both ways a version could go out: the synchronization after a restart and another
        // look at the event.
        testsupport::await(library->synchronizeAll());
        testsupport::await(library->overview("t1", "e1"));
        for (const QString& call : server.calls)
            EXPECT_TRUE(call.startsWith("GET ")) << call.toStdString();
        EXPECT_EQ(server.drafts[id], before);
        // Carries just the three fields that stored() compares.
        MatchScoutDraft probe;
        probe.id = id;
        probe.teamID = QStringLiteral("t1");
        probe.eventID = QStringLiteral("e1");
        const MatchScoutDraft local = stored(probe);
        // The whole document must match, not just the record, because a difference here would
        // count as an unsent edit.
        EXPECT_EQ(local.document(), document);
        EXPECT_EQ(local.startDate, start);
        EXPECT_EQ(local.videoRecordingID, QStringLiteral("video-1"));
        EXPECT_EQ(local.documentRevision, before.revision);
        EXPECT_TRUE(kinds(local).isEmpty());
        EXPECT_EQ(local.status, MatchScoutDraft::Status::draft);
    }
}

TEST_F(LibraryTest, OverviewMergesServerCopiesAndSortsTeamScouts) {
    const MatchScoutDraft local = library->queueSave(newDraft());
    const QUuid elsewhere = QUuid::createUuid();
    server.make(elsewhere, "t1", "e1", MatchScoutDocument::build(scoutRecord(2), std::nullopt, std::nullopt));
    transport->on("GET", kApi + "events/e1/match-scouts", [](const HTTPRequest&) {
        const auto scout = [](const char* id, const char* created) {
            QJsonObject s = DraftServer::publishedScout([&] {
                PrivateMatchScout d;
                // publishedScout() dereferences this id, so it has to be set even in a throwaway
                // draft.
                d.publishedScoutId = QString::fromLatin1(id);
                d.eventId = "e1";
                return d;
            }());
            // Overwrites the fixed date that publishedScout() gives to its results.
            s.insert("createdAt", created);
            return s;
        };
        return FakeReply::json(200, QJsonObject{{"scouts", QJsonArray{scout("old", "2026-01-01T00:00:00Z"),
                                                                       scout("new", "2026-02-01T00:00:00Z"),
                                                                       scout("new2", "2026-02-01T00:00:00Z")}}});
    });
    const MatchScoutOverview overview = testsupport::await(library->overview("t1", "e1"));
    EXPECT_FALSE(overview.teamError);
    ASSERT_EQ(overview.drafts.size(), 2);
    EXPECT_TRUE(std::any_of(overview.drafts.cbegin(), overview.drafts.cend(),
                            [&](const MatchScoutDraft& d) { return d.id == elsewhere; }));
    ASSERT_TRUE(overview.teamScouts);
    QStringList order;
    for (const auto& s : *overview.teamScouts)
        order.append(s.id);
    // Newest first; the two scouts with the same date come out in the order the server sent them.
    EXPECT_EQ(order, (QStringList{"new", "new2", "old"}));

    QList<MatchScoutDraft> drafts = overview.drafts;
    // Links a local draft to a published scout, which then drops out of the team list: 3 scouts
    // become 2, so the same scout is not shown twice.
    drafts.first().remoteScoutID = QStringLiteral("new2");
    EXPECT_EQ(MatchScoutOverview::teamScoutsExcluding(overview.teamScouts, drafts).size(), 2);
    EXPECT_TRUE(MatchScoutOverview::teamScoutsExcluding(std::nullopt, drafts).isEmpty());

    // The private drafts cannot be listed: the local drafts and the message, no team scouts.
    transport->on("GET", kApi + "events/e1/match-scout-drafts",
                  [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "Oops"}}); });
    const MatchScoutOverview failed = testsupport::await(library->overview("t1", "e1"));
    // Still 2, because the first overview stored the server's draft locally. The missing team list
    // differs from an empty one: it means the list was not loaded.
    EXPECT_EQ(failed.drafts.size(), 2);
    EXPECT_FALSE(failed.teamScouts);
    EXPECT_TRUE(failed.teamError);
    Q_UNUSED(local);
}

TEST_F(LibraryTest, DiscardingDeletesThePublishedCopyThenThePrivateDraftThenTheFile) {
    const MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    testsupport::await(library->markDone(stored(draft)));
    // Read before discarding, since the stored draft is gone afterwards.
    const QString published = *stored(draft).remoteScoutID;
    server.calls.clear();
    testsupport::await(library->discard(stored(draft)));
    // The published copy goes first, while the draft that names it still exists; after the draft
    // is deleted nothing would lead to that scout.
    EXPECT_EQ(server.calls, (QList<QString>{"DELETE match-scouts/" + published,
                                            "DELETE match-scout-drafts/" + uuidText(draft.id)}));
    EXPECT_TRUE(store().drafts("t1", "e1").isEmpty());
    EXPECT_TRUE(library->removing().isEmpty());

    // A draft never sent: no request, only the file goes.
    const MatchScoutDraft local = newDraft();
    server.calls.clear();
    testsupport::await(library->discard(local));
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_TRUE(store().drafts("t1", "e1").isEmpty());
    EXPECT_FALSE(send(local)); // nothing left to send

    // Signed out while the server is asked about a draft it may hold: the
    // deletion ends there and the file stays.
    MatchScoutDraft asked = library->queueSave(newDraft());
    // Marks the queued save as tried, so the server may hold the draft even though no answer was
    // recorded. The library then has to ask before it deletes.
    asked.sync->pending.first().attempted = true;
    asked = store().write(asked);
    PrivateMatchScout& known = server.make(asked.id, "t1", "e1", asked.document());
    known.publishedScoutId = QStringLiteral("scout-9");
    server.calls.clear();
    FakeReply held = DraftServer::reply(known);
    // The transport keeps this reply back until release(), which leaves the deletion waiting in
    // the middle of its request.
    held.hold = true;
    server.scripted = {held};
    auto discarding = library->discard(asked);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // A copy of the store, because the library's own goes away with the reset on the next line; it
    // reads the same folder.
    const MatchScoutDraftStore files = store();
    library.reset();
    transport->release();
    EXPECT_THROW(testsupport::await(std::move(discarding)), CancelledError);
    // The question was the last request: no DELETE follows, although the answer names a published
    // scout that would have to go as well.
    EXPECT_EQ(server.calls, QList<QString>{"GET match-scout-drafts/" + uuidText(asked.id)});
    EXPECT_EQ(files.drafts("t1", "e1").size(), 1);
}

// A scout deleted while the list of the server's drafts is on its way: the list, asked
// for before, still names it, and does not bring it back to this computer.
TEST_F(LibraryTest, AListAskedForBeforeADiscardDoesNotBringTheScoutBack) {
    const MatchScoutDraft draft = library->queueSave(newDraft());
    EXPECT_FALSE(send(draft));
    // A second draft that stays, so the test can tell a list that was merged without the deleted
    // scout from one that was dropped altogether.
    const MatchScoutDraft kept = library->queueSave(newDraft(2));
    EXPECT_FALSE(send(kept));
    HTTPRequest asking;
    asking.method = "GET";
    asking.url = QUrl(kApi + "events/e1/match-scout-drafts");
    // Asks the fake server directly for its list now, while it still names both drafts.
    FakeReply listed = server.handle(asking, "t1");
    listed.hold = true;
    // Captured by value, so the reply remains the old list however the server's drafts change
    // later.
    transport->on("GET", kApi + "events/e1/match-scout-drafts", [listed](const HTTPRequest&) { return listed; });
    auto looking = library->overview("t1", "e1");
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // The order is the point: the list request is already waiting, the deletion then runs to its
    // end, and the stale list arrives last.
    testsupport::await(library->discard(stored(draft)));
    ASSERT_FALSE(server.drafts.contains(draft.id));
    transport->release();
    const MatchScoutOverview overview = testsupport::await(std::move(looking));
    ASSERT_EQ(overview.drafts.size(), 1);
    EXPECT_EQ(overview.drafts.first().id, kept.id);
    EXPECT_EQ(store().drafts("t1", "e1").size(), 1);
}
