/*
 * Runs ReviewCopyDownloads against a scripted transport, an in-memory grant store and a temporary
 * folder, so that both the requests sent and the files left on disk can be checked. The path under
 * test runs from a grant check to a read link asked of the API, then the file from the media host,
 * and ends with two files: the copy and a JSON sidecar that names it. The fixture's fields are the
 * controls: its handlers, clock and disk reading look at them when called, so a test changes a
 * field and then calls the code. Reading goes the other way, from the sidecar to the file, and the
 * later tests damage one or the other to see what is still handed out.
 */
#include "video/ReviewCopyDownloads.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLSessionTransport.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"
#include "base/coding/Coding.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// The zero point for the grants and, by default, for the videos' creation dates. The tests move
// the clock relative to it: 600 seconds later a grant is accepted, while 86400 seconds later, or
// one second earlier, it is refused.
const QDateTime downloadsT0 = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
const QString kOrigin = QStringLiteral("https://api.example.test");
// Compared character for character with the error of a failed file transfer, so a change of the
// wording in the downloader has to be made here as well.
const QString kDownloadText =
    QStringLiteral("The Review Copy download did not finish. Your draft is saved; retry the download.");

// Grant storage whose loads can be made to fail like a damaged keychain item.
class SwitchableAccess : public LocalVideoAccess {
public:
    // Open to the tests on purpose: they edit the grants between calls and then read back what the
    // library stored through save().
    LocalVideoAccessState state;
    bool broken = false;
    QCoro::Task<LocalVideoAccessState> load() override {
        // Thrown inside a coroutine, so the exception reaches the caller when the task is awaited,
        // not when load() is called.
        if (broken)
            throw std::runtime_error("item does not decode");
        co_return LocalVideoAccessState(state);
    }
    QCoro::Task<void> save(LocalVideoAccessState s) override {
        state = std::move(s);
        co_return;
    }
};

// What the media host answers. The defaults fit the defaults of video(), 1000 bytes on both sides,
// so a test that changes nothing gets a successful download and one that changes a single field
// knows what caused the failure.
struct MediaReply {
    int status = 200;
    // No value means that no such header is inserted, which is a different case from an empty
    // header value; the table of replies tries both.
    std::optional<QString> contentType = QStringLiteral("video/mp4");
    qint64 bytes = 1000;
};

class ReviewCopyDownloadsTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and later ones use earlier ones: api
    // takes transport and storage, library takes grants, downloads takes api and library, and
    // folder calls downloads with grant. Moving one above what it uses would read an object that
    // is not built yet.
    QTemporaryDir base;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api =
        std::make_shared<MobileAPI>(QUrl(kOrigin), std::nullopt, storage, transport);
    std::shared_ptr<SwitchableAccess> grants = std::make_shared<SwitchableAccess>();
    // The library's clock reads this field through the captured fixture at each call, so assigning
    // to it moves time, even while a download is suspended.
    QDateTime now = downloadsT0.addSecs(600);
    std::shared_ptr<LocalVideoLibrary> library =
        std::make_shared<LocalVideoLibrary>(base.path(), kOrigin, grants, [this] { return now; });
    ReviewCopyDownloads downloads{ReviewCopyDownloads::rootFor(base.path(), kOrigin), api, library};
    LocalVideoGrant grant{"acc", "team", "event", "Match", downloadsT0};
    LocalVideoGrant otherEvent{"acc", "team", "event-2", "Cup", downloadsT0};
    // Only computed here. The folder does not exist on disk until a download or one of the write
    // helpers makes it, and some tests check that it is still absent.
    QString folder = downloads.eventFolder(grant);

    // With no value the volume reports nothing about its free space, which does not stop a
    // download.
    std::optional<qint64> freeBytes; // what the volume reports
    // With no value the link carries no size and the downloader falls back on the size of the
    // video.
    std::optional<qint64> linkSize;  // "sizeBytes" of the read link, when set
    QString readUrl = "https://media.example.test/v/copy.mp4?sig=abc";
    MediaReply media;
    bool holdMedia = false;

    void SetUp() override {
        // The signed-in account must be the one the grants were given to. The second grant is
        // there to show what a change to the first event leaves alone.
        grants->state = {QStringLiteral("acc"), {grant, otherEvent}};
        downloads.freeSpace = [this](const QString&) { return freeBytes; };

        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200,
                                   QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200,
                                   QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Builds the link from readUrl and linkSize at request time, so tests can alter either
        // between two downloads without registering the route again.
        transport->on("GET", "/api/mobile/match-videos/*", [this](const HTTPRequest&) {
            QJsonObject link{{"readUrl", readUrl}, {"expiresAt", "2026-01-01T11:00:00Z"}};
            // JSON numbers are doubles, which hold whole numbers exactly up to 2^53. The largest
            // size tried, 12 GiB plus one byte, is 12884901889 and so arrives unrounded.
            if (linkSize)
                link.insert("sizeBytes", double(*linkSize));
            return FakeReply::json(200, link);
        });
        transport->on("GET", "/v/*", [this](const HTTPRequest&) {
            FakeReply reply = FakeReply::text(media.status, QByteArray(media.bytes, 'v'));
            if (media.contentType)
                reply.headers.insert("Content-Type", *media.contentType);
            // A held reply stays open until the transport's release(), which gives a test time to
            // change the clock, the grants or the cancellation in the middle of a transfer.
            reply.hold = holdMedia;
            return reply;
        });
        // The handlers above have to be registered before this session is restored, because
        // restoring it trades the stored tokens for "access-1", which only the token handler gives
        // out.
        storage->item =
            coding::encode(SessionTokens{"stored", "r0", std::nullopt, std::nullopt}, coding::file());
        ASSERT_TRUE(await(api->restoreSession()));
        // Drops the sign-in requests, so that request counts and positions in the tests start with
        // the first request of the download itself.
        transport->requests.clear();
    }

    // A video that passes the checks made before a download: ready, of the granted event and with
    // a size in range. Tests spoil one property at a time.
    static MatchVideo video(QString id = "vid1", qint64 size = 1000, QDateTime created = downloadsT0) {
        MatchVideo v;
        v.id = std::move(id);
        v.eventId = "event";
        v.status = MatchVideo::Status::ready;
        v.sizeBytes = size;
        v.createdAt = std::move(created);
        return v;
    }

    // File names in plain code-point order.
    QStringList files() const {
        // Hidden files are included because the remains of an interrupted transfer start with a
        // dot; without the flag a check for an empty folder would miss them.
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        names.sort();
        return names;
    }
    // Picks requests by host, which separates fetching the file from asking for its link. An empty
    // result means that the download stopped before the transfer.
    QList<HTTPRequest> mediaRequests() const {
        QList<HTTPRequest> found;
        for (const HTTPRequest& request : transport->requests)
            if (request.url.host() == u"media.example.test")
                found << request;
        return found;
    }
    // The identifier is hashed rather than used as a name, so one such as "vid 1/x" still gives a
    // single file directly in the folder.
    QString sidecarPath(const QString& videoID) const {
        return folder + u'/' + ReviewCopyDownloads::sha256Hex(videoID) + ".json";
    }
    QJsonObject sidecar(const QString& videoID) const {
        QFile file(sidecarPath(videoID));
        // A non-fatal check, since the fatal ones need a function that returns nothing. If the
        // file can't be opened, the test is marked failed and an empty object comes back.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void writeSidecar(const QString& videoID, const QJsonObject& object) const {
        QDir().mkpath(folder);
        QFile file(sidecarPath(videoID));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    // Truncates, so writing a name again with 999 bytes really shortens a file that had 1000. The
    // content is the same filler the media handler sends.
    void writeFile(const QString& name, qint64 size) const {
        QDir().mkpath(folder);
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(size, 'v'));
    }

    // These three wait for the result and always pass the fixture's grant. Tests that need another
    // grant, a token or a transfer still in progress call downloads directly.
    QString download(MatchVideo v) { return await(downloads.download(v, grant)); }
    std::optional<QString> saved(QString videoID) { return await(downloads.savedCopy(videoID, grant)); }
    QList<MatchVideo> listed() { return await(downloads.savedVideos(grant)); }
};

// Compares the whole permission set, so a read bit for the group fails, and so does an execute bit
// for the owner.
bool ownerOnly(const QString& path) {
    namespace fs = std::filesystem;
    return fs::status(path.toStdString()).permissions() == (fs::perms::owner_read | fs::perms::owner_write);
}

// A folder also needs the execute bit to be entered, hence all three owner bits. The walk from the
// event folder up to the base covers five levels: event, team, account, server and ReviewCopies.
bool ownerOnlyFolder(const QString& path) {
    namespace fs = std::filesystem;
    return fs::status(path.toStdString()).permissions() == fs::perms::owner_all;
}

// Runs the call and returns a copy of the expected failure, so that its fields can be compared. A
// different exception is reported and passed on, and a call that succeeds is reported and ends in
// a throw, because there is no Error to return.
template <class Error, class F> Error failureOf(F&& run) {
    try {
        run();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another failure: " << other.what();
        throw;
    }
    ADD_FAILURE() << "no failure";
    throw std::runtime_error("no failure");
}

