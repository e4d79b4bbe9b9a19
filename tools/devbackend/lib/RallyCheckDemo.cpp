/*
 * Dresses a scouting record as a finished video reading: a private draft whose single version is
 * its active one, dated six hours before `now`. The record is copied before it is marked, so the
 * caller's stays as it was.
 */
#include "RallyCheckDemo.h"

namespace devbackend {

PrivateMatchScout rallyCheckDemoDraft(const Event& match, const ScoutRecord& record, const QString& videoID,
                                      const QString& coachId, const QDateTime& now) {
    PrivateMatchScout draft;
    draft.id = QUuid::fromString(QStringLiteral("3f9b2d40-6a1c-4c8e-b0d7-5e2a9c4f1b63"));
    draft.authorId = coachId;
    draft.eventId = match.id;
    draft.teamId = match.teamId.value_or(QString());
    draft.revision = 1;
    PrivateMatchScout::Version version;
    // Derived from the match id, so building the draft again for one match gives the same version
    // id, which `mutationVersionId` repeats below.
    version.id = QUuid::createUuidV5(QUuid(), QStringLiteral("scout-engine") + match.id);
    // Read from the video, in the scout the coach edits as in its document.
    ScoutRecord read = record;
    read.readFromVideo = true;
    version.document = MatchScoutDocument::build(read, match.date, std::nullopt, true);
    version.document.readFromVideo = true;
    version.videoRecordingId = videoID;
    version.videoStatus = QStringLiteral("READY");
    version.sourceDevice = {QStringLiteral("scout-engine"), QStringLiteral("Scout Engine")};
    version.createdAt = now.addSecs(-6 * 3600);
    draft.activeVersion = version;
    draft.mutationVersionId = version.id;
    draft.createdAt = draft.updatedAt = version.createdAt;
    return draft;
}

} // namespace devbackend
