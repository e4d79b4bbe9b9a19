// Draft files on a temporary application-support folder: names, permissions,
// atomic replacement, the editor's save rules and the account check.
#include "LibraryFixture.h"

#include "base/FileNames.h"
#include "base/Hashing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace libfx;

namespace {

// Members are built in declaration order, so base and clock must stay above store, whose
// initialisers use the folder path and a callback reading clock. Moving clock in a test moves the
// store's time with it. The folder is fresh for each test and is removed with the fixture.
class DraftStoreTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    MatchScoutDraftStore store{base.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"),
                               [this] { return clock; }};

    // Builds the expected path by hand instead of asking the store, so a change in the store's
    // folder layout shows up as a failure. The account part is fixed to u1, the account of the
    // fixture's store.
    QString eventFolder(const QString& team = "t1", const QString& event = "e1") const {
        return store.root() + u'/' + fileNameBase64(u"u1", FileNameBase64::UrlSafe) + u'/' +
               fileNameBase64(team, FileNameBase64::UrlSafe) + u'/' + fileNameBase64(event, FileNameBase64::UrlSafe);
    }
    // A file that can't be opened gives the same empty array as an empty file, so a missing file
    // shows up only when the expected bytes are not empty.
    QByteArray bytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(DraftStoreTest, FilesLiveUnderHashedAndEncodedFoldersAndAreTheUsersAlone) {
    const MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(), std::nullopt, QStringLiteral("Cup"));
    // The origin enters the path as a hash of its exact text, which is why the trailing slash
    // tried further down leads to a different root.
    EXPECT_EQ(store.root(), base.path() + "/MatchScouts/" + sha256Hex(kOrigin));
    const QString path = eventFolder() + u'/' + uuidText(draft.id) + ".json";
    EXPECT_EQ(store.fileURL(draft), path);
    ASSERT_TRUE(QFileInfo::exists(path));
    // The bits that must all be clear. Masking with them leaves the owner's own bits out of the
    // comparison with zero.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, 0);
    EXPECT_TRUE(QFileInfo(path).permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // Climbs from the event folder through team, account and hashed origin to MatchScouts, and
    // stops before the temporary folder itself, which the store did not create. The end test
    // compares text, so it relies on the store's root starting with base.path() exactly as
    // spelled.
    for (QString folder = eventFolder(); folder != base.path(); folder = QFileInfo(folder).absolutePath())
        EXPECT_EQ(QFileInfo(folder).permissions() & others, 0)
            << qPrintable(folder);
    EXPECT_EQ(draft.documentRevision, 0);
    EXPECT_TRUE(draft.editID);
    EXPECT_EQ(draft.createdAt, clock);
    // Equality with the value create returned shows that nothing is lost or rounded on the way
    // through the file.
    EXPECT_EQ(store.drafts("t1", "e1"), QList<MatchScoutDraft>{draft});
    EXPECT_EQ(store.allDrafts(), QList<MatchScoutDraft>{draft});

    // Another spelling of the origin is another server.
    MatchScoutDraftStore slash(base.path(), kOrigin + "/", "u1", "DEVICE-1");
    EXPECT_NE(slash.root(), store.root());
    EXPECT_TRUE(slash.allDrafts().isEmpty());
    EXPECT_EQ(store.sourceDevice().name, MatchScoutDraftStore::deviceName(QSysInfo::machineHostName()));
}

// White space is trimmed before the name is judged, so "  " counts as empty. An empty name and
// "localhost" tell one machine from another no better than nothing, and both give the fallback
// text.
TEST(DraftStoreDeviceName, TheHostNameOrLinuxComputer) {
    const std::pair<QString, QString> rows[] = {
        {"ben-laptop", "ben-laptop"}, {" ben-laptop\n", "ben-laptop"}, {"", "Linux computer"},
        {"  ", "Linux computer"},     {"localhost", "Linux computer"},
    };
    for (const auto& [host, shown] : rows)
        EXPECT_EQ(MatchScoutDraftStore::deviceName(host), shown) << host.toStdString();
}

TEST_F(DraftStoreTest, ListingsKeepAndReportFilesTheyCannotUse) {
    // The first draft is made a minute in the past and the clock is then put back, so the two
    // times differ and the newest-first order checked below is settled.
    clock = clock.addSecs(-60);
    const MatchScoutDraft older = store.create("t1", "e1", scoutRecord(), std::nullopt, std::nullopt);
    clock = clock.addSecs(60);
    const MatchScoutDraft newer = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const QString folder = eventFolder();

    // A lower-case name, a file of another account, a broken file and a stray file.
    MatchScoutDraft lower = older;
    // QUuid::toString writes lower-case hex digits. Only the file name takes this new id: the
    // copied bytes still hold the id of the older draft.
    lower.id = QUuid::createUuid();
    QFile::copy(store.fileURL(older), folder + u'/' + lower.id.toString(QUuid::WithoutBraces) + ".json");
    // Same origin, other account: this store writes below the same root but in its own account
    // folder. Copying its file into the folder of u1 gives a well-formed draft whose accountID
    // does not match.
    MatchScoutDraftStore other(base.path(), kOrigin, "u2", "DEVICE-1");
    MatchScoutDraft foreign = other.create("t1", "e1", scoutRecord(), std::nullopt, std::nullopt);
    QFile::copy(other.fileURL(foreign), folder + u'/' + uuidText(foreign.id) + ".json");
    const QString broken = folder + u'/' + uuidText(QUuid::createUuid()) + ".json";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"id":"not a draft"})");
    f.close();

    EXPECT_EQ(store.drafts("t1", "e1"), (QList<MatchScoutDraft>{newer, older}));
    // The three are the lower-case name, the other account's draft and the broken file. The two
    // usable drafts are still listed, so one bad file does not fail the whole listing.
    EXPECT_EQ(store.unreadable().size(), 3);
    // The broken file is set aside beside the drafts, and named by every listing after.
    const QString aside = QFileInfo(broken).dir().filePath(QFileInfo(broken).completeBaseName() +
                                                           ".damaged-" + clock.toString("yyyyMMdd-HHmmss") + ".json");
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_EQ(bytes(aside), QByteArray(R"({"id":"not a draft"})"));
    // The search leaves the order of the unreadable entries open. It needs one entry that has both
    // the new path and the setAside flag.
    EXPECT_TRUE(std::any_of(store.unreadable().cbegin(), store.unreadable().cend(),
                            [&](const auto& u) { return u.path == aside && u.setAside; }));
    EXPECT_EQ(store.allDrafts().size(), 2);
    // Still three after a second listing: the report is made anew rather than added to, and the
    // file set aside is not renamed again.
    EXPECT_EQ(store.unreadable().size(), 3);
    EXPECT_TRUE(std::any_of(store.unreadable().cbegin(), store.unreadable().cend(),
                            [&](const auto& u) { return u.path == aside && u.setAside; }));

    // Writing over a file that does not decode fails and leaves it as it was.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"id":"not a draft"})");
    f.close();
    MatchScoutDraft over = newer;
    // Taking the id back from the file name makes this otherwise valid draft map to the broken
    // file's path.
    over.id = *parseUuidStrict(QFileInfo(broken).completeBaseName());
    EXPECT_THROW(store.write(over), coding::DecodeError);
    EXPECT_THROW(store.save(over), coding::DecodeError);
    EXPECT_EQ(bytes(broken), QByteArray(R"({"id":"not a draft"})"));

    // The draft belongs to u2 and this store to u1, so both writing and removing must be refused
    // by the account check.
    EXPECT_THROW(store.write(foreign), MatchScoutDraftStore::Error);
    EXPECT_THROW(store.remove(foreign), MatchScoutDraftStore::Error);
    store.remove(older);
    store.remove(older); // no file: nothing to do
    EXPECT_EQ(store.drafts("t1", "e1"), QList<MatchScoutDraft>{newer});
}

