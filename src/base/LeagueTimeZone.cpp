#include "base/LeagueTimeZone.h"

const QTimeZone& leagueTimeZone() {
    static const QTimeZone zone = [] {
        QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        return berlin.isValid() ? berlin : QTimeZone::systemTimeZone();
    }();
    return zone;
}