TEST(ReviewCopyNames, HashesUtf8TextIntoTheFolderLevels) {
    EXPECT_EQ(ReviewCopyDownloads::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ReviewCopyDownloads::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Non-ASCII letters are hashed as their UTF-8 bytes, not as UTF-16.
    EXPECT_EQ(ReviewCopyDownloads::sha256Hex(QString::fromUtf8("Zo\xc3\xab")),
              "c6a12698582fc1104ea24107a2d7268145ff06ef859707729d01fd060897f067");

    EXPECT_EQ(ReviewCopyDownloads::rootFor("/support", kOrigin),
              "/support/ReviewCopies/c6e4c37deae701e2aa9365fb7676fdfad4400ced35775f719ea80269db5c6de4");
    // The configured text is hashed as it stands: a trailing "/" is another server folder.
    EXPECT_NE(ReviewCopyDownloads::rootFor("/support", kOrigin + "/"),
              ReviewCopyDownloads::rootFor("/support", kOrigin));

    // Naming folders uses neither the API nor the library, so null stands for both. The three
    // levels below the root come from the account, the team and the event, in that order; another
    // order would leave existing copies unfound.
    ReviewCopyDownloads downloads("/root", nullptr, nullptr);
    const LocalVideoGrant grant{"abc", "", QString::fromUtf8("Zo\xc3\xab"), "Match", downloadsT0};
    EXPECT_EQ(downloads.eventFolder(grant),
              "/root/ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad/"
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855/"
              "c6a12698582fc1104ea24107a2d7268145ff06ef859707729d01fd060897f067");
}

TEST_F(ReviewCopyDownloadsTest, DownloadsTheCopyWithAPlainRequestAndWritesItsSidecar) {
    // A space and a slash in the identifier: the request must carry them as %20 and %2F, since a
    // bare slash would split the identifier into two path segments.
    const MatchVideo v = video("vid 1/x");
    const QString path = download(v);

    // The read link is asked of the API without a delivery choice, the identifier encoded.
    ASSERT_EQ(transport->requests.size(), 2);
    const HTTPRequest& linkRequest = transport->requests[0];
    EXPECT_EQ(linkRequest.url.toString(QUrl::FullyEncoded),
              "https://api.example.test/api/mobile/match-videos/vid%201%2Fx/read-url");
    EXPECT_EQ(linkRequest.header("Authorization"), "Bearer access-1");
    // The file comes from the link as given, with nothing of the API attached.
    const HTTPRequest& fileRequest = transport->requests[1];
    EXPECT_EQ(fileRequest.url, QUrl(readUrl));
    EXPECT_EQ(fileRequest.method, "GET");
    EXPECT_TRUE(fileRequest.headers.isEmpty());
    EXPECT_FALSE(fileRequest.hasCredentials());
    EXPECT_EQ(fileRequest.timeout, std::chrono::seconds(60));
    EXPECT_TRUE(fileRequest.followRedirects); // signed links may hand over to a storage host
    EXPECT_EQ(transport->downloads, QList<QString>{path});

    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    ASSERT_TRUE(name.endsWith(".mp4"));
    ASSERT_TRUE(parseUuidStrict(name.chopped(4)));
    // Upper-casing the whole name and restoring the extension must change nothing, which proves
    // that the UUID is in upper case and the extension in lower case. savedCopy() refuses names in
    // another form.
    EXPECT_EQ(name, name.toUpper().replace(".MP4", ".mp4"));
    EXPECT_EQ(QFileInfo(path).size(), 1000);
    EXPECT_TRUE(ownerOnly(path));

    const QJsonObject side = sidecar(v.id);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // full list also catches an extra key.
    EXPECT_EQ(side.keys(), (QStringList{"accountID", "file", "sizeBytes", "teamID", "video"}));
    EXPECT_EQ(side["accountID"], "acc");
    EXPECT_EQ(side["teamID"], "team");
    EXPECT_EQ(side["file"], name);
    EXPECT_EQ(side["sizeBytes"].toDouble(), 1000);
    // The embedded video keeps the local file date form.
    EXPECT_EQ(side["video"].toObject()["createdAt"].toDouble(),
              downloadsT0.toMSecsSinceEpoch() / 1000.0 - 978307200.0);
    // Dates in this form count seconds from the start of 2001, so the createdAt checked above is
    // 1767261600 - 978307200 = 788954400. Decoding with the same file coding must give back an
    // equal video.
    EXPECT_EQ(coding::decodeJson<MatchVideo>(side["video"], coding::file()), v);
    EXPECT_TRUE(ownerOnly(sidecarPath(v.id)));
    // Nobody else may list which videos of which event are kept: every level made is the user's.
    for (QString level = folder; level != base.path(); level = QFileInfo(level).absolutePath())
        EXPECT_TRUE(ownerOnlyFolder(level)) << level.toStdString();

    EXPECT_EQ(saved(v.id), path);
    EXPECT_EQ(listed(), QList<MatchVideo>{v});
}

TEST_F(ReviewCopyDownloadsTest, TheLinksSizeWinsOverTheVideosAndIsRemembered) {
    linkSize = 1200;
    media.bytes = 1200;
    const MatchVideo v = video("vid1", 1000);
    const QString path = download(v);
    EXPECT_EQ(sidecar(v.id)["sizeBytes"].toDouble(), 1200);
    EXPECT_EQ(saved(v.id), path); // checked against the sidecar's size, not the video's
    EXPECT_EQ(transport->downloadLimits, QList<std::optional<qint64>>{1200})
        << "read no further than the link said";

    // A link of the video's size, with a longer file, is cut off at the video's size and not kept.
    linkSize.reset();
    media.bytes = 1200;
    EXPECT_EQ(failureOf<APIError>([&] { download(v); }).status(), 502);
    // The second entry in the list of limits: 1200 for the first download, from its link, and 1000
    // for this one, from the video because the link named no size.
    EXPECT_EQ(transport->downloadLimits.back(), 1000);
    QStringList kept{QFileInfo(path).fileName(), QFileInfo(sidecarPath(v.id)).fileName()};
    kept.sort();
    EXPECT_EQ(files(), kept) << "only the first copy and its sidecar";
}

TEST_F(ReviewCopyDownloadsTest, RefusesVideosItMayNotDownloadBeforeAnyRequest) {
    struct Row {
        const char* why;
        MatchVideo video;
    };
    std::vector<Row> rows;
    // Starts each row from a valid video and changes one property, so the refusal can only come
    // from that property.
    auto row = [&](const char* why, auto change) {
        MatchVideo v = video();
        change(v);
        rows.push_back({why, v});
    };
    row("uploading", [](MatchVideo& v) { v.status = MatchVideo::Status::uploading; });
    row("failed", [](MatchVideo& v) { v.status = MatchVideo::Status::failed; });
    row("another event", [](MatchVideo& v) { v.eventId = "event-2"; });
    row("empty", [](MatchVideo& v) { v.sizeBytes = 0; });
    row("negative", [](MatchVideo& v) { v.sizeBytes = -5; });
    row("above 12 GiB", [](MatchVideo& v) { v.sizeBytes = ReviewCopyDownloads::maxSizeBytes + 1; });
    for (const Row& r : rows) {
        const APIError error = failureOf<APIError>([&] { download(r.video); });
        EXPECT_EQ(error.kind(), APIError::Kind::invalidResponse) << r.why;
    }
    EXPECT_TRUE(transport->requests.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Exactly 12 GiB passes the check; the link then names the real size.
    linkSize = 1000;
    EXPECT_NO_THROW(download(video("vid1", ReviewCopyDownloads::maxSizeBytes)));
}

TEST_F(ReviewCopyDownloadsTest, RefusesALinkOfImpossibleSizeAnUnsafeAddressOrPath) {
    for (qint64 size : {qint64(0), ReviewCopyDownloads::maxSizeBytes + 1}) {
        linkSize = size;
        EXPECT_EQ(failureOf<APIError>([&] { download(video()); }).kind(), APIError::Kind::invalidResponse);
    }
    linkSize.reset();
    // Plain http to this machine counts only against an API on this machine, which this one is not.
    for (const char* address : {"http://media.example.test/v/copy.mp4", "file:///etc/passwd",
                                "ftp://media.example.test/v/copy.mp4", "http://127.0.0.1:9000/v/copy.mp4",
                                "http://localhost/v/copy.mp4"}) {
        readUrl = address;
        EXPECT_EQ(failureOf<APIError>([&] { download(video()); }).kind(), APIError::Kind::invalidResponse)
            << address;
    }
    // Identifiers that would change the request path are refused instead of sent.
    const qsizetype sent = transport->requests.size();
    for (const char* id : {"", ".", ".."}) {
        MatchVideo v = video(id);
        EXPECT_EQ(failureOf<APIError>([&] { download(v); }).kind(), APIError::Kind::invalidResponse) << id;
    }
    EXPECT_EQ(transport->requests.size(), sent);
    EXPECT_TRUE(mediaRequests().isEmpty());
    EXPECT_TRUE(transport->downloads.isEmpty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, EveryOperationNeedsAFreshGrant) {
    struct Row {
        const char* why;
        std::function<void()> arrange;
    };
    const Row rows[] = {
        {"grant older than a day", [&] { now = downloadsT0.addSecs(86400); }},
        {"grant dated in the future", [&] { now = downloadsT0.addSecs(-1); }},
        {"another account signed in", [&] { grants->state.sessionAccountID = "acc-2"; }},
        {"no grant for the event", [&] { grants->state.grants = {otherEvent}; }},
    };
    // Leaves a real copy of vid1 behind, so the refusals below concern access and not a missing
    // file.
    download(video());
    for (const Row& row : rows) {
        // Each row breaks one thing and both settings are put back afterwards; otherwise the next
        // row could fail for the previous row's reason.
        const auto keep = grants->state;
        const QDateTime keptNow = now;
        row.arrange();
        EXPECT_EQ(failureOf<LocalVideoLibrary::Failure>([&] { download(video("vid2")); }).which,
                  LocalVideoLibrary::Failure::Case::accessDenied)
            << row.why;
        EXPECT_THROW(saved("vid1"), LocalVideoLibrary::Failure) << row.why;
        EXPECT_THROW(listed(), LocalVideoLibrary::Failure) << row.why;
        grants->state = keep;
        now = keptNow;
    }
    // A grant store that can't be read passes its own failure on.
    grants->broken = true;
    EXPECT_THROW(download(video("vid2")), std::runtime_error);
    EXPECT_THROW(saved("vid1"), std::runtime_error);
    EXPECT_THROW(listed(), std::runtime_error);
    grants->broken = false;

    EXPECT_EQ(files().size(), 2); // the first copy and its sidecar, untouched
    EXPECT_TRUE(saved("vid1"));
}

TEST_F(ReviewCopyDownloadsTest, AccessDeniedForTheLinkRevokesTheEventsGrants) {
    const LocalVideoGrant otherTeam{"acc", "team-2", "event", "Match", downloadsT0};
    const LocalVideoGrant otherAccount{"acc-2", "team", "event", "Match", downloadsT0};
    // Two grants match both the signed-in account and the event, with different teams. The other
    // two differ in one of these: otherEvent in the event, otherAccount in the account.
    grants->state.grants = {grant, otherTeam, otherEvent, otherAccount};
    // Registering the same route again takes the place of the handler from SetUp for the rest of
    // this test.
    transport->on("GET", "/api/mobile/match-videos/*", [](const HTTPRequest&) {
        return FakeReply::json(403, QJsonObject{{"error", "Forbidden"}});
    });

    EXPECT_EQ(failureOf<APIError>([&] { download(video()); }).kind(), APIError::Kind::accessDenied);
    // Every grant of the signed-in account for the event goes; others stay.
    EXPECT_EQ(grants->state.grants, (QList<LocalVideoGrant>{otherEvent, otherAccount}));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(mediaRequests().isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, OtherLinkFailuresPassUnchangedAndKeepTheGrants) {
    transport->on("GET", "/api/mobile/match-videos/*", [](const HTTPRequest&) {
        return FakeReply::json(404, QJsonObject{{"error", "VideoNotFound"}});
    });
    EXPECT_EQ(failureOf<APIError>([&] { download(video()); }), APIError::server(404, "VideoNotFound"));

    transport->on("GET", "/api/mobile/match-videos/*", [](const HTTPRequest&) {
        // Leaves out expiresAt, which makes the link undecodable. The decoding error comes through
        // as it is, not turned into an API error.
        return FakeReply::json(200, QJsonObject{{"readUrl", "https://media.example.test/v/x.mp4"}});
    });
    EXPECT_THROW(download(video()), coding::DecodeError);

    EXPECT_EQ(grants->state.grants.size(), 2);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, NeedsATenthMoreFreeSpaceThanTheCopy) {
    linkSize = 1000000;
    media.bytes = 1000000;
    // One byte too few: a copy of 1000000 bytes needs 1000000 + 100000 = 1100000 free. The refusal
    // comes after the link, which supplies the size, and before the file is requested.
    freeBytes = 1099999;
    EXPECT_EQ(failureOf<LocalVideoLibrary::Failure>([&] { download(video()); }).which,
              LocalVideoLibrary::Failure::Case::lowStorage);
    EXPECT_TRUE(mediaRequests().isEmpty());
    EXPECT_TRUE(files().isEmpty());

    freeBytes = 1100000;
    EXPECT_NO_THROW(download(video()));
    // A volume that doesn't say how much is free doesn't stop the download.
    freeBytes.reset();
    EXPECT_NO_THROW(download(video()));

    // A volume that can't be read at all does.
    downloads.freeSpace = [](const QString& folder) -> std::optional<qint64> {
        throw FileError(folder, "unreadable volume");
    };
    EXPECT_THROW(download(video()), FileError);
    // Counts the two downloads that went through. Neither the low reading nor the unreadable
    // volume got as far as the media host.
    EXPECT_EQ(mediaRequests().size(), 2);
}

TEST_F(ReviewCopyDownloadsTest, KeepsOnlyACompleteMp4FromAPlainOk) {
    struct Row {
        MediaReply reply;
        int failedStatus; // 0: kept
    };
    // With status 200, a wrong type or length becomes 502; another status is passed on as it is,
    // even with the right type and length, as 206 shows. The type is compared exactly before the
    // parameters: "video/mp4; codecs=..." passes, while capitals, a leading space or a space
    // before the semicolon do not.
    const Row rows[] = {
        {{200, "video/mp4", 1000}, 0},
        {{200, "video/mp4; codecs=\"avc1\"", 1000}, 0},
        {{200, ";video/mp4", 1000}, 0},
        {{200, " video/mp4", 1000}, 502},
        {{200, "VIDEO/MP4", 1000}, 502},
        {{200, "video/mp4 ;q=1", 1000}, 502},
        {{200, "application/octet-stream", 1000}, 502},
        {{200, "", 1000}, 502},
        {{200, std::nullopt, 1000}, 502},
        {{200, "video/mp4", 999}, 502},
        {{200, "video/mp4", 1001}, 502},
        {{206, "video/mp4", 1000}, 206},
        {{403, "video/mp4", 10}, 403},
        {{500, std::nullopt, 0}, 500},
    };
    for (const Row& row : rows) {
        media = row.reply;
        const QString label = QString("%1 %2 %3")
                                  .arg(row.reply.status)
                                  .arg(row.reply.contentType.value_or("(none)"))
                                  .arg(row.reply.bytes);
        if (row.failedStatus == 0) {
            EXPECT_NO_THROW(download(video())) << label.toStdString();
            continue;
        }
        // Uses another video than the successful rows, so that a leftover of a failed download
        // can't hide behind the copy of vid1.
        const APIError error = failureOf<APIError>([&] { download(video("vid2")); });
        EXPECT_EQ(error, APIError::server(row.failedStatus, kDownloadText)) << label.toStdString();
        EXPECT_EQ(error.errorDescription(), kDownloadText);
        EXPECT_FALSE(QFileInfo::exists(sidecarPath("vid2"))) << label.toStdString();
    }
    // One copy of vid1 remains (each success replaced the one before); nothing of vid2.
    EXPECT_EQ(files().size(), 2);
    // A refusal by the video host is not the API's access denial: the grants stay.
    EXPECT_EQ(grants->state.grants.size(), 2);
}

TEST_F(ReviewCopyDownloadsTest, ASecondDownloadReplacesTheFirst) {
    const QString first = download(video());
    const QString second = download(video());
    // Each download gets a file name of its own, so the old copy can stay whole until the new one
    // is complete. The sidecar's name depends only on the video, so it is replaced and then points
    // to the new file.
    EXPECT_NE(first, second);
    QStringList expected{ReviewCopyDownloads::sha256Hex("vid1") + ".json", QFileInfo(second).fileName()};
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(saved("vid1"), second);

    // A failed third attempt leaves the second copy and its sidecar as they were.
    media.contentType = "text/html";
    EXPECT_THROW(download(video()), APIError);
    EXPECT_EQ(files().size(), 2);
    EXPECT_EQ(saved("vid1"), second);
}

TEST_F(ReviewCopyDownloadsTest, WhatAKilledDownloadLeftGoesAndSavedCopiesStay) {
    const QString kept = download(video());
    // The form of a transfer's temporary file: a dot, the transport's staging prefix and a suffix.
    const QString staged = "." + QString::fromLatin1(URLSessionTransport::stagingPrefix) + "Ab12Cd";
    const QString unnamed = uuidText(QUuid::createUuid()) + ".mp4"; // in place, its sidecar never written
    struct Row {
        const char* name;
        std::function<void()> run;
    } rows[] = {
        {"listing the saved copies", [&] { listed(); }},
        {"the next download", [&] { download(video("vid2")); }},
    };
    // The leftovers are written anew for each row, since the first run has already removed them.
    for (const Row& row : rows) {
        writeFile(staged, 400);
        writeFile(unnamed, 1000);
        writeFile("match.mp4", 10); // not a name this folder gives: left alone
        row.run();
        const QStringList left = files();
        EXPECT_FALSE(left.contains(staged)) << row.name;
        EXPECT_FALSE(left.contains(unnamed)) << row.name;
        EXPECT_TRUE(left.contains("match.mp4")) << row.name;
        EXPECT_EQ(saved("vid1"), kept) << row.name;
    }
    EXPECT_TRUE(saved("vid2"));

    // A sidecar that is not one of this folder's: which copy it meant is not known, so all stay.
    writeFile(unnamed, 1000);
    writeSidecar("vid3", QJsonObject{{"accountID", "acc-2"}, {"teamID", "team"},
                                     {"video", coding::encodeJson(video("vid3"), coding::file())},
                                     {"file", uuidText(QUuid::createUuid()) + ".mp4"}, {"sizeBytes", 1000}});
    listed();
    // A copy without a sidecar looks the same as one whose sidecar can't be attributed, so one
    // foreign sidecar is enough to keep unnamed copies from being removed.
    EXPECT_TRUE(files().contains(unnamed));
}

TEST_F(ReviewCopyDownloadsTest, ACopyWhoseGrantLapsesDuringTheTransferIsNotKept) {
    holdMedia = true;
    // A named local instead of a temporary: the task is still suspended when the statement that
    // starts it ends, so what it may refer to has to live until it is awaited.
    const MatchVideo v = video();
    auto task = downloads.download(v, grant);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // The grant was good when the download began and is exactly 86400 seconds old when the bytes
    // arrive, so this fails only if access is checked again after the transfer.
    now = downloadsT0.addSecs(86400);
    transport->release();
    EXPECT_EQ(failureOf<LocalVideoLibrary::Failure>([&] { await(std::move(task)); }).which,
              LocalVideoLibrary::Failure::Case::accessDenied);
    EXPECT_TRUE(files().isEmpty());

    // Revoked while downloading: the same.
    now = downloadsT0.addSecs(600);
    auto revoked = downloads.download(v, grant);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    const QString event = grant.eventID;
    await(library->revokeGrant(event));
    transport->release();
    EXPECT_THROW(await(std::move(revoked)), LocalVideoLibrary::Failure);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, ACancelledDownloadEndsAsCancelledAndLeavesNothing) {
    const QString first = download(video());
    holdMedia = true;
    CancellationSource cancel;
    const MatchVideo v = video();
    const CancellationToken token = cancel.token();
    auto task = downloads.download(v, grant, token);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    cancel.cancel();
    transport->release();
    // The reply is released after the cancellation, so a complete and valid file arrives and must
    // still be dropped. The earlier copy of the same video stays the saved one.
    EXPECT_THROW(await(std::move(task)), CancelledError);
    EXPECT_EQ(files().size(), 2);
    EXPECT_EQ(saved("vid1"), first);

    // Cancelled before it starts: no request at all.
    transport->requests.clear();
    const CancellationToken cancelled = cancel.token();
    EXPECT_THROW(await(downloads.download(v, grant, cancelled)), CancelledError);
    EXPECT_TRUE(transport->requests.isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, SavedCopiesAreHandedOutOnlyWhenTheirSidecarBelongsAndTheFileIsWhole) {
    const QString name = "0F8FAD5B-D9CB-469F-A165-70867728950E.mp4";
    // Sidecar and copy are written by hand here, so no request is expected in this test until a
    // download gets past the sidecar check, and none does.
    writeFile(name, 1000);
    const QJsonObject good{{"accountID", "acc"},
                           {"teamID", "team"},
                           {"video", coding::encodeJson(video(), coding::file())},
                           {"file", name},
                           {"sizeBytes", 1000}};
    // Returns a changed copy of the good sidecar; an undefined value removes the key, which is how
    // the case without a size is made.
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject changed = good;
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        return changed;
    };
    auto videoWith = [&](const char* key, const QJsonValue& value) {
        QJsonObject v = good["video"].toObject();
        v.insert(key, value);
        return with("video", v);
    };
    writeSidecar("vid1", good);
    EXPECT_EQ(saved("vid1"), folder + "/" + name);

    // Sidecars that don't belong, or name anything but an upper-case UUID and ".mp4".
    const std::pair<const char*, QJsonObject> foreign[] = {
        {"lower-case name", with("file", name.toLower().replace(".MP4", ".mp4"))},
        {"upper-case extension", with("file", name.chopped(4) + ".MP4")},
        {"other extension", with("file", name.chopped(4) + ".mov")},
        {"no extension", with("file", name.chopped(4))},
        {"outside the folder", with("file", "../" + name)},
        {"empty name", with("file", "")},
        {"braced UUID", with("file", "{" + name.chopped(4) + "}.mp4")},
        {"another account", with("accountID", "acc-2")},
        {"another team", with("teamID", "team-2")},
        {"another event", videoWith("eventId", "event-2")},
        {"another video", videoWith("id", "vid9")},
    };
    for (const auto& [why, object] : foreign) {
        writeSidecar("vid1", object);
        EXPECT_EQ(failureOf<APIError>([&] { saved("vid1"); }).kind(), APIError::Kind::invalidResponse) << why;
        // The listing skips a sidecar that savedCopy() reports as an error, so one bad entry
        // doesn't hide the other copies of an event.
        EXPECT_TRUE(listed().isEmpty()) << why;
        // A new download of that video stops at the same check.
        EXPECT_THROW(download(video()), APIError) << why;
    }
    EXPECT_TRUE(transport->requests.isEmpty());

    writeSidecar("vid1", with("accountID", 7));
    EXPECT_THROW(saved("vid1"), coding::DecodeError);
    EXPECT_TRUE(listed().isEmpty());

    // Without its own size the sidecar is held to the video's.
    writeSidecar("vid1", with("sizeBytes", QJsonValue::Undefined));
    // Also shows that the listings above left the copy on disk, although no sidecar that belonged
    // here named it at the time.
    EXPECT_EQ(saved("vid1"), folder + "/" + name);
    // The video now claims 1001 bytes and the file has 1000. With no size of its own in the
    // sidecar the two are compared, and the copy counts as absent rather than as an error.
    QJsonObject sizeless = videoWith("sizeBytes", 1001);
    sizeless.remove("sizeBytes");
    writeSidecar("vid1", sizeless);
    EXPECT_EQ(saved("vid1"), std::nullopt);

    // One byte short is not a copy.
    writeSidecar("vid1", good);
    writeFile(name, 999);
    EXPECT_EQ(saved("vid1"), std::nullopt);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ReviewCopyDownloadsTest, AFileRemovedByTheUserIsForgottenAndDownloadsAgain) {
    const QString first = download(video());
    ASSERT_TRUE(QFile::remove(first));
    // The sidecar still exists and is valid; only its file is gone. That is reported as no copy,
    // not as a failure, so the video can be downloaded again.
    EXPECT_EQ(saved("vid1"), std::nullopt);
    EXPECT_TRUE(listed().isEmpty());

    const QString second = download(video());
    EXPECT_EQ(saved("vid1"), second);
    // The new copy and one sidecar: the old sidecar was overwritten, not joined by a second.
    EXPECT_EQ(files().size(), 2);
}

TEST_F(ReviewCopyDownloadsTest, ListsTheEventsIntactCopiesOldestFirst) {
    EXPECT_TRUE(listed().isEmpty()); // no folder yet
    EXPECT_FALSE(QFileInfo::exists(folder));

    const MatchVideo late = video("late", 1000, downloadsT0.addSecs(300));
    const MatchVideo early = video("early", 1000, downloadsT0.addSecs(-300));
    const MatchVideo middle = video("middle", 1000, downloadsT0);
    // The oldest of the four, so it would lead the listing if its damage went unnoticed. The
    // downloads run in the order late, early, middle, broken, which differs from the expected
    // result and so proves the sorting.
    const MatchVideo broken = video("broken", 1000, downloadsT0.addSecs(-900));
    for (const MatchVideo& v : {late, early, middle, broken})
        download(v);

    // The copy of "broken" loses a byte; stray files and an unreadable sidecar sit beside.
    const QString brokenFile = sidecar("broken")["file"].toString();
    QFile::resize(folder + "/" + brokenFile, 999);
    writeFile("notes.txt", 3);
    writeFile("stray.JSON", 3);
    writeFile(".json", 3);
    writeFile(ReviewCopyDownloads::sha256Hex("garbage") + ".json", 3);
    // A folder whose name ends like a sidecar's must not be read as one.
    QDir().mkpath(folder + "/folder.json");

    EXPECT_EQ(listed(), (QList<MatchVideo>{early, middle, late}));

    // Another event's listing is its own.
    EXPECT_TRUE(await(downloads.savedVideos(otherEvent)).isEmpty());
}

} // namespace
