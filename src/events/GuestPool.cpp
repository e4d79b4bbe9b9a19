/*
 * Gives a guest a position in a copy of the pool, and words attendance. An unknown identifier
 * returns the copy unchanged.
 */
#include "events/GuestPool.h"

GuestPool GuestPool::settingPosition(const std::optional<QString>& position, const QString& guestID) const {
    GuestPool pool = *this;
    for (GuestPoolMember& guest : pool.guests) {
        if (guest.id == guestID) {
            guest.position = position;
            break;
        }
    }
    return pool;
}

QString guestAttendanceText(qint64 attended, qint64 invited) {
    // Only 1 of 1 is worded this way; 1 of 2 reads "came 1 of 2 times".
    if (attended == 1 && invited == 1)
        return QStringLiteral("came once");
    return QStringLiteral("came ") + QString::number(attended) + QStringLiteral(" of ") + QString::number(invited) +
           (invited == 1 ? QStringLiteral(" time") : QStringLiteral(" times"));
}