TEST_F(DraftStoreTest, EditorSaveKeepsTheLibrarysFieldsAndSettlesTheRevision) {
    MatchScoutDraft stored = store.create("t1", "e1", scoutRecord(), std::nullopt, std::nullopt);
    // Stands for what the library side has added since the editor opened the draft. It goes in
    // through write, which takes these fields as given, whereas save protects them.
    stored.documentRevision = 5;
    stored.remoteScoutID = QStringLiteral("scout-1");
    stored.sync = MatchScoutDraftSync{};
    stored.sync->blocked = true;
    stored.remoteCreateAttempted = true;
    stored = store.write(stored);

    // The editor's copy shares the stored editID but lacks the library's fields and has an older
    // revision, 2 against 5. Saving it must not wipe or wind back any of them.
    MatchScoutDraft editor = stored;
    editor.sync.reset();
    editor.remoteScoutID.reset();
    editor.documentRevision = 2;
    editor.remoteCreateAttempted = false;
    const MatchScoutDraft same = store.save(editor);
    EXPECT_EQ(same.documentRevision, 5); // same editID: the stored revision wins
    EXPECT_EQ(same.remoteScoutID, QStringLiteral("scout-1"));
    ASSERT_TRUE(same.sync);
    EXPECT_TRUE(same.sync->blocked);
    EXPECT_EQ(same.remoteCreateAttempted, true);
    // A save gives the draft a new editID, so a later save can tell whether its copy continues the
    // stored one.
    EXPECT_NE(same.editID, stored.editID);

    // With an editID that does not match the stored one, the editor's own revision 2 is kept
    // instead of the stored 5.
    editor.editID = QUuid::createUuid(); // a copy that does not continue the stored one
    EXPECT_EQ(store.save(editor).documentRevision, 2);

    clock = clock.addSecs(30);
    MatchScoutDraft done = store.drafts("t1", "e1").first();
    done.status = MatchScoutDraft::Status::queued;
    // An empty time going in shows that write fills updatedAt from the store's clock, here 30
    // seconds past the start.
    done.updatedAt = QDateTime();
    done = store.write(done);
    EXPECT_EQ(done.updatedAt, clock);
    // The bytes are taken before the refused save, so the last check proves that a locked draft's
    // file is left untouched and not merely rewritten with similar content.
    const QByteArray before = bytes(store.fileURL(done));
    try {
        store.save(done);
        FAIL() << "an editor save over a done scout must fail";
    } catch (const MatchScoutDraftStore::Error& error) {
        EXPECT_EQ(error.failure, MatchScoutDraftStore::Failure::locked);
    }
    EXPECT_EQ(bytes(store.fileURL(done)), before);
}

