/*
 * Declares what is exchanged with the server about a private draft, each type with a table pairing
 * wire names with members. A save or a mutation carries the revision it was based on; a draft
 * record comes back whole, with its current revision, active version and alternatives.
 * PrivateMatchScout and PrivateDraftSave can be both written and read. The publication and list
 * answers are read only, and the mutation and reopen bodies are written only.
 */
#pragma once
// The server's private scout drafts: one revisioned record per author and
// scout, whose versions are exchanged scout documents.
#include "base/coding/Coding.h"
#include "scouting/MatchScoutDetail.h"
#include "scouting/MatchScoutDocument.h"

#include <QDateTime>
#include <QUuid>

// Equality covers every member, timestamps and alternatives included, so two reads of one draft
// that differ only in updatedAt compare unequal.
struct PrivateMatchScout {
    struct Device {
        QString id;
        QString name;
        bool operator==(const Device&) const = default;
        // The string is the wire name: a member can be renamed freely, but changing the string
        // changes the format.
        static constexpr auto coding =
            coding::fields(coding::field("id", &Device::id), coding::field("name", &Device::name));
    };
    // Holds a whole document, not a difference, so a record with two alternatives carries three
    // documents.
    struct Version {
        QUuid id;
        MatchScoutDocument document;
        std::optional<QString> videoRecordingId;
        std::optional<QString> videoStatus; // "READY" when its review copy plays
        Device sourceDevice;
        QDateTime createdAt;
        bool operator==(const Version&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Version::id), coding::field("document", &Version::document),
            coding::field("videoRecordingId", &Version::videoRecordingId),
            coding::field("videoStatus", &Version::videoStatus),
            coding::field("sourceDevice", &Version::sourceDevice), coding::field("createdAt", &Version::createdAt));
    };

    QUuid id;
    QString authorId;
    QString eventId;
    QString teamId;
    qint64 revision = 0;
    // Read as a field of its own, not derived from alternatives; code that builds a record by hand
    // has to keep the two in step.
    bool hasConflicts = false;
    std::optional<QString> publishedScoutId;
    Version activeVersion;
    QList<Version> alternatives;
    std::optional<QUuid> mutationVersionId;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const PrivateMatchScout&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &PrivateMatchScout::id), coding::field("authorId", &PrivateMatchScout::authorId),
        coding::field("eventId", &PrivateMatchScout::eventId), coding::field("teamId", &PrivateMatchScout::teamId),
        coding::field("revision", &PrivateMatchScout::revision),
        coding::field("hasConflicts", &PrivateMatchScout::hasConflicts),
        coding::field("publishedScoutId", &PrivateMatchScout::publishedScoutId),
        coding::field("activeVersion", &PrivateMatchScout::activeVersion),
        coding::field("alternatives", &PrivateMatchScout::alternatives),
        coding::field("mutationVersionId", &PrivateMatchScout::mutationVersionId),
        coding::field("createdAt", &PrivateMatchScout::createdAt),
        coding::field("updatedAt", &PrivateMatchScout::updatedAt));
};

// One body for creating and for updating. draftId must be set even for a new draft, and the event
// is not in the body: savePrivateDraft puts it in the path when the draft is new.
struct PrivateDraftSave {
    QUuid draftId;
    QUuid mutationId;
    qint64 baseRevision = 0;
    MatchScoutDocument document;
    PrivateMatchScout::Device sourceDevice;
    std::optional<QString> videoRecordingId; // written as null when none

    bool operator==(const PrivateDraftSave&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("draftId", &PrivateDraftSave::draftId), coding::field("mutationId", &PrivateDraftSave::mutationId),
        coding::field("baseRevision", &PrivateDraftSave::baseRevision),
        coding::field("document", &PrivateDraftSave::document),
        coding::field("sourceDevice", &PrivateDraftSave::sourceDevice),
        coding::field("videoRecordingId", &PrivateDraftSave::videoRecordingId).nullWhenAbsent());
};

// Brings the draft and its published scout in one answer, so both can be updated from it without a
// second request.
struct PrivateDraftPublication {
    PrivateMatchScout draft;
    MatchScoutDetail scout;
    static constexpr auto coding =
        coding::fields(coding::field("draft", &PrivateDraftPublication::draft).decodeOnly(),
                       coding::field("scout", &PrivateDraftPublication::scout).decodeOnly());
};

namespace PrivateDrafts {

// Body of publishing and of the version and deletion requests.
struct VersionMutation {
    // Publishing, selecting and discarding take this from their caller, who decides whether a
    // repeat carries the same id; deleting a draft makes a new one on each call.
    QUuid mutationId;
    qint64 baseRevision = 0;
    // Filled only by publishing. Selecting and discarding name the version in the path, and
    // deletion concerns the whole draft.
    std::optional<QUuid> versionId;
    bool operator==(const VersionMutation&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("mutationId", &VersionMutation::mutationId).encodeOnly(),
                       coding::field("baseRevision", &VersionMutation::baseRevision).encodeOnly(),
                       coding::field("versionId", &VersionMutation::versionId).encodeOnly());
};

// Carries no base revision, unlike VersionMutation: the draft id is supplied by the caller, and
// the scout being reopened is named in the path.
struct Reopen {
    QUuid draftId;
    QUuid mutationId;
    PrivateMatchScout::Device sourceDevice;
    static constexpr auto coding =
        coding::fields(coding::field("draftId", &Reopen::draftId).encodeOnly(),
                       coding::field("mutationId", &Reopen::mutationId).encodeOnly(),
                       coding::field("sourceDevice", &Reopen::sourceDevice).encodeOnly());
};

// The answer is an object with the list under one key; privateDrafts unwraps it.
struct DraftList {
    QList<PrivateMatchScout> drafts;
    static constexpr auto coding = coding::fields(coding::field("drafts", &DraftList::drafts).decodeOnly());
};

} // namespace PrivateDrafts
