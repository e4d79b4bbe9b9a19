#pragma once
// One scout of one match as this device keeps it: one JSON file per draft.
#include "base/coding/Coding.h"
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutSide.h"
#include "scouting/library/MatchScoutDraftSync.h"
#include "scouting/services/RallyCall.h"

#include <QDateTime>
#include <QUuid>

// A next set's lineup the coach chose and set aside with "Later" (to add the video first): the
// set's sheet opens on it again, also after the scout was closed. Gone once the set starts.
struct MatchScoutSetAsideLineup {
    qint64 set = 0;
    QList<std::optional<qint64>> own;
    QList<std::optional<qint64>> opponent;
    bool knowsOpponent = false;
    std::optional<qint64> libero;
    int liberoSlot = 6;
    ScoutSide firstServer = ScoutSide::home;

    bool operator==(const MatchScoutSetAsideLineup&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("set", &MatchScoutSetAsideLineup::set), coding::field("own", &MatchScoutSetAsideLineup::own),
        coding::field("opponent", &MatchScoutSetAsideLineup::opponent),
        coding::field("knowsOpponent", &MatchScoutSetAsideLineup::knowsOpponent),
        coding::field("libero", &MatchScoutSetAsideLineup::libero),
        coding::field("liberoSlot", &MatchScoutSetAsideLineup::liberoSlot),
        coding::field("firstServer", &MatchScoutSetAsideLineup::firstServer));
};

struct MatchScoutDraft {
    enum class Status { draft, queued, synced };

    QUuid id;
    QString accountID;
    QString teamID;
    QString eventID;
    ScoutRecord record;
    std::optional<QDateTime> startDate;
    std::optional<QString> competition;
    std::optional<QString> videoRecordingID;
    std::optional<QUuid> localVideoJobID;
    Status status = Status::draft;
    std::optional<QString> remoteScoutID;
    std::optional<bool> remoteCreateAttempted;
    std::optional<QString> lastSyncError;
    std::optional<MatchScoutDraftSync> sync;
    std::optional<QList<RallyCall>> rallyCalls;
    std::optional<QUuid> editID;
    std::optional<qint64> documentRevision;
    // Kept on this device only: the exchanged document never carries it.
    std::optional<MatchScoutSetAsideLineup> setAsideLineup;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The server revision the next save continues: documentRevision, else the
    // held server copy's revision, else 0.
    qint64 baseRevision() const;
    // The exchanged document of the record, app record included.
    MatchScoutDocument document() const;

    bool operator==(const MatchScoutDraft&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &MatchScoutDraft::id), coding::field("accountID", &MatchScoutDraft::accountID),
        coding::field("teamID", &MatchScoutDraft::teamID), coding::field("eventID", &MatchScoutDraft::eventID),
        coding::field("record", &MatchScoutDraft::record), coding::field("startDate", &MatchScoutDraft::startDate),
        coding::field("competition", &MatchScoutDraft::competition),
        coding::field("videoRecordingID", &MatchScoutDraft::videoRecordingID),
        coding::field("localVideoJobID", &MatchScoutDraft::localVideoJobID),
        coding::field("status", &MatchScoutDraft::status),
        coding::field("remoteScoutID", &MatchScoutDraft::remoteScoutID),
        coding::field("remoteCreateAttempted", &MatchScoutDraft::remoteCreateAttempted),
        coding::field("lastSyncError", &MatchScoutDraft::lastSyncError), coding::field("sync", &MatchScoutDraft::sync),
        coding::field("rallyCalls", &MatchScoutDraft::rallyCalls), coding::field("editID", &MatchScoutDraft::editID),
        coding::field("documentRevision", &MatchScoutDraft::documentRevision),
        coding::field("setAsideLineup", &MatchScoutDraft::setAsideLineup).tolerant(),
        coding::field("createdAt", &MatchScoutDraft::createdAt),
        coding::field("updatedAt", &MatchScoutDraft::updatedAt));
};

template <> struct coding::Enum<MatchScoutDraft::Status> {
    static constexpr std::array cases{std::pair{MatchScoutDraft::Status::draft, "draft"},
                                      std::pair{MatchScoutDraft::Status::queued, "queued"},
                                      std::pair{MatchScoutDraft::Status::synced, "synced"}};
};
