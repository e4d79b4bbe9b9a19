// Match videos: coaches create a video for a match, upload its review copy in parts to
// the storage host or resumably to the video host (both served here on a second
// loopback port), and everyone in the team reads it back through signed links. The
// first match of the demo club has a ready video; its file is made with ffmpeg the
// first time someone asks for it.
#include "Routes.h"
#include "TextRules.h"

#include "base/Uuids.h"
#include "events/TextLength.h"
#include "server/LoopbackServer.h"
#include "video/MatchVideo.h"
#include "video/MatchVideoBodies.h"
#include "video/PlayerMatchReadURL.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace devbackend {

namespace {

// 5 MiB, 5,242,880 bytes. Part count, expected part length and the size told to the client all
// derive from it, so an upload under way would no longer add up if this changed.
constexpr qint64 kPartSize = 5 * 1024 * 1024;
// 12 GiB. At 5 MiB a part this allows at most 2458 parts, which has to stay under the 4096 that
// removeParts() tries.
constexpr qint64 kUploadLimit = 12884901888;

// The saved record of a video; the bytes lie in files named after its id. A multipart upload fills
// partTags and a resumable one fills received, and both end with one file at filePath().
struct StoredVideo {
    MatchVideo video;
    QString teamId;
    std::optional<QString> clientRequestId;
    // An entry is made only after that part's file is written, so the map tells which parts are
    // held. The tags keep their double quotes, just as they went out in the ETag header.
    std::map<qint64, QString> partTags; // part number → ETag the storage gave
    // Bytes 0 to received - 1 are in the file, so this is also the offset at which the next chunk
    // must start.
    qint64 received = 0;                // bytes of a resumable upload
    bool operator==(const StoredVideo&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("video", &StoredVideo::video), coding::field("teamId", &StoredVideo::teamId),
        coding::field("clientRequestId", &StoredVideo::clientRequestId),
        coding::field("partTags", &StoredVideo::partTags).orDefault(),
        coding::field("received", &StoredVideo::received).orDefault());
};

struct MatchVideosState {
    QList<StoredVideo> videos;
    bool operator==(const MatchVideosState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("videos", &MatchVideosState::videos));
};

// Serves two hosts: the backend's routes decide who may do what and hand out signed links, and
// m_host takes and gives the bytes for whoever holds such a link. A video starts as uploading and
// becomes ready through the complete route or the last resumable chunk; a failed completion marks
// it failed, and no route here sets it back to uploading. Pointers from find() go into
// state.videos and hold only until a video is added or removed.
class MatchVideosArea : public AreaWith<MatchVideosState> {
public:
    // The key is drawn anew for each area and is not part of the saved state, so links given out
    // before a restart stop working and the client has to ask for new ones.
    MatchVideosArea() : m_key(QByteArray::number(QRandomGenerator::system()->generate64(), 16)) {
        // "resumable" makes new videos upload to the video host instead of in parts.
        m_resumable = qEnvironmentVariable("BRINDLECOT_DEV_VIDEO_UPLOAD") == QLatin1String("resumable");
    }

    QString name() const override { return QStringLiteral("matchVideos"); }

    void seed(DemoWorld& world, const QDateTime& now) override {
        const DemoTeam& team = world.teams.first();
        const Event* latest = nullptr;
        // Takes the last past match of the first team in list order. Without one there is no demo
        // video at all.
        for (const Event& event : world.events)
            if (event.teamId == team.id && event.type == u"GAME" && event.date < now)
                latest = &event;
        if (!latest)
            return;
        StoredVideo stored;
        stored.teamId = team.id;
        // ensureFile() compares with this id to know which video it may make itself, so the two
        // have to change together.
        stored.video.id = QStringLiteral("video-demo-1");
        stored.video.eventId = latest->id;
        stored.video.uploaderId = world.accountForEmail(QString::fromLatin1(DemoWorld::coachEmail));
        stored.video.cameraLabel = QStringLiteral("Baseline");
        stored.video.status = MatchVideo::Status::ready;
        // Zero marks the size as unknown, and withSize() replaces it. An uploaded video never has
        // it, since the create route wants at least one byte.
        stored.video.sizeBytes = 0; // known once the demo file is made
        stored.video.durationSec = 20;
        stored.video.resolution = QStringLiteral("720p");
        stored.video.processing = false;
        stored.video.createdAt = now.addDays(-1);
        state.videos << stored;
    }

