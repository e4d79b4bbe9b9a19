/*
 * Runs LocalVideoLibrary against real files in a temporary folder, with the access state in memory
 * and a clock the tests can move. Recordings and JSON notes are written straight into the event
 * folder, then listed, saved, resolved to a path and deleted through the library. The grant passed
 * along must be fresh and match the draft, and refusals are compared by their failure case. The
 * last test decodes notes without a library.
 */
#include "video/LocalVideoLibrary.h"

#include "base/Uuids.h"
#include "base/coding/Coding.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using Case = LocalVideoLibrary::Failure::Case;

namespace {

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1767261600000, Qt::UTC);

// Member order matters: the library needs base and access, its clock callback reads now, and
// folder is computed from library and grant. Moving now later in a test therefore ages the stored
// grant without touching it.
class LocalVideoFiles : public ::testing::Test {
protected:
    QTemporaryDir base;
    std::shared_ptr<MemoryLocalVideoAccess> access = std::make_shared<MemoryLocalVideoAccess>();
    QDateTime now = t0;
    LocalVideoLibrary library{base.path(), "https://api.example.com", access, [this] { return now; }};
    LocalVideoGrant grant{"acc", "team", "event", "Training", t0};
    QString folder = library.eventFolder(grant);

    // Binds the session to the grant's account and stores the grant dated t0, so it starts out
    // fresh. The library calls in these tests depend on both.
    void SetUp() override {
        access->state = {QStringLiteral("acc"), {grant}};
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void put(const QString& name, const QByteArray& data) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Passing another event gives a draft that no longer matches the fixture's grant while its id
    // still points at the same files.
    LocalVideoDraft draft(QUuid id, QString event = "event") {
        return LocalVideoDraft{id,      "acc",         "team",      event, t0.addSecs(-60),
                               "Serve", "Toss higher", std::nullopt};
    }
    // Takes a task without a value, so calls that return one are wrapped in a small coroutine.
    // Other exception types pass through and fail the test. The value returned after ADD_FAILURE
    // only satisfies the return type.
    Case failure(QCoro::Task<> task) {
        try {
            await(std::move(task));
        } catch (const LocalVideoLibrary::Failure& f) {
            return f.which;
        }
        ADD_FAILURE() << "no failure";
        return Case::invalidVideo;
    }
};

TEST_F(LocalVideoFiles, ListsRecordingsWithNotesRebuiltNotesAndOrphanedNotes) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(),
                d = QUuid::createUuid();
    put(uuidText(a) + ".mov", "movie");
    put(uuidText(a) + ".json", coding::encode(draft(a), coding::file()));
    put(uuidText(b) + ".mov", "movie");
    put(uuidText(c) + ".json", coding::encode(draft(c), coding::file()));
    put(uuidText(d) + ".MOV", "movie");
    put(uuidText(d) + ".json", coding::encode(draft(d, "other-event"), coding::file())); // foreign notes
    put("notes.txt", "x");

    const auto listing = await(library.drafts(grant));
    // a, b and d have recordings, and c is listed from its notes alone; notes.txt is ignored.
    EXPECT_EQ(listing.drafts.size(), 4);
    EXPECT_EQ(listing.rebuiltNotesCount, 2); // b, and d whose notes belong to another event
    EXPECT_EQ(listing.missingVideoCount, 1); // c
    for (const auto& item : listing.drafts) {
        if (item.id == b || item.id == d) {
            EXPECT_TRUE(item.title.isEmpty() && item.note.isEmpty());
            EXPECT_EQ(item.eventID, "event");
        }
    }
    // Saving the rebuilt notes of d overwrites the foreign notes file.
    await(library.save(listing.drafts[std::distance(listing.drafts.begin(),
                                                    std::find_if(listing.drafts.begin(), listing.drafts.end(),
                                                                 [&](const auto& x) { return x.id == d; }))],
                       grant));
    // Only b is still rebuilt, which also shows that listing by itself writes no notes to disk.
    EXPECT_EQ(await(library.drafts(grant)).rebuiltNotesCount, 1);
    // The capitalised recording plays and deletes like any other.
    EXPECT_EQ(await(library.videoURL(draft(d), grant)), folder + "/" + uuidText(d) + ".MOV");
    await(library.deleteDraft(draft(d), grant));
    EXPECT_FALSE(QFile::exists(folder + "/" + uuidText(d) + ".MOV"));
    EXPECT_FALSE(QFile::exists(folder + "/" + uuidText(d) + ".json"));
}

