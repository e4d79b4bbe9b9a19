/*
 * Turns the system's language tags into a weighted header value; the functions share no state, and
 * the list from the second suits the first.
 */
#include "api/AcceptLanguage.h"

#include <QLocale>

QString acceptLanguageValue(const QStringList& languages) {
    if (languages.isEmpty())
        return QStringLiteral("en");
    QStringList entries;
    // The cap holds `10 - i` between 9 and 5, so exactly one digit follows "0.".
    const qsizetype count = std::min<qsizetype>(languages.size(), 6);
    for (qsizetype i = 0; i < count; ++i) {
        if (i == 0) {
            entries << languages[i];
        } else {
            // Locale-free one-decimal weight: 0.9, 0.8, ... 0.5.
            entries << languages[i] + QStringLiteral(";q=0.") + QString::number(10 - i);
        }
    }
    return entries.join(QStringLiteral(", "));
}

QStringList systemPreferredLanguages() {
    QStringList result;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        if (tag == u"C" || tag == u"POSIX" || tag.isEmpty())
            continue;
        result << tag;
    }
    return result;
}
