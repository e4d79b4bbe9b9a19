// A deleted account leaves nothing of its own on this computer: its training-plan drafts,
// its scouts and its settings go once the server has deleted it; another account's stay,
// and a refused deletion removes nothing.
#include "StoreFixture.h"

#include "planner/data/PlannerDraft.h"
#include "records/TeamMember.h"
#include "scouting/library/MatchScoutDraftStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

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
    QString draft(const QString& account, const QString& event) {
        return FilePlannerDraftStorage(store->matchScoutRoot(), origin(), account, "t1", event).path();
    }
    QString scouts(const QString& account) {
        QSettings installation;
        return MatchScoutDraftStore(store->matchScoutRoot(), origin(), account,
                                    MatchScoutDraftStore::installationID(installation))
            .accountFolder();
    }
    // Every trace of `account`: files that exist and settings that are set.
    QStringList traces(const QString& account) {
        QStringList found;
        for (const QString& path : {draft(account, "e1"), FilePlannerDraftStorage::journalPath(draft(account, "e1")),
                                    draft(account, "e1") + ".damaged-20260101-090000.json", draft(account, "e2"),
                                    scouts(account) + "/t1/e1/scout.json"})
            if (QFile::exists(path))
                found << QFileInfo(path).fileName();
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
        QSettings settings;
        settings.setValue(teamSetupKey("t1", account), QStringList());
        settings.setValue(teamSetupKey("t2", account), QStringList());
        settings.setValue("guestRanksUnlocked." + account, QStringList{"g1"});
    }
};

TEST_F(AccountForget, ADeletedAccountLeavesNothingOfItsOwn) {
    signInAs("COACH");
    leaveTraces("u1");
    leaveTraces("u9");
    ASSERT_EQ(traces("u1").size(), 8);
    const QStringList other = traces("u9");
    ASSERT_EQ(other.size(), 8);

    bool refuse = true;
    transport->on("DELETE", kApi + "account", [&](const HTTPRequest&) {
        return refuse ? serverError(400, "InvalidCode") : FakeReply::json(200, QJsonObject{{"deleted", true}});
    });
    EXPECT_THROW(await(store->deleteAccount("1")), std::exception);
    EXPECT_EQ(traces("u1").size(), 8) << "a refused deletion keeps everything";

    refuse = false;
    await(store->deleteAccount("123456"));
    ASSERT_TRUE(store->accountDeleted());
    EXPECT_EQ(traces("u1"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(scouts("u1")));
    EXPECT_EQ(traces("u9"), other);
}

} // namespace