// The store keeps the text of long lists from one write to the next; every file
// must still be exactly the plain encoding of what was written, whatever changed.
TEST_F(DraftStoreTest, EveryWriteIsThePlainEncodingOfTheNewValue) {
    MatchScoutDraft draft = store.create("t1", "e1", scoutRecord(6), std::nullopt, std::nullopt);
    // Each operation carries its own copy of the document as it is now, so later changes to the
    // log do not reach it. The sync state is created on first use, which the steps after the first
    // depend on.
    const auto queue = [](MatchScoutDraft& d) {
        MatchScoutDraftSync::Operation op;
        op.id = QUuid::createUuid();
        op.document = d.document();
        if (!d.sync)
            d.sync = MatchScoutDraftSync{};
        d.sync->pending.append(op);
    };
    // Checks one write three ways: against a full encoding made from scratch, by decoding the
    // file, and through a new store. It returns the written value, which the next step must build
    // on because write may change fields.
    const auto checkWritten = [&](const MatchScoutDraft& given, const char* step) {
        const MatchScoutDraft written = store.write(given);
        const QByteArray file = bytes(store.fileURL(written));
        EXPECT_EQ(file, coding::encode(written, coding::file())) << step;
        EXPECT_EQ(coding::decode<MatchScoutDraft>(file, coding::file()), written) << step;
        // A fresh store (no remembered texts) reads the same draft back.
        MatchScoutDraftStore fresh(base.path(), kOrigin, QStringLiteral("u1"), QStringLiteral("DEVICE-1"));
        // Searched rather than compared as a whole list, since a second draft joins the same
        // folder at the end of the test.
        const QList<MatchScoutDraft> listed = fresh.drafts("t1", "e1");
        EXPECT_TRUE(std::any_of(listed.cbegin(), listed.cend(),
                                [&](const MatchScoutDraft& d) { return d == written; }))
            << step;
        return written;
    };
    const ScoutingAction away = ScoutingAction::awardPoint(ScoutSide::away);
    const ScoutingAction home = ScoutingAction::awardPoint(ScoutSide::home);

    struct Step {
        const char* name;
        std::function<void(MatchScoutDraft&)> change;
    };
    // The order matters: the steps build on one another. The first creates the queue that later
    // ones index into, and the removal at index 2 takes out exactly the action the step before it
    // inserted there.
    const QList<Step> steps{
        {"first write with a queued copy", [&](MatchScoutDraft& d) { queue(d); }},
        {"one action appended", [&](MatchScoutDraft& d) { d.record.actions.append(away); }},
        {"an action changed in place, same length",
         [&](MatchScoutDraft& d) { d.record.actions[3] = away; }},
        {"the queued copy follows the log", [&](MatchScoutDraft& d) { d.sync->pending.last().document = d.document(); }},
        {"a second queued copy of other content",
         [&](MatchScoutDraft& d) {
             d.record.actions.insert(2, away);
             queue(d);
         }},
        {"the change undone, in the middle", [&](MatchScoutDraft& d) { d.record.actions.removeAt(2); }},
        {"the last action changed back and forth",
         [&](MatchScoutDraft& d) {
             // Picks whichever side the last action does not have, so the step is a real change
             // whatever the earlier steps left there.
             d.record.actions.last() = d.record.actions.last() == home ? away : home;
         }},
        {"a touch of the queued copy renamed",
         [&](MatchScoutDraft& d) {
             // The quotes in the new name must be escaped in JSON, so the stored text differs from
             // the plain string. Only the first queued copy changes, while the log it came from
             // stays the same.
             auto& touches = d.sync->pending.first().document->touches;
             if (!touches.isEmpty())
                 touches.first().teamMemberId = QStringLiteral("renamed \"quoted\"");
         }},
        {"the app record dropped from a queued copy",
         [&](MatchScoutDraft& d) { d.sync->pending.first().document->appRecord.reset(); }},
        {"the log emptied to its start", [&](MatchScoutDraft& d) { d.record.actions.remove(1, d.record.actions.size() - 1); }},
        {"the queue emptied", [&](MatchScoutDraft& d) { d.sync->pending.clear(); }},
    };
    for (const Step& step : steps) {
        step.change(draft);
        draft = checkWritten(draft, step.name);
    }

    // Another draft written between two writes of the first is no stale source.
    MatchScoutDraft other = store.create("t1", "e1", scoutRecord(2, QStringLiteral("Other")), std::nullopt,
                                         std::nullopt);
    // Gives the second draft a queued document too, so that both drafts have long lists whose
    // remembered text could be mixed up.
    queue(other);
    other = checkWritten(other, "another draft");
    draft.record.actions.append(home);
    queue(draft);
    checkWritten(draft, "the first draft again");
}

TEST_F(DraftStoreTest, RallyCallMarkerIsOneBoolean) {
    // The marker has three answers: no file gives no value, which is different from a stored
    // false.
    EXPECT_EQ(store.rallyCallsAvailable(), std::nullopt);
    store.saveRallyCallsAvailable(false);
    EXPECT_EQ(store.rallyCallsAvailable(), false);
    EXPECT_EQ(bytes(store.root() + "/rally-calls-available.json"), QByteArray("false"));
    QFile marker(store.root() + "/rally-calls-available.json");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // Valid JSON, but a list rather than a bare boolean, so it must read as unknown and not as
    // true.
    marker.write("[true]");
    marker.close();
    EXPECT_EQ(store.rallyCallsAvailable(), std::nullopt);
}

TEST_F(DraftStoreTest, AProcessKilledBeforeTheReplaceLosesNothingAcknowledged) {
    const MatchScoutDraft acknowledged = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const QByteArray before = bytes(store.fileURL(acknowledged));
    // The child gets a copy of the memory but shares the folder on disk, so the parent can inspect
    // what the killed write left there.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The next version is fully written to its temporary file, then the process dies.
        MatchScoutDraftStore dying(base.path(), kOrigin, "u1", "DEVICE-1");
        // SIGKILL can't be caught, so no destructor or clean-up runs in the child. That also keeps
        // its copy of the fixture from deleting the shared temporary folder.
        dying.beforeReplace = [](const QString&) { ::raise(SIGKILL); };
        MatchScoutDraft next = acknowledged;
        next.record = scoutRecord(7);
        dying.write(next);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the hook were never called, the child would end through _exit(0) and this check would
    // fail, so the test can't pass without the kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Read before any listing, so it shows the state the killed write left and not the result of a
    // clean-up.
    EXPECT_EQ(bytes(store.fileURL(acknowledged)), before);
    EXPECT_EQ(store.drafts("t1", "e1"), QList<MatchScoutDraft>{acknowledged});
    EXPECT_TRUE(store.unreadable().isEmpty());
    // Whatever the killed write left beside the draft went with the listing.
    EXPECT_EQ(QDir(eventFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(store.fileURL(acknowledged)).fileName()});
}

