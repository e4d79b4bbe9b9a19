#include "video/VideoDurationText.h"

#include <cmath>
#include <limits>

QString videoDurationText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Beyond 2^63 seconds there is nothing sensible to show: hold at the largest.
    const qint64 s = seconds >= 9.2e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(seconds);
    const QString secs = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    if (s < 3600)
        return QString::number(s / 60) + u':' + secs;
    return QString::number(s / 3600) + u':' +
           QStringLiteral("%1").arg((s % 3600) / 60, 2, 10, QLatin1Char('0')) + u':' + secs;
}