TEST_F(LocalVideoFiles, AbsentFolderListsNothingAndStaleGrantsOpenNothing) {
    LocalVideoGrant other{"acc", "team", "no-folder", "x", t0};
    access->state.grants.append(other);
    // The grant is fresh but its folder was never made: that is an empty listing, not a failure.
    const auto empty = await(library.drafts(other));
    EXPECT_TRUE(empty.drafts.isEmpty());

    const QUuid a = QUuid::createUuid();
    put(uuidText(a) + ".mov", "movie");
    // Exactly 86400 seconds old is already stale; the window excludes its end.
    now = t0.addSecs(86400);
    // The lambda's captures live until the end of the full expression, and failure awaits the task
    // within it, so the references stay valid.
    EXPECT_EQ(failure([&]() -> QCoro::Task<> { co_await library.drafts(grant); }()), Case::accessDenied);
    EXPECT_EQ(failure(library.save(draft(a), grant)), Case::accessDenied);
    EXPECT_EQ(failure(library.deleteDraft(draft(a), grant)), Case::accessDenied);
    // The denied delete must be refused before any file is removed.
    EXPECT_TRUE(QFile::exists(folder + "/" + uuidText(a) + ".mov"));
}

TEST_F(LocalVideoFiles, SaveUrlAndDeleteCheckTheDraftBelongsToTheGrant) {
    const QUuid a = QUuid::createUuid(), empty = QUuid::createUuid(), orphan = QUuid::createUuid();
    put(uuidText(a) + ".mov", "movie");
    put(uuidText(empty) + ".mov", "");

    await(library.save(draft(a), grant));
    const QByteArray written = [&] {
        QFile f(folder + "/" + uuidText(a) + ".json");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // An unset optional leaves its key out; a null value would still make contains return true.
    EXPECT_FALSE(coding::parseJson(written).toObject().contains("circle"));
    // Compared for equality, so any extra group or other permission bit fails too.
    EXPECT_EQ(QFile::permissions(folder + "/" + uuidText(a) + ".json"),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "the notes are the user's alone";
    EXPECT_EQ(await(library.videoURL(draft(a), grant)), folder + "/" + uuidText(a) + ".mov");

    // The recording of a does exist here. The mismatched event alone makes save report
    // missingVideo, whereas videoURL and deleteDraft report accessDenied for the same draft.
    EXPECT_EQ(failure(library.save(draft(a, "elsewhere"), grant)), Case::missingVideo);
    EXPECT_EQ(failure([&]() -> QCoro::Task<> { co_await library.videoURL(draft(a, "elsewhere"), grant); }()),
              Case::accessDenied);
    EXPECT_EQ(failure(library.deleteDraft(draft(a, "elsewhere"), grant)), Case::accessDenied);
    // A zero-length recording counts as missing, although its file is there.
    EXPECT_EQ(failure([&]() -> QCoro::Task<> { co_await library.videoURL(draft(empty), grant); }()),
              Case::missingVideo);
    EXPECT_EQ(failure(library.save(draft(orphan), grant)), Case::missingVideo);

    // Notes without a recording are deleted alone; both files go for a full draft.
    put(uuidText(orphan) + ".json", coding::encode(draft(orphan), coding::file()));
    await(library.deleteDraft(draft(orphan), grant));
    await(library.deleteDraft(draft(a), grant));
    // The untouched empty recording shows that a delete removes only files of the given id.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{uuidText(empty) + ".mov"});
    await(library.deleteDraft(draft(a), grant)); // already gone: no failure
}

// Notes lacking the title and note keys must still decode. The date counts seconds from 2001-01-01
// UTC, not 1970: 788918400 / 86400 = 9131 days, which is 25 years with 6 leap days, giving
// 2026-01-01.
TEST(LocalVideoDraftCoding, MissingTitleAndNoteReadAsEmpty) {
    const auto d = coding::decode<LocalVideoDraft>(
        QByteArrayView(
            R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","accountID":"a","teamID":"t","eventID":"e",
                           "createdAt":788918400})"),
        coding::file());
    EXPECT_EQ(d.title, "");
    EXPECT_EQ(d.note, "");
    EXPECT_EQ(d.createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace
