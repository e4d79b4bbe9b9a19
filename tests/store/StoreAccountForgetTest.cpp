// A deleted account leaves nothing of its own on this computer: its training-plan drafts
// (one still waiting to be written included), its scouts, its match video jobs and their
// temporary copies, its downloaded review copies, its training recordings and their access
// grants, and its settings go once the server has deleted it; another account's stay, and a
// refused deletion removes nothing.
#include "StoreFixture.h"

#include "planner/data/PlannerDraft.h"
#include "records/TeamMember.h"
#include "scouting/library/MatchScoutDraftStore.h"
#include "video/MatchVideoJob.h"
#include "video/ReviewCopyDownloads.h"
#include "video/MatchVideoStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace storetest;
using testsupport::await;

namespace {

void writeAccountForgetFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

class AccountForget : public TeamData {
protected:
    QString origin() { return store->api().baseURL().toString(); }
    std::shared_ptr<FilePlannerDraftStorage> draftStorage(const QString& account, const QString& event) {
        return std::make_shared<FilePlannerDraftStorage>(store->matchScoutRoot(), origin(), account, "t1", event);
    }
    QString draft(const QString& account, const QString& event) { return draftStorage(account, event)->path(); }
    QString scouts(const QString& account) {
        QSettings installation;
        return MatchScoutDraftStore(store->matchScoutRoot(), origin(), account,
                                    MatchScoutDraftStore::installationID(installation))
            .accountFolder();
    }
    LocalVideoGrant grant(const QString& account) { return LocalVideoGrant{account, "t1", "e1", "Training", now.toUTC()}; }
    MatchVideoJob job(const QString& account) {
        MatchVideoJob made;
        made.id = QUuid::createUuidV5(QUuid(), account);
        made.accountID = account;
        made.teamID = "t1";
        made.eventID = "e1";
        made.createdAt = now.toUTC();
        made.temporarySources = QList<QUrl>{QUrl::fromLocalFile(temporarySource(account))};
        return made;
    }
    // Picked files are copied to the user's temporary folder, outside the fixture's.
    QString temporarySource(const QString& account) {
        return store->matchVideos().temporaryDirectory() + "/" + QFileInfo(support.path()).fileName() + "-" +
               account + ".mp4";
    }
    // Every trace of `account`: files that exist, settings that are set and access grants.
    QStringList traces(const QString& account) {
        QStringList found;
        const QString jobFolder = store->matchVideos().jobDirectory(job(account));
        for (const QString& path :
             {draft(account, "e1"), FilePlannerDraftStorage::journalPath(draft(account, "e1")),
              draft(account, "e1") + ".damaged-20260101-090000.json", draft(account, "e2"),
              scouts(account) + "/t1/e1/scout.json", jobFolder + "/job.json", jobFolder + "/review-copy.mp4",
              temporarySource(account), store->reviewCopies().eventFolder(grant(account)) + "/copy.mp4",
              library->eventFolder(grant(account)) + "/recording.mov"})
            if (QFile::exists(path))
                found << QFileInfo(path).fileName();
        for (const LocalVideoGrant& held : access->state.grants)
            if (held.accountID == account)
                found << "grant " + held.id();
        QSettings settings;
        for (const QString& key : {teamSetupKey("t1", account), teamSetupKey("t2", account),
                                   QString("guestRanksUnlocked." + account)})
            if (settings.contains(key))
                found << key;
        return found;
    }
    void leaveTraces(const QString& account) {
        writeAccountForgetFile(draft(account, "e1"));
        writeAccountForgetFile(FilePlannerDraftStorage::journalPath(draft(account, "e1")));
        writeAccountForgetFile(draft(account, "e1") + ".damaged-20260101-090000.json");
        writeAccountForgetFile(draft(account, "e2"));
        writeAccountForgetFile(scouts(account) + "/t1/e1/scout.json");
        store->matchVideos().saveJob(job(account));
        writeAccountForgetFile(store->matchVideos().jobDirectory(job(account)) + "/review-copy.mp4");
        writeAccountForgetFile(temporarySource(account));
        writeAccountForgetFile(store->reviewCopies().eventFolder(grant(account)) + "/copy.mp4");
        writeAccountForgetFile(library->eventFolder(grant(account)) + "/recording.mov");
        access->state.grants.append(grant(account));
        QSettings settings;
        settings.setValue(teamSetupKey("t1", account), QStringList());
        settings.setValue(teamSetupKey("t2", account), QStringList());
        settings.setValue("guestRanksUnlocked." + account, QStringList{"g1"});
    }
};

// Holds the planner's one writer thread in a write of another draft until released: the
// draft's journal is a pipe no one reads yet, so that the next write waits behind it.
class HeldDraftWriter {
public:
    explicit HeldDraftWriter(std::shared_ptr<FilePlannerDraftStorage> storage) : m_storage(std::move(storage)) {}
    ~HeldDraftWriter() { release(); }
    bool hold() {
        m_storage->save(PlannerDraft{});
        const QByteArray pipe = QFile::encodeName(FilePlannerDraftStorage::journalPath(m_storage->path()));
        if (::mkfifo(pipe.constData(), 0600) != 0)
            return false;
        PlannerDraft changed;
        changed.dirty = true;
        m_storage->saveInBackground(changed, {});
        m_pipe = pipe;
        return true;
    }
    void release() {
        if (m_pipe.isEmpty())
            return;
        const int reader = ::open(m_pipe.constData(), O_RDONLY | O_NONBLOCK);
        m_storage->waitForBackgroundWrites();
        ::close(reader);
        m_pipe.clear();
    }

private:
    std::shared_ptr<FilePlannerDraftStorage> m_storage;
    QByteArray m_pipe;
};

TEST_F(AccountForget, ADeletedAccountLeavesNothingOfItsOwn) {
    signInAs("COACH");
    leaveTraces("u1");
    leaveTraces("u9");
    const QStringList own = traces("u1");
    ASSERT_EQ(own.size(), 14);
    const QStringList other = traces("u9");
    ASSERT_EQ(other.size(), 14);

    bool refuse = true;
    transport->on("DELETE", kApi + "account", [&](const HTTPRequest&) {
        return refuse ? serverError(400, "InvalidCode") : FakeReply::json(200, QJsonObject{{"deleted", true}});
    });
    EXPECT_THROW(await(store->deleteAccount("1")), std::exception);
    EXPECT_EQ(traces("u1"), own) << "a refused deletion keeps everything";

    // A draft write still waiting when the deletion ends does not put the draft back.
    HeldDraftWriter held(draftStorage("u9", "e3"));
    ASSERT_TRUE(held.hold());
    const auto waiting = draftStorage("u1", "e1");
    waiting->saveInBackground(PlannerDraft{}, {});

    refuse = false;
    await(store->deleteAccount("123456"));
    ASSERT_TRUE(store->accountDeleted());
    held.release();
    waiting->waitForBackgroundWrites();
    EXPECT_EQ(traces("u1"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(scouts("u1")));
    EXPECT_EQ(traces("u9"), other);
    QFile::remove(temporarySource("u1"));
    QFile::remove(temporarySource("u9"));
}

} // namespace
