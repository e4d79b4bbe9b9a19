/*
 * Turns a pending match into a short English phrase such as "yesterday’s match vs Falcons".
 * phrase() counts whole days between the match and now to choose its opening, then asks
 * opponentName() to pull a name out of the title. The helpers above them trim the text and turn an
 * empty name into none.
 */
#include "matches/PendingMatchRating.h"
#include "base/DateFieldFormat.h"

#include <QLocale>
#include <array>

namespace {

// Takes in the no-break space as well as tab and space, but not line breaks.
bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& text) {
    // `end` is one past the last kept character. Text of nothing but spaces ends with start == end
    // and gives an empty string.
    qsizetype start = 0, end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

std::optional<QString> nameOrNone(const QString& candidate) {
    const QString name = trimHorizontal(candidate);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

std::optional<QString> PendingMatchRating::Match::opponentName() const {
    const QString trimmed = trimHorizontal(title);
    // The order of this list decides, not the position in the title.
    static constexpr std::array separators{" vs. ", " vs ", " gegen ", " @ "};
    // "A @ B vs C" gives "C", since " vs " is tried before " @ ". The first separator found ends
    // the search, even when the name after it turns out empty.
    for (const char* separator : separators) {
        const QString sep = QString::fromLatin1(separator);
        const qsizetype at = trimmed.indexOf(sep, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return nameOrNone(trimmed.mid(at + sep.size()));
    }
    // Tried only when no separator was found: trimming has removed the leading space, so "vs
    // Falcons" does not contain " vs ".
    static constexpr std::array prefixes{"vs. ", "vs ", "at ", "@ ", "gegen "};
    for (const char* prefix : prefixes) {
        const QString pre = QString::fromLatin1(prefix);
        if (trimmed.startsWith(pre, Qt::CaseInsensitive))
            return nameOrNone(trimmed.mid(pre.size()));
    }
    return std::nullopt;
}

QString PendingMatchRating::Match::phrase(const QDateTime& now, const QTimeZone& zone) const {
    // One English locale for every phrase, whatever the device's language.
    static const QLocale english(QLocale::English);
    // `zone` decides the day count; the names are read in the device's own time zone.
    const QDate matchDay = date.isValid() ? date.toTimeZone(zone).date() : QDate();
    const QDate today = now.isValid() ? now.toTimeZone(zone).date() : QDate();
    const QDate shownDay = date.toTimeZone(QTimeZone::systemTimeZone()).date();
    const bool counted = matchDay.isValid() && today.isValid();
    // The count is positive for a past match: Mar 5 seen on Mar 8 gives 3. -1 stands for an
    // unusable date and fits none of the counted cases.
    const qint64 days = counted ? matchDay.daysTo(today) : -1;
    QString opening;
    // Weekday names stop at six days, because a match seven days back would carry today's weekday.
    // A future match has a negative count and gets its date.
    if (counted && days == 0)
        opening = QStringLiteral("today\u2019s");
    else if (counted && days == 1)
        opening = QStringLiteral("yesterday\u2019s");
    else if (counted && days >= 2 && days <= 6 && shownDay.isValid())
        opening = formatDateFields(date, "EEEE", QTimeZone::systemTimeZone(), english) + QStringLiteral("\u2019s");
    else
        opening = QStringLiteral("the ") + formatDateFields(date, "MMMd", QTimeZone::systemTimeZone(), english);
    QString text = opening + QStringLiteral(" match");
    if (auto opponent = opponentName())
        text += QStringLiteral(" vs ") + *opponent;
    return text;
}
