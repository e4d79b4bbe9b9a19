/*
 * Converts answers to and from wire text through the coding::Enum table in the header, so both
 * directions share one list; the display labels are kept separately here.
 */
#include "records/ResponseStatus.h"

QString ResponseStatuses::rawValue(ResponseStatus status) {
    return coding::raw(status);
}

std::optional<ResponseStatus> ResponseStatuses::fromRawValue(QStringView raw) {
    return coding::fromRaw<ResponseStatus>(raw);
}

QString ResponseStatuses::label(ResponseStatus status) {
    switch (status) {
    case ResponseStatus::going:
        return QStringLiteral("Going");
    case ResponseStatus::maybe:
        return QStringLiteral("Maybe");
    case ResponseStatus::notGoing:
        return QStringLiteral("Not going");
    }
    // Reached only by a value outside the enumerators, which gets a null text.
    return {};
}
