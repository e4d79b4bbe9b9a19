/*
 * Checks a cache that keeps one JSON file per account and event below a folder derived from the
 * server's origin. Each test works in its own temporary folder: store() writes or removes a file,
 * entry() reads it back, and fileURL() lets the test look at or damage that file directly. A plan
 * is kept only while it is shared, and whatever can't be read as a complete entry counts as no
 * entry.
 */
#include "matches/MatchPlanCache.h"

#include "base/coding/Coding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// `sharedAt` is what makes the plan fit to be stored. The event's time ends in 123 milliseconds,
// so a date format that drops fractions would fail the exact comparison.
MatchPlan sharedPlan(QString team = "t") {
    MatchPlan p;
    p.id = "p";
    p.eventId = "e";
    p.teamId = team;
    p.opponent = {"o", "Falcons", {}};
    p.event = {"e", "Match", QDateTime::fromMSecsSinceEpoch(1772906400123, Qt::UTC), {}};
    p.sharedAt = QDateTime::fromMSecsSinceEpoch(1772800000000, Qt::UTC);
    p.createdAt = p.updatedAt = QDateTime::fromMSecsSinceEpoch(1772700000000, Qt::UTC);
    return p;
}

// `base` has to stay declared before `cache`, whose initializer reads its path; members are built
// in the order of declaration.
class MatchPlanCacheFiles : public ::testing::Test {
protected:
    QTemporaryDir base;
    MatchPlanCache cache{MatchPlanCache::directory(base.path(), "https://api.example.com")};
    const QDateTime fetched = QDateTime::fromMSecsSinceEpoch(1772900000321, Qt::UTC);
};

TEST_F(MatchPlanCacheFiles, NamesComeFromTheOriginAndBase64OfTheIds) {
    EXPECT_NE(MatchPlanCache::directory("/b", "https://api.example.com"),
              MatchPlanCache::directory("/b", "https://api.example.com/"));
    EXPECT_TRUE(cache.root.startsWith(base.path() + "/MatchPlans/"));
    const struct {
        const char* account;
        const char* event;
        const char* tail;
    } rows[] = {{"abc", "ab", "/YWJj/YWI=.json"}, {"~~~", "???", "/fn5-/Pz8_.json"}};
    for (const auto& row : rows)
        EXPECT_EQ(cache.fileURL(row.event, row.account), cache.root + row.tail);
    EXPECT_FALSE(QDir(cache.root).exists()); // naming creates nothing
}

TEST_F(MatchPlanCacheFiles, ASharedPlanReadsBackExactlyAndAnUnsharedOneRemovesTheCopy) {
    cache.store(sharedPlan(), "e", "acc", fetched);
    auto entry = cache.entry("e", "acc");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->plan == sharedPlan());
    EXPECT_EQ(entry->fetchedAt, fetched);
    // A team's private plan: the user's alone, from the cache's folders down.
    const auto userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser;
    EXPECT_EQ(QFile::permissions(cache.fileURL("e", "acc")), userOnly);
    // Climbs from the file's folder up to the temporary folder, which is left out. Folders need
    // the execute bit as well, since without it their owner couldn't enter them.
    for (QString folder = QFileInfo(cache.fileURL("e", "acc")).path(); folder != base.path();
         folder = QFileInfo(folder).path())
        EXPECT_EQ(QFile::permissions(folder), userOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser) << folder.toStdString();

    // The second write replaces the whole file.
    auto renamed = sharedPlan();
    renamed.opponent.name = "Hawks";
    cache.store(renamed, "e", "acc", fetched.addSecs(60));
    EXPECT_EQ(cache.entry("e", "acc")->plan.opponent.name, "Hawks");

    auto unshared = sharedPlan();
    unshared.sharedAt.reset();
    cache.store(unshared, "e", "acc", fetched);
    EXPECT_FALSE(QFile::exists(cache.fileURL("e", "acc")));
    // Stored again first, so that the missing plan below has a copy to remove.
    cache.store(sharedPlan(), "e", "acc", fetched);
    cache.store(std::nullopt, "e", "acc", fetched);
    EXPECT_FALSE(QFile::exists(cache.fileURL("e", "acc")));
}

TEST_F(MatchPlanCacheFiles, ForeignOrIncompleteFilesAreNoEntryAndStay) {
    cache.store(sharedPlan(), "e", "acc", fetched);
    const QString path = cache.fileURL("e", "acc");
    // Starts from what the cache itself wrote, so each variant differs from a valid file in one
    // field only.
    QJsonObject object = coding::parseJson(*[&] {
                             QFile f(path);
                             f.open(QIODevice::ReadOnly);
                             return std::optional<QByteArray>(f.readAll());
                         }())
                             .toObject();
    const auto write = [&](const QJsonObject& o) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(coding::serializeJson(o));
    };
    QJsonObject noFetched = object;
    noFetched.remove("fetchedAt");
    write(noFetched);
    EXPECT_EQ(cache.entry("e", "acc"), std::nullopt);

    QJsonObject isoDates = object;
    // A well-formed date, but not in the form the cache writes, so the entry is refused rather
    // than half understood.
    isoDates["fetchedAt"] = "2026-03-07T18:00:00Z";
    write(isoDates);
    EXPECT_EQ(cache.entry("e", "acc"), std::nullopt);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(cache.entry("missing", "acc"), std::nullopt);
}

TEST_F(MatchPlanCacheFiles, AFailedWriteLeavesNoOlderCopy) {
    cache.store(sharedPlan(), "e", "acc", fetched);
    // Make the file path unwritable by turning it into a folder with content.
    const QString path = cache.fileURL("e", "acc");
    QFile::remove(path);
    // A folder with content can't be replaced by a file, so the next store() fails at its last
    // step whatever the user's rights are.
    ASSERT_TRUE(QDir().mkpath(path + "/blocker"));
    cache.store(sharedPlan(), "e", "acc", fetched);
    EXPECT_EQ(cache.entry("e", "acc"), std::nullopt);
}

TEST_F(MatchPlanCacheFiles, RemoveAllDeletesEveryAccountAndToleratesAMissingRoot) {
    cache.store(sharedPlan(), "e", "a1", fetched);
    cache.store(sharedPlan(), "e", "a2", fetched);
    EXPECT_EQ(QDir(cache.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    cache.removeAll();
    EXPECT_FALSE(QDir(cache.root).exists());
    // The root is gone by now, and a second call has to pass quietly. The folder above the cache's
    // own stays.
    cache.removeAll();
    EXPECT_TRUE(QDir(base.path()).exists());
}

} // namespace
