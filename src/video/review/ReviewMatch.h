#pragma once
// One scouted match fed to the review engine: its scout, event, title, date, video and
// document.
#include "scouting/MatchScoutDocument.h"
#include "video/ReviewDocument.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct ReviewMatch {
    QString scoutID;
    QString eventID;
    QString title;
    std::optional<QDateTime> date;
    std::optional<QString> videoRecordingID;
    MatchScoutDocument document;

    // The players of our side, by shirt number: the team list's names, and numbers met
    // only in our touches without a name.
    QList<ReviewPlayer> players() const;

    bool operator==(const ReviewMatch&) const = default;
};