TEST_F(DraftStoreTest, OpeningTheFolderRemovesEarlierWritesLeftoversAndDeletingADraftItsOwn) {
    const MatchScoutDraft saving = store.create("t1", "e1", scoutRecord(1), std::nullopt, std::nullopt);
    const MatchScoutDraft other = store.create("t1", "e1", scoutRecord(2), std::nullopt, std::nullopt);
    const QString savingFile = store.fileURL(saving);
    const QString otherFile = store.fileURL(other);
    const auto plant = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a whole copy of the draft");
    };
    // Sorted so the comparisons do not hang on directory order, and with hidden files included so
    // a leftover with a leading dot would be seen.
    const auto names = [this] {
        QStringList found = QDir(eventFolder()).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        return found;
    };
    plant(savingFile + ".Kq3vZe"); // left by a run that ended mid-save
    plant(otherFile + ".Wb7TtR");
    // The journal name does not have the form of a save leftover. Listings must leave it in place,
    // and it goes only when its draft is removed.
    const QString journal = otherFile + ".journal";
    plant(journal);

    // The folder is opened while a save of one draft is under way: its save file stays.
    QStringList whileSaving;
    // The hook gets the draft's final path. It opens the folder through a second store, which has
    // no hook of its own, so the listing runs in the middle of the first store's save.
    store.beforeReplace = [&](const QString& path) {
        plant(path + ".Nw4Pxy");
        MatchScoutDraftStore opening(base.path(), kOrigin, "u1", "DEVICE-1");
        opening.drafts("t1", "e1");
        whileSaving = names();
    };
    MatchScoutDraft next = saving;
    next.record = scoutRecord(3);
    store.write(next);
    // The hook refers to locals of this test, while the fixture's store outlives them. Clearing it
    // also keeps later calls from planting more files.
    store.beforeReplace = nullptr;
    // While one draft is being saved, both of its leftovers stay, even the one from an earlier
    // run. The other draft is idle, so its leftover ".Wb7TtR" is already gone.
    QStringList expected{QFileInfo(savingFile).fileName(), QFileInfo(savingFile).fileName() + ".Kq3vZe",
                         QFileInfo(savingFile).fileName() + ".Nw4Pxy", QFileInfo(otherFile).fileName(),
                         QFileInfo(journal).fileName()};
    expected.sort();
    EXPECT_EQ(whileSaving, expected);

    // With the save finished, the same listing now clears the first draft's two leftovers as well.
    store.drafts("t1", "e1");
    expected = {QFileInfo(savingFile).fileName(), QFileInfo(otherFile).fileName(), QFileInfo(journal).fileName()};
    expected.sort();
    EXPECT_EQ(names(), expected);

    // No listing follows, so the leftover and the journal must be taken away by remove itself.
    plant(otherFile + ".Hr2Mmo");
    store.remove(other);
    EXPECT_EQ(names(), QStringList{QFileInfo(savingFile).fileName()});
}

