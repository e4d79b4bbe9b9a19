#pragma once
// The places of one training as the coach sees them (with the places meter) and as an
// invited guest sees them.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>

struct GuestPlaces {
    enum class PlaceMark { team, guest, open };

    // How many marks of each kind the meter has; counts below zero count as zero.
    struct MarkCounts {
        qint64 team = 0;
        qint64 guest = 0;
        qint64 open = 0;
        bool operator==(const MarkCounts&) const = default;
    };

    // The most marks `marks()` hands out: a meter never draws more, whatever the server says.
    static constexpr qsizetype maxDrawnMarks = 200;

    qint64 maxPlayers = 0;
    qint64 teamMembersGoing = 0;
    qint64 guestsGoing = 0;
    qint64 openPlaces = 0;
    bool operator==(const GuestPlaces&) const = default;

    MarkCounts markCounts() const;
    // Team marks, then guest marks, then open marks; at most `limit` of them.
    QList<PlaceMark> marks(qsizetype limit = maxDrawnMarks) const;
    // "12 going · 2 spots free", "14 going · full".
    QString statusLine() const;
    // "11 of 14 places taken: 10 team, 1 guest, 3 open".
    QString accessibilityValue() const;

    static constexpr auto coding = coding::fields(coding::field("maxPlayers", &GuestPlaces::maxPlayers),
                                                  coding::field("teamMembersGoing", &GuestPlaces::teamMembersGoing),
                                                  coding::field("guestsGoing", &GuestPlaces::guestsGoing),
                                                  coding::field("openPlaces", &GuestPlaces::openPlaces));
};

struct GuestOpenPlaces {
    qint64 maxPlayers = 0;
    qint64 going = 0;
    qint64 openPlaces = 0;
    bool operator==(const GuestOpenPlaces&) const = default;

    // "No spots left", "1 spot left", "4 spots left".
    QString remainingText() const;
    // "9 of 12 places taken, 3 open".
    QString summaryText() const;

    static constexpr auto coding = coding::fields(coding::field("maxPlayers", &GuestOpenPlaces::maxPlayers),
                                                  coding::field("going", &GuestOpenPlaces::going),
                                                  coding::field("openPlaces", &GuestOpenPlaces::openPlaces));
};

size_t qHash(const GuestPlaces& places, size_t seed = 0);
size_t qHash(const GuestOpenPlaces& places, size_t seed = 0);

// The exact decimal text of a + b, even where the sum leaves 64 bits.
QString decimalSum(qint64 a, qint64 b);
