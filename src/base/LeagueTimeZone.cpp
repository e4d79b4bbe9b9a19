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

QString leagueZoneSuffix(const QDateTime& instant) {
    if (!instant.isValid())
        return {};
    const QTimeZone shown = leagueShownZone();
    if (shown.offsetFromUtc(instant) == leagueTimeZone().offsetFromUtc(instant))
        return {};
    const QString name = shown.abbreviation(instant);
    return name.isEmpty() ? QString() : QLatin1Char(' ') + name;
}
