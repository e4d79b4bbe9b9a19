#include "design/BCDateTimeEdit.h"

bool BCDateTimeEdit::isWeekdaySection(const QString& format, int index) {
    // The format's fields in order; quoted text and other characters are no field.
    static const QString fieldLetters = QStringLiteral("dMyhHmszaAt");
    int field = -1;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!fieldLetters.contains(c)) {
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        ++field;
        if (field == index)
            return c == QLatin1Char('d') && run >= 3;
        i += run;
    }
    return false;
}

void BCDateTimeEdit::stepBy(int steps) {
    const int section = currentSectionIndex();
    if (!isWeekdaySection(displayFormat(), section)) {
        QDateTimeEdit::stepBy(steps);
        return;
    }
    const QDateTime stepped = dateTime().addDays(steps);
    if (stepped >= minimumDateTime() && stepped <= maximumDateTime())
        setDateTime(stepped);
    setCurrentSectionIndex(section);
}
