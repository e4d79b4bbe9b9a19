/*
 * Describes what of a draft still has to reach the server, as plain comparable values encoded
 * field by field under string keys. Operations can build on one another: dependsOn names an
 * earlier one, whose confirmation supplies the later one's base revision and, for a publish, the
 * version to publish.
 */
#pragma once
// A draft's standing with the server: the last server copy taken in, the
// operations not yet confirmed (only the head is ever sent) and two stop flags.
#include "base/coding/Coding.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/services/PrivateMatchScout.h"

#include <QUuid>

struct MatchScoutDraftSync {
    struct Operation {
        enum class Kind { save, publish, select, discard };

        QUuid id; // the request's mutation identifier; never changes while queued
        Kind kind = Kind::save;
        // Server revision the operation stands on; 0 where no server copy was known.
        qint64 baseRevision = 0;
        std::optional<QUuid> dependsOn;
        std::optional<MatchScoutDocument> document;
        std::optional<QString> videoRecordingID;
        // While this is set on a publish without videoRecordingID, the publish cannot go out: the
        // job must first resolve to a recording.
        std::optional<QUuid> localVideoJobID;
        std::optional<QUuid> versionID;
        // Stored as true before the request leaves, so it means the server may already have it;
        // rebasing then passes over the operation.
        bool attempted = false;
        // Set when the server answers 400 or 422 to a save, or 409 to a discard.
        std::optional<bool> rejected;
        bool createsDraft = false;

        bool isRejected() const { return rejected.value_or(false); }
        bool operator==(const Operation&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Operation::id), coding::field("kind", &Operation::kind),
            coding::field("baseRevision", &Operation::baseRevision), coding::field("dependsOn", &Operation::dependsOn),
            coding::field("document", &Operation::document),
            coding::field("videoRecordingID", &Operation::videoRecordingID),
            coding::field("localVideoJobID", &Operation::localVideoJobID),
            coding::field("versionID", &Operation::versionID), coding::field("attempted", &Operation::attempted),
            coding::field("rejected", &Operation::rejected), coding::field("createsDraft", &Operation::createsDraft));
    };

    std::optional<PrivateMatchScout> server;
    QList<Operation> pending;
    // Set by a failure that is not worth repeating; synchronizeAll passes over the draft while it
    // holds.
    bool blocked = false;
    std::optional<bool> requiresAccessRecovery;

    bool needsAccessRecovery() const { return requiresAccessRecovery.value_or(false); }
    bool operator==(const MatchScoutDraftSync&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("server", &MatchScoutDraftSync::server), coding::field("pending", &MatchScoutDraftSync::pending),
        coding::field("blocked", &MatchScoutDraftSync::blocked),
        coding::field("requiresAccessRecovery", &MatchScoutDraftSync::requiresAccessRecovery));
};

template <> struct coding::Enum<MatchScoutDraftSync::Operation::Kind> {
    using K = MatchScoutDraftSync::Operation::Kind;
    static constexpr std::array cases{std::pair{K::save, "save"}, std::pair{K::publish, "publish"},
                                      std::pair{K::select, "select"}, std::pair{K::discard, "discard"}};
};