TEST(DraftRecord, FileFormRules) {
    // The smallest form that must decode: optional keys are left out, rallyCalls is an explicit
    // null, and the id is in lower case. Absent and null both read as no value.
    const QByteArray minimal =
        R"({"id":"6f1c6b0e-8a1d-4c1e-9a6b-3f1f2a9b7c10","accountID":"u1","teamID":"t1","eventID":"e1",)"
        R"("record":{"ownSide":"home","homeName":"H","awayName":"A","rules":{"targetPoints":25,)"
        R"("decidingTargetPoints":15,"decidingSetNumber":5,"minimumLead":2},"roster":[],"actions":[]},)"
        R"("status":"draft","createdAt":100.5,"updatedAt":101,"rallyCalls":null})";
    const auto draft = coding::decode<MatchScoutDraft>(minimal, coding::file());
    EXPECT_FALSE(draft.sync || draft.remoteScoutID || draft.rallyCalls || draft.documentRevision);
    EXPECT_EQ(draft.baseRevision(), 0);
    // Writing is stricter than reading: the id comes out in upper case, and empty optionals are
    // omitted rather than written as null.
    const QJsonObject written = QJsonDocument::fromJson(coding::encode(draft, coding::file())).object();
    EXPECT_EQ(written.value("id").toString(), QStringLiteral("6F1C6B0E-8A1D-4C1E-9A6B-3F1F2A9B7C10"));
    EXPECT_FALSE(written.contains("sync") || written.contains("rallyCalls") || written.contains("remoteScoutID"));

    QByteArray queuedStatus = minimal;
    queuedStatus.replace(R"("status":"draft")", R"("status":"Draft")");
    EXPECT_THROW(coding::decode<MatchScoutDraft>(queuedStatus, coding::file()), coding::DecodeError);

    MatchScoutDraft withServer = draft;
    withServer.sync = MatchScoutDraftSync{};
    PrivateMatchScout server;
    server.revision = 7;
    // baseRevision takes the draft's own documentRevision first, then the server copy's revision,
    // then 0. Here that gives 0, then 7 from the server, then 3 once the draft has its own, even
    // though 3 is lower.
    withServer.sync->server = server;
    EXPECT_EQ(withServer.baseRevision(), 7);
    withServer.documentRevision = 3;
    EXPECT_EQ(withServer.baseRevision(), 3);
    MatchScoutDraft later = withServer;
    // Equality includes the times down to the millisecond, so a draft with the same content but a
    // later time counts as changed.
    later.updatedAt = later.updatedAt.addMSecs(1);
    EXPECT_FALSE(later == withServer);

    // The sync state: "pending" and "blocked" are required, the kinds exact.
    const auto sync = [](const char* json) { return coding::decode<MatchScoutDraftSync>(json, coding::file()); };
    EXPECT_EQ(coding::encode(sync(R"({"pending":[],"blocked":false})"), coding::file()),
              QByteArray(R"({"blocked":false,"pending":[]})"));
    EXPECT_THROW(sync(R"({"blocked":false})"), coding::DecodeError);
    EXPECT_THROW(sync(R"({"pending":[]})"), coding::DecodeError);
    const char* op = R"({"pending":[{"id":"6f1c6b0e-8a1d-4c1e-9a6b-3f1f2a9b7c10","kind":"%1","baseRevision":2,)"
                     R"("attempted":false,"createsDraft":false}],"blocked":false})";
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while sync decodes. The text has no "rejected" key, which must still decode.
    EXPECT_FALSE(sync(QString::fromLatin1(op).arg("save").toUtf8().constData()).pending.first().rejected);
    EXPECT_THROW(sync(QString::fromLatin1(op).arg("Save").toUtf8().constData()), coding::DecodeError);
    MatchScoutDraftSync::Operation a;
    MatchScoutDraftSync::Operation b = a;
    // Unset and false are different values of rejected, so two operations that otherwise match are
    // not equal.
    b.rejected = false;
    EXPECT_FALSE(a == b);
}

TEST(DraftRecord, InstallationIdentifierIsRandomAndKept) {
    QTemporaryDir dir;
    // A named INI file in the temporary folder keeps the test away from the user's real settings.
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const QString id = MatchScoutDraftStore::installationID(settings);
    EXPECT_TRUE(parseUuidStrict(id));
    // The first call stores the identifier in the settings it is given and the second reads it
    // back. A separate settings file gets a different one, so it is not derived from the machine.
    EXPECT_EQ(MatchScoutDraftStore::installationID(settings), id);
    QSettings other(dir.filePath("other.ini"), QSettings::IniFormat);
    EXPECT_NE(MatchScoutDraftStore::installationID(other), id);
}