    void addRoutes(DevBackend& backend) override {
        // Set before anything else because the handlers and the file helpers below all reach the
        // world, the clock and the data file through it.
        m_backend = &backend;
        // A video is seen by the members of its event's team; its upload is its uploader's.
        backend.rightsFor(QStringLiteral("match-videos/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(visible(call)); });
        backend.on("GET", "events/{}/match-videos", [this](Call& call) {
            const Event* event = m_backend->world().event(call.param(0));
            if (!event || !m_backend->world().canSee(call.accountID, *event))
                return DevBackend::error(404, "NotFound");
            QList<MatchVideo> videos;
            for (StoredVideo& stored : state.videos)
                if (stored.video.eventId == event->id)
                    videos << withSize(stored).video;
            return DevBackend::reply(videos);
        });
        backend.on("POST", "events/{}/match-videos", [this](Call& call) {
            const Event* event = m_backend->world().event(call.param(0));
            if (!event || !m_backend->world().canSee(call.accountID, *event))
                return DevBackend::error(404, "NotFound");
            if (!m_backend->world().isCoach(event->teamId.value_or(QString()), call.accountID))
                return DevBackend::error(403, "Forbidden");
            const auto body = DevBackend::body<MatchVideoCreateRequest>(call.request);
            // The label is measured after trimming, as that is how it is stored. The duration test
            // is written as a negation so that a value that is not a number is refused too.
            if (!body || body->cameraLabel.trimmed().isEmpty() ||
                !TextRules::isLine(body->cameraLabel.trimmed(), kLongestCameraLabel) || body->sizeBytes < 1 ||
                body->sizeBytes > kUploadLimit || !(body->durationSec > 0))
                return DevBackend::error(400, "A match video needs a camera label, a size and a duration.");
            // A client that repeats a request after losing the answer gets the video it already
            // made, with 200 instead of 201, and no second upload starts. The request id counts
            // only within the same event.
            if (body->clientRequestId)
                for (const StoredVideo& stored : state.videos)
                    if (stored.clientRequestId == body->clientRequestId && stored.video.eventId == event->id)
                        return DevBackend::reply(stored.video);
            StoredVideo stored;
            stored.teamId = event->teamId.value_or(QString());
            stored.clientRequestId = body->clientRequestId;
            MatchVideo& video = stored.video;
            video.id = m_backend->newID(QStringLiteral("video"));
            video.eventId = event->id;
            video.uploaderId = call.accountID;
            video.cameraLabel = body->cameraLabel.trimmed();
            video.status = MatchVideo::Status::uploading;
            video.sizeBytes = body->sizeBytes;
            // Cuts off the fraction, so 19.9 seconds are stored as 19.
            video.durationSec = qint64(body->durationSec);
            video.resolution = body->resolution;
            video.processing = true;
            video.createdAt = m_backend->now();
            // The protocol is written into the video, so one begun under one setting keeps it when
            // the backend later runs with the other.
            if (m_resumable) {
                video.uploadProtocol = QString::fromLatin1(MatchVideoJob_resumable);
            } else {
                video.uploadProtocol = QStringLiteral("s3-multipart");
                video.partSizeBytes = kPartSize;
                // Rounds up so that a rest gets a part of its own: 12,000,000 bytes give three
                // parts, two of 5,242,880 bytes and one of 1,514,240, while exactly 10,485,760
                // bytes give two.
                video.partCount = (body->sizeBytes + kPartSize - 1) / kPartSize;
            }
            state.videos << stored;
            return DevBackend::reply(video, 201);
        });
        // Guards the three upload routes below. The handlers then call uploadable() again, because
        // the guard only says yes or no and they need the video itself.
        const auto uploader = [this](const Call& call) { return uploadRights(call); };
        backend.on("DELETE", "match-videos/{}", [this](Call& call) {
            StoredVideo* stored = find(call.param(0));
            // A missing video is passed as an empty team without an uploader, and the lines below
            // dereference stored, so they rely on this call refusing in that case.
            if (auto refusal = ownerRefusal(m_backend->world(), stored ? stored->teamId : QString(),
                                            stored ? stored->video.uploaderId : std::nullopt, call.accountID,
                                            OwnerRule::ownerOrCoach))
                return *refusal;
            QFile::remove(filePath(stored->video.id));
            removeParts(stored->video.id);
            // Copied first, because stored points into the list that removeIf is about to change.
            const QString id = stored->video.id;
            state.videos.removeIf([&](const StoredVideo& s) { return s.video.id == id; });
            return ServerReply::json(200, QJsonObject{{"ok", true}});
        });
        backend.on("POST", "match-videos/{}/part-urls", DevBackend::Guarded{uploader, [this](Call& call) {
            StoredVideo* stored = uploadable(call);
            if (!stored)
                return DevBackend::error(404, "NotFound");
            const auto body = DevBackend::body<MatchVideoPartURLsRequest>(call.request);
            // A resumable video has no part count, so asking for part addresses gets 400 here.
            if (!body || body->partNumbers.isEmpty() || !stored->video.partCount)
                return DevBackend::error(400, "Ask for the addresses of one or more parts.");
            MatchVideoPartURLs answer;
            answer.expiresAt = m_backend->now().addSecs(3600);
            // Numbers outside 1 to partCount are left out without an error, so the answer can hold
            // fewer parts than were asked for. A part may be asked for again, which gives a fresh
            // link for another hour.
            for (qint64 n : body->partNumbers)
                if (n >= 1 && n <= *stored->video.partCount)
                    answer.parts << MatchVideoPartURLs::Part{
                        n, signedURL(QStringLiteral("/parts/%1/%2").arg(stored->video.id).arg(n), answer.expiresAt)};
            return DevBackend::reply(answer);
        }});
        backend.on("POST", "match-videos/{}/complete", DevBackend::Guarded{uploader, [this](Call& call) {
            // Only the uploader ends the upload, as only the uploader sends its parts.
            StoredVideo* stored = uploadable(call, true);
            if (!stored)
                return DevBackend::error(404, "NotFound");
            if (stored->video.status != MatchVideo::Status::uploading)
                return DevBackend::error(409, "Conflict");
            const auto body = DevBackend::body<MatchVideoCompleteRequest>(call.request);
            if (!body)
                return DevBackend::error(400, "The parts couldn't be read.");
            // Going through a map puts the parts in order, whatever order the client sent, and
            // lets the last entry win for a repeated number; the whole can then be compared with
            // partTags in one step.
            std::map<qint64, QString> sent;
            for (const auto& part : body->parts)
                sent[part.partNumber] = part.etag;
            MatchVideo& video = stored->video;
            // The client must name every part with the exact tag it was given. With three parts
            // held, a list of two fails as MISSING_PARTS and a list of three with one wrong tag as
            // ETAG_MISMATCH. The failure is reported as a 200 with the video in failed state, and
            // from then on its parts are refused.
            if (qint64(sent.size()) != video.partCount.value_or(0) || sent != stored->partTags) {
                video.status = MatchVideo::Status::failed;
                video.failureReason = QString(sent.size() < stored->partTags.size() ? "MISSING_PARTS" : "ETAG_MISMATCH");
                return DevBackend::reply(video);
            }
            if (!assemble(*stored)) {
                video.status = MatchVideo::Status::failed;
                video.failureReason = QStringLiteral("CONTENT_LENGTH_MISMATCH");
                return DevBackend::reply(video);
            }
            video.status = MatchVideo::Status::ready;
            video.processing = false;
            return DevBackend::reply(video);
        }});
        backend.on("POST", "match-videos/{}/upload", DevBackend::Guarded{uploader, [this](Call& call) {
            StoredVideo* stored = uploadable(call, true);
            if (!stored)
                return DevBackend::error(404, "NotFound");
            // The address is filled in only while a resumable upload is running. In other states
            // the client gets just the video, which is how polling learns that it is ready.
            MatchVideoUploadSession session{stored->video, std::nullopt};
            if (stored->video.status == MatchVideo::Status::uploading && stored->video.uploadProtocol &&
                *stored->video.uploadProtocol == QLatin1String(MatchVideoJob_resumable))
                session.uploadUrl = signedURL(QStringLiteral("/uploads/") + stored->video.id,
                                              m_backend->now().addSecs(3600));
            return DevBackend::reply(session);
        }});
        backend.on("GET", "match-videos/{}/read-url", [this](Call& call) {
            StoredVideo* stored = visible(call);
            // The file is made or found before the link is signed, so the first request for the
            // demo video can take seconds. A ready video whose file is gone counts as not found.
            if (!stored || stored->video.status != MatchVideo::Status::ready || !ensureFile(*stored))
                return DevBackend::error(404, "NotFound");
            const QDateTime expires = m_backend->now().addSecs(3600);
            const bool stream = call.query.queryItemValue(QStringLiteral("delivery")) == QLatin1String("stream");
            PlayerMatch::ReadURL link{signedURL(QStringLiteral("/files/") + stored->video.id + QStringLiteral(".mp4"),
                                                expires),
                                      expires, withSize(*stored).video.sizeBytes};
            // The stream is made on the first request for it. Its link replaces the one to the
            // file, while expiry and size stay those of the whole video.
            if (stream) {
                if (!ensureStream(*stored))
                    return DevBackend::error(404, "NotFound");
                link.readUrl = signedURL(QStringLiteral("/hls/") + stored->video.id + QStringLiteral("/index.m3u8"), expires);
            }
            return DevBackend::reply(link);
        });
        // The handlers above use m_host only when a request comes in, so it is enough that it
        // exists before addRoutes returns.
        startMediaHost();
    }

private:
    // Written into the video on creation and compared in the upload route, so both have to use
    // this one constant.
    static constexpr auto MatchVideoJob_resumable = "mux-resumable";

    // Chosen on first use and then kept. With a data file the videos lie beside it and last as
    // long as the saved state; without one they go into a temporary folder that is removed
    // together with the area. The folder is open to its owner only.
    QString mediaFolder() {
        if (m_folder.isEmpty()) {
            const QString data = m_backend->dataFile();
            if (data.isEmpty()) {
                m_temporary = std::make_unique<QTemporaryDir>();
                m_folder = m_temporary->path();
            } else {
                m_folder = QFileInfo(data).absolutePath() + QStringLiteral("/match-videos");
            }
            QDir().mkpath(m_folder);
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return m_folder;
    }
    QString filePath(const QString& videoID) { return mediaFolder() + u'/' + safe(videoID) + QStringLiteral(".mp4"); }
    QString partPath(const QString& videoID, qint64 n) {
        return mediaFolder() + u'/' + safe(videoID) + QStringLiteral(".part") + QString::number(n);
    }
    // Makes an id usable as a file name: URL-safe base64 has only letters, digits, minus and
    // underscore, so no slash or dot gets into the path. An id of a/b becomes YS9i.
    static QString safe(const QString& id) {
        return QString::fromLatin1(id.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }
    // Part 1 may be missing without ending the loop; from part 2 on, the first file that can't be
    // removed ends it, so a short upload does not cost 4096 attempts.
    void removeParts(const QString& videoID) {
        for (qint64 n = 1; n <= 4096; ++n)
            if (!QFile::remove(partPath(videoID, n)) && n > 1)
                break;
    }

    StoredVideo* find(const QString& id) {
        for (StoredVideo& stored : state.videos)
            if (stored.video.id == id)
                return &stored;
        return nullptr;
    }
    // The video when the caller may see its event (404 otherwise, so it does not reveal it).
    StoredVideo* visible(const Call& call) {
        StoredVideo* stored = find(call.param(0));
        if (!stored)
            return nullptr;
        const Event* event = m_backend->world().event(stored->video.eventId);
        return event && m_backend->world().canSee(call.accountID, *event) ? stored : nullptr;
    }
    // A video the caller uploads (or, for a session, any state: the client polls it).
    StoredVideo* uploadable(const Call& call, bool anyState = false) {
        StoredVideo* stored = find(call.param(0));
        if (!stored || ownerRefusal(m_backend->world(), stored->teamId, stored->video.uploaderId, call.accountID,
                                    OwnerRule::hiddenFromOthers))
            return nullptr;
        return anyState || stored->video.status == MatchVideo::Status::uploading ? stored : nullptr;
    }
    std::optional<ServerReply> uploadRights(const Call& call) {
        if (!uploadable(call, true))
            return DevBackend::error(404, "NotFound");
        return std::nullopt;
    }
    // Works on the record in the state, so the size is looked up once and then kept with the
    // video. Only a ready video with size zero is touched, which spares all others the look at the
    // disk.
    StoredVideo& withSize(StoredVideo& stored) {
        if (stored.video.status == MatchVideo::Status::ready && stored.video.sizeBytes == 0 && ensureFile(stored))
            stored.video.sizeBytes = QFileInfo(filePath(stored.video.id)).size();
        return stored;
    }

    // A signed link of the media host: "exp" (seconds since 1970) and an HMAC of path and exp.
    QUrl signedURL(const QString& path, const QDateTime& expires) const {
        const QString exp = QString::number(expires.toSecsSinceEpoch());
        QUrl url = m_host->origin();
        url.setPath(path);
        url.setQuery(QStringLiteral("exp=") + exp + QStringLiteral("&sig=") + signature(path, exp));
        return url;
    }
    QString signature(const QString& path, const QString& exp) const {
        return QString::fromLatin1(
            QMessageAuthenticationCode::hash((path + u'|' + exp).toUtf8(), m_key, QCryptographicHash::Sha256).toHex());
    }
    bool signedRequest(const ServerRequest& request) const {
        const QUrlQuery query(request.query);
        const QString exp = query.queryItemValue(QStringLiteral("exp"));
        // An exp that is no number reads as 0 and so counts as long expired.
        return !exp.isEmpty() && exp.toLongLong() >= m_backend->now().toSecsSinceEpoch() &&
               query.queryItemValue(QStringLiteral("sig")) == signature(request.path, exp);
    }

    // Joins the parts in number order, holding one of them in memory at a time. It starts by
    // emptying the target, and a part that can't be opened ends it with the parts still on disk.
    bool assemble(StoredVideo& stored) {
        QFile out(filePath(stored.video.id));
        if (!out.open(QIODevice::WriteOnly))
            return false;
        for (qint64 n = 1; n <= stored.video.partCount.value_or(0); ++n) {
            QFile part(partPath(stored.video.id, n));
            if (!part.open(QIODevice::ReadOnly))
                return false;
            out.write(part.readAll());
        }
        out.close();
        removeParts(stored.video.id);
        // Compared after closing, so that everything buffered is counted. The results of the
        // single writes are not looked at above; a short one shows here as a wrong total.
        return out.size() == stored.video.sizeBytes;
    }

    // The demo video's file is made on first use: 20 seconds of test picture and tone, with the
    // fastest preset (a test picture needs no finer coding). Coding it takes seconds of CPU, so
    // it is made once for this user and this command, in the cache folder, and each backend
    // (each test program that opens a video, each restart) copies it into its own media folder.
    bool ensureFile(const StoredVideo& stored) {
        const QString path = filePath(stored.video.id);
        if (QFileInfo::exists(path))
            return true;
        if (stored.video.id != QLatin1String("video-demo-1"))
            return false;
        // If the cache can't be used or the copy fails, the video is coded straight into the media
        // folder, which costs the time but needs no cache.
        const QString made = madeDemoVideo();
        if (!made.isEmpty() && QFile::copy(made, path))
            return true;
        return codeDemoVideo(path) && QFileInfo::exists(path);
    }
    // Leaves out the output path, which codeDemoVideo() adds at the end. That keeps the list the
    // same for every target, as madeDemoVideo() needs when it names the cached file by it.
    static QStringList demoVideoArguments() {
        return {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30:duration=20",
                "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", "-shortest"};
    }
    static bool codeDemoVideo(const QString& path) {
        // A program that can't be started or crashes gives a negative value, so a missing ffmpeg
        // counts as a failure like any other. The file: prefix keeps ffmpeg from reading a colon
        // in the path as a protocol.
        return QProcess::execute(QStringLiteral("ffmpeg"), demoVideoArguments() << "file:" + path) == 0;
    }
    // The cached demo video, made when missing; empty when there is no cache folder to keep it.
    // Named by its command, so a changed command makes a new one; written under a name of its
    // own and renamed into place, so a backend starting beside this one never copies half a file.
    static QString madeDemoVideo() {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            return {};
        const QString folder = cache + QStringLiteral("/brindlecot-devbackend");
        const QByteArray command = demoVideoArguments().join(u'\n').toUtf8();
        // The first 16 hex digits of the hash are enough to tell one command from another. Files
        // of earlier commands are left where they are.
        const QString path = folder + QStringLiteral("/demo-video-") +
                             QString::fromLatin1(QCryptographicHash::hash(command, QCryptographicHash::Sha256).toHex().left(16)) +
                             QStringLiteral(".mp4");
        if (QFileInfo::exists(path))
            return path;
        if (!QDir().mkpath(folder))
            return {};
        // Keeps the .mp4 ending because ffmpeg picks the container from it; the unique part keeps
        // two backends from writing into the same file.
        const QString coding = folder + QStringLiteral("/.coding-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                               QStringLiteral(".mp4");
        const bool coded = codeDemoVideo(coding) && QFileInfo::exists(coding);
        // QFile::rename does not overwrite, so it fails when another backend finished first. Its
        // file was made by the same command, so it is used, and the one coded here is removed.
        // After a rename that worked, the removal finds nothing.
        if (coded && (QFile::rename(coding, path) || QFileInfo::exists(path))) {
            QFile::remove(coding);
            return path;
        }
        QFile::remove(coding);
        return {};
    }
    // An HLS rendition of a ready video: fMP4 segments of 4 seconds.
    bool ensureStream(const StoredVideo& stored) {
        const QString folder = mediaFolder() + QStringLiteral("/hls-") + safe(stored.video.id);
        // The playlist is taken as the sign that the stream is complete, so it is made once per
        // video and not compared with the video file again.
        if (QFileInfo::exists(folder + QStringLiteral("/index.m3u8")))
            return true;
        QDir().mkpath(folder);
        // The tracks are copied, not coded again, which keeps this quick but lets ffmpeg cut only
        // at key frames, so a segment can last longer than 4 seconds. The media host expects all
        // files directly in this one folder.
        const int exit = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {"-nostdin", "-loglevel", "error", "-y", "-protocol_whitelist", "file", "-i", "file:" + filePath(stored.video.id),
             "-c", "copy", "-f", "hls", "-hls_time", "4", "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4",
             "-hls_segment_filename", folder + QStringLiteral("/seg%03d.m4s"), "file:" + folder + "/index.m3u8"});
        return exit == 0;
    }

    void startMediaHost() {
        m_host = std::make_unique<devserver::LoopbackServer>();
        // Parts are written to files as they come; the host keeps what the backend keeps.
        m_host->keepRequests = m_backend->keepRequests;
        m_host->bodyLimit = m_backend->bodyLimit;
        m_host->connectionLimits() = m_backend->connectionLimits();
        // Plays the storage host: the signature stands in for a login, so only the link decides
        // who may send a part. A repeated part overwrites both the file and its tag.
        m_host->route("PUT", "/parts/*", [this](const ServerRequest& request) {
            if (!signedRequest(request))
                return ServerReply::text(403, "<Error><Code>AccessDenied</Code></Error>", "application/xml");
            // The path /parts/ID/3 splits into an empty string, parts, ID and 3. value() gives an
            // empty string for a missing piece, which finds no video, and a part number that can't
            // be read becomes 0 and is refused below.
            const QStringList segments = request.path.split(u'/');
            StoredVideo* stored = find(segments.value(2));
            const qint64 n = segments.value(3).toLongLong();
            if (!stored || stored->video.status != MatchVideo::Status::uploading || n < 1 ||
                n > stored->video.partCount.value_or(0))
                return ServerReply::text(404, "<Error><Code>NoSuchUpload</Code></Error>", "application/xml");
            // Every part but the last must be full. For 12,000,000 bytes, part 2 has to be
            // 5,242,880 long and part 3 the remaining 12,000,000 - 10,485,760 = 1,514,240.
            const qint64 expected = std::min(kPartSize, stored->video.sizeBytes - (n - 1) * kPartSize);
            if (request.body.size() != expected)
                return ServerReply::text(400, "<Error><Code>IncompleteBody</Code></Error>", "application/xml");
            QFile part(partPath(stored->video.id, n));
            if (!part.open(QIODevice::WriteOnly) || part.write(request.body) != request.body.size())
                return ServerReply::text(500, {});
            // The MD5 of the part in double quotes, as S3 does for a plain part. The client sends
            // it back in the complete request, quotes included.
            const QString tag = u'"' + QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex()) + u'"';
            stored->partTags[n] = tag;
            // The request came to the media host and not to one of the backend's routes, so the
            // changed state is saved here by hand.
            m_backend->save();
            ServerReply reply = ServerReply::text(200, {});
            reply.headers.append({"ETag", tag.toLatin1()});
            return reply;
        });
        m_host->route("PUT", "/uploads/*", [this](const ServerRequest& request) { return resumablePut(request); });
        m_host->route("GET", "/files/*", [this](const ServerRequest& request) {
            if (!signedRequest(request))
                return ServerReply::text(403, {});
            QString id = request.path.section(u'/', 2);
            // Takes off the .mp4 that the read-url route put behind the id.
            id.chop(4);
            StoredVideo* stored = find(id);
            QFile file(stored ? filePath(stored->video.id) : QString());
            if (!stored || !file.open(QIODevice::ReadOnly))
                return ServerReply::text(404, {});
            return ServerReply::text(200, file.readAll(), "video/mp4");
        });
        m_host->route("GET", "/hls/*", [this](const ServerRequest& request) {
            const QStringList segments = request.path.split(u'/');
            StoredVideo* stored = find(segments.value(2));
            const QString name = segments.value(3);
            // Exactly four pieces means no deeper folders, and a name starting with a dot is
            // refused, which covers the parent folder too.
            if (!stored || segments.size() != 4 || name.isEmpty() || name.startsWith(u'.'))
                return ServerReply::text(404, {});
            // The playlist is signed; segments carry the playlist's query along.
            if (!signedRequest({request.method, QStringLiteral("/hls/") + stored->video.id + QStringLiteral("/index.m3u8"),
                                request.query, {}, {}}))
                return ServerReply::text(403, {});
            QFile file(mediaFolder() + QStringLiteral("/hls-") + safe(stored->video.id) + u'/' + name);
            if (!file.open(QIODevice::ReadOnly))
                return ServerReply::text(404, {});
            QByteArray body = file.readAll();
            if (name.endsWith(QStringLiteral(".m3u8"))) {
                QByteArray signedList;
                // A player does not carry a playlist's query over to the addresses in it, so it is
                // added to each: seg000.m4s becomes seg000.m4s?exp=...&sig=.... In the EXT-X-MAP
                // line the address stands in quotes, so the closing quote is cut off and put back
                // after the query; this expects the line to end with that quote.
                for (const QByteArray& line : body.split('\n')) {
                    if (!line.isEmpty() && !line.startsWith('#'))
                        signedList += line + '?' + request.query.toLatin1() + '\n';
                    else if (line.startsWith("#EXT-X-MAP:URI=\""))
                        signedList += line.left(line.size() - 1) + '?' + request.query.toLatin1() + "\"\n";
                    else
                        signedList += line + '\n';
                }
                return ServerReply::text(200, signedList, "application/vnd.apple.mpegurl");
            }
            return ServerReply::text(200, body, "video/mp4");
        });
    }

    // The video host's resumable protocol: "bytes */total" asks what is held (308 with a
    // Range, none when nothing), "bytes a-b/total" appends when a is what is held.
    ServerReply resumablePut(const ServerRequest& request) {
        if (!signedRequest(request))
            return ServerReply::text(403, {});
        StoredVideo* stored = find(request.path.section(u'/', 2));
        if (!stored)
            return ServerReply::text(404, {});
        // A client that lost the answer to its last chunk and sends it again is told 200, so it
        // stops and does not start over.
        if (stored->video.status != MatchVideo::Status::uploading)
            return ServerReply::text(200, {});
        const QString range = request.header(QStringLiteral("Content-Range")).value_or(QString());
        const qint64 total = stored->video.sizeBytes;
        // The end of the Range counts as included, so 4 bytes held are reported as bytes=0-3. With
        // nothing held the header is left out, as there is no way to write an empty range.
        const auto held = [&] {
            ServerReply reply = ServerReply::text(308, {});
            if (stored->received > 0)
                reply.headers.append({"Range", "bytes=0-" + QByteArray::number(stored->received - 1)});
            return reply;
        };
        if (range == QStringLiteral("bytes */") + QString::number(total))
            return stored->received >= total ? ServerReply::text(200, {}) : held();
        // At most 15 digits each, so toLongLong can't overflow on what matched. A status query
        // with a different total also ends up here, does not match and gets 400.
        static const QRegularExpression pattern(QStringLiteral("^bytes (\\d{1,15})-(\\d{1,15})/(\\d{1,15})$"));
        const auto match = pattern.match(range);
        if (!match.hasMatch() || match.captured(3).toLongLong() != total)
            return ServerReply::text(400, {});
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = match.captured(2).toLongLong();
        // A chunk that does not fit is no error: the 308 tells the client where to go on. With 4
        // of 10 bytes held, 4-9/10 with a 6-byte body is taken and finishes the upload, while
        // 0-3/10 sent again only gets bytes=0-3 back.
        if (first != stored->received || last < first || last >= total || request.body.size() != last - first + 1)
            return held();
        QFile file(filePath(stored->video.id));
        // The first chunk empties whatever file is there and later ones append, which is right
        // only because first was just found equal to received.
        if (!file.open(first == 0 ? QIODevice::WriteOnly : QIODevice::Append) || file.write(request.body) != request.body.size())
            return ServerReply::text(500, {});
        // Moved on only after the write succeeded, so the count never promises bytes that were not
        // written.
        stored->received = last + 1;
        if (stored->received >= total) {
            stored->video.status = MatchVideo::Status::ready;
            stored->video.processing = false;
            m_backend->save();
            return ServerReply::text(201, {});
        }
        m_backend->save();
        return held();
    }

    DevBackend* m_backend = nullptr;
    std::unique_ptr<devserver::LoopbackServer> m_host;
    // Set only when the backend has no data file. It owns the folder on disk, so it has to live as
    // long as the area.
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_folder;
    // Signs and checks every media link. It is set once in the constructor, because a change would
    // void the links already given out.
    QByteArray m_key;
    bool m_resumable = false;
};

} // namespace

// The only way in from other sources, as the class is in the unnamed namespace. The media host
// does not exist yet at this point; it starts with addRoutes().
std::unique_ptr<Area> makeMatchVideosArea() {
    return std::make_unique<MatchVideosArea>();
}

} // namespace devbackend
