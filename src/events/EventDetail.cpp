/*
 * Turns an event's answer counts into one line of text, following the order of the known answers,
 * not the map's key order.
 */
#include "events/EventDetail.h"

#include <QStringList>

QString EventDetail::summaryText() const {
    QStringList pieces;
    for (ResponseStatus status : ResponseStatuses::allCases) {
        const auto found = rsvpSummary.find(ResponseStatuses::rawValue(status));
        // Zero or negative counts are dropped like missing ones.
        if (found == rsvpSummary.end() || found->second < 1)
            continue;
        pieces.append(QString::number(found->second) + QLatin1Char(' ') + ResponseStatuses::label(status).toLower());
    }
    return pieces.isEmpty() ? QStringLiteral("No responses yet") : pieces.join(QStringLiteral(" \u00b7 "));
}

BC_CODING_INSTANTIATE(EventDetail);
