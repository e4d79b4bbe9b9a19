/*
 * Holds the notes that belong to one recording and the table that codes them to JSON. The library
 * accepts stored notes when their id matches the file name and their account, team and event match
 * the grant; otherwise it builds a fresh draft from the movie file.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One local training recording's notes, kept as JSON beside the movie file.
struct LocalVideoDraft {
    // An optional mark within the notes: a position and radius at one time. It has its own coding
    // table, so it nests as an object under "circle".
    struct Circle {
        double time = 0;
        double x = 0;
        double y = 0;
        double radius = 0;
        bool operator==(const Circle&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("time", &Circle::time), coding::field("x", &Circle::x),
                           coding::field("y", &Circle::y), coding::field("radius", &Circle::radius));
    };

    // Names both files of the recording, so changing it on an existing draft detaches the draft
    // from them.
    QUuid id;
    QString accountID;
    QString teamID;
    QString eventID;
    // Sort key of the listing, newest first. A draft rebuilt without notes takes the movie file's
    // modification time, in UTC.
    QDateTime createdAt;
    QString title;
    QString note;
    std::optional<Circle> circle;

    bool operator==(const LocalVideoDraft&) const = default;

    // Written with the file date form; a missing "title" or "note" reads as "".
    static constexpr auto coding = coding::fields(coding::field("id", &LocalVideoDraft::id),
                                                  coding::field("accountID", &LocalVideoDraft::accountID),
                                                  coding::field("teamID", &LocalVideoDraft::teamID),
                                                  coding::field("eventID", &LocalVideoDraft::eventID),
                                                  coding::field("createdAt", &LocalVideoDraft::createdAt),
                                                  coding::field("title", &LocalVideoDraft::title).orDefault(),
                                                  coding::field("note", &LocalVideoDraft::note).orDefault(),
                                                  coding::field("circle", &LocalVideoDraft::circle));
};
