#pragma once
// A person the coach may invite to a training's free places.
#include "base/coding/Coding.h"
#include "events/GuestEnums.h"

#include <QString>
#include <optional>

struct GuestCandidate {
    // The other team the person plays for.
    struct TeamRef {
        QString id;
        QString name;
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &TeamRef::id), coding::field("name", &TeamRef::name));
    };

    QString id;
    QString name;
    bool hasAccount = false;
    std::optional<TeamRef> team;
    std::optional<QString> position;
    qint64 attendedTrainings = 0;
    qint64 invitedTrainings = 0;
    GuestChannel channel = GuestChannel::push;
    std::optional<bool> emailUnsubscribed;
    bool operator==(const GuestCandidate&) const = default;

    // The subtitle in the invite sheet: position, other team, channel or attendance, by " · ".
    QString detailLine() const;

    static constexpr auto coding = coding::fields(
        coding::field("id", &GuestCandidate::id), coding::field("name", &GuestCandidate::name),
        coding::field("hasAccount", &GuestCandidate::hasAccount), coding::field("team", &GuestCandidate::team),
        coding::field("position", &GuestCandidate::position),
        coding::field("attendedTrainings", &GuestCandidate::attendedTrainings),
        coding::field("invitedTrainings", &GuestCandidate::invitedTrainings),
        coding::field("channel", &GuestCandidate::channel),
        coding::field("emailUnsubscribed", &GuestCandidate::emailUnsubscribed));
};
