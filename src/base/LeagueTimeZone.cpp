/*
 * Builds the league zone in a static's initialiser, which C++ runs once even when threads race.
 */
#include "base/LeagueTimeZone.h"

#include "base/DateFieldFormat.h"

const QTimeZone& leagueTimeZone() {
    static const QTimeZone zone = [] {
        QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        return berlin.isValid() ? berlin : QTimeZone::systemTimeZone();
    }();
    return zone;
}

QTimeZone leagueShownZone() {
    return screenTimeZone();
}
