/*
 * Turns the counts of a training's places into meter marks and texts. The marks come from clamped
 * counts that markCounts() fits into maxPlayers, and marks() cuts them to a limit. The texts show
 * the fields as they were received, openPlaces included, which is not recomputed from the others.
 * Sums of team and guests go through decimalSum(), so huge counts still print exactly.
 */
#include "events/GuestPlaces.h"

#include <algorithm>

namespace {

qint64 atLeastZero(qint64 value) {
    return std::max<qint64>(value, 0);
}

QString spots(qint64 count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" spot") : QStringLiteral(" spots"));
}

} // namespace

QString decimalSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return QString::number(sum);
    // Two 64-bit values always fit in 128 bits when added. The largest qint64 plus 1 gives
    // 9223372036854775808 here.
    __int128 wide = static_cast<__int128>(a) + b;
    const bool negative = wide < 0;
    QString digits;
    do {
        // The remainder has the sign of the dividend, so each digit is made positive by itself: a
        // sum ending in 9 below zero yields -9, written as 9. The minus sign is put in front at
        // the end.
        const int digit = static_cast<int>(wide % 10);
        digits.prepend(QChar(u'0' + (digit < 0 ? -digit : digit)));
        wide /= 10;
    } while (wide != 0);
    return negative ? QLatin1Char('-') + digits : digits;
}

GuestPlaces::MarkCounts GuestPlaces::markCounts() const {
    const qint64 places = atLeastZero(maxPlayers);
    // The team takes places first and guests get what is left, so the three counts add up to
    // `places` and none is negative. With 12 places, 10 team members and 5 guests the result is
    // 10, 2 and 0.
    const qint64 team = std::min(places, atLeastZero(teamMembersGoing));
    const qint64 guest = std::min(atLeastZero(guestsGoing), places - team);
    return {team, guest, places - team - guest};
}

QList<GuestPlaces::PlaceMark> GuestPlaces::marks(qsizetype limit) const {
    const MarkCounts counts = markCounts();
    QList<PlaceMark> result;
    // A negative limit counts as zero and gives an empty list.
    qsizetype room = std::max<qsizetype>(limit, 0);
    // Allocate only what is handed out, never one entry per claimed place.
    result.reserve(std::min<qint64>(room, counts.team + counts.guest + counts.open));
    // Each call uses up `room`, so the order of the calls decides which marks are cut. A limit of
    // 5 with counts 3, 4 and 2 gives 3 team marks, 2 guest marks and no open one.
    const auto add = [&](PlaceMark mark, qint64 count) {
        const qint64 take = std::min<qint64>(count, room);
        for (qint64 i = 0; i < take; ++i)
            result.append(mark);
        room -= take;
    };
    add(PlaceMark::team, counts.team);
    add(PlaceMark::guest, counts.guest);
    add(PlaceMark::open, counts.open);
    return result;
}

QString GuestPlaces::statusLine() const {
    const QString taken = decimalSum(teamMembersGoing, guestsGoing) + QStringLiteral(" going \u00b7 ");
    // Only openPlaces decides on "full"; the people going are not compared with maxPlayers.
    if (openPlaces == 0)
        return taken + QStringLiteral("full");
    return taken + spots(openPlaces) + QStringLiteral(" free");
}

QString GuestPlaces::accessibilityValue() const {
    const QString guests =
        guestsGoing == 1 ? QStringLiteral("1 guest") : QString::number(guestsGoing) + QStringLiteral(" guests");
    return decimalSum(teamMembersGoing, guestsGoing) + QStringLiteral(" of ") + QString::number(maxPlayers) +
           QStringLiteral(" places taken: ") + QString::number(teamMembersGoing) + QStringLiteral(" team, ") + guests +
           QStringLiteral(", ") + QString::number(openPlaces) + QStringLiteral(" open");
}

QString GuestOpenPlaces::remainingText() const {
    if (openPlaces == 0)
        return QStringLiteral("No spots left");
    return spots(openPlaces) + QStringLiteral(" left");
}

QString GuestOpenPlaces::summaryText() const {
    return QString::number(going) + QStringLiteral(" of ") + QString::number(maxPlayers) +
           QStringLiteral(" places taken, ") + QString::number(openPlaces) + QStringLiteral(" open");
}

// Hashes the same fields that operator== compares, so equal values have equal hashes.
size_t qHash(const GuestPlaces& places, size_t seed) {
    return qHashMulti(seed, places.maxPlayers, places.teamMembersGoing, places.guestsGoing, places.openPlaces);
}

size_t qHash(const GuestOpenPlaces& places, size_t seed) {
    return qHashMulti(seed, places.maxPlayers, places.going, places.openPlaces);
}
