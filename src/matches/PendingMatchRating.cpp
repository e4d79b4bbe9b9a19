#include "matches/PendingMatchRating.h"

#include <QLocale>
#include <array>

namespace {

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& text) {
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
    for (const char* separator : separators) {
        const QString sep = QString::fromLatin1(separator);
        const qsizetype at = trimmed.indexOf(sep, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return nameOrNone(trimmed.mid(at + sep.size()));
    }
    static constexpr std::array prefixes{"vs. ", "vs ", "at ", "@ ", "gegen "};
    for (const char* prefix : prefixes) {
        const QString pre = QString::fromLatin1(prefix);
        if (trimmed.startsWith(pre, Qt::CaseInsensitive))
            return nameOrNone(trimmed.mid(pre.size()));
    }
    return std::nullopt;
}

QString PendingMatchRating::Match::phrase(const QDateTime& now, const QTimeZone& zone) const {
    const QLocale english(QLocale::English);
    const QDate matchDay = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    QString opening;
    const qint64 days = matchDay.daysTo(today);
    if (days == 0)
        opening = QStringLiteral("today\u2019s");
    else if (days == 1)
        opening = QStringLiteral("yesterday\u2019s");
    else if (days >= 2 && days <= 6)
        opening = english.dayName(matchDay.dayOfWeek(), QLocale::LongFormat) + QStringLiteral("\u2019s");
    else
        opening = QStringLiteral("the ") + english.toString(matchDay, QStringLiteral("MMM d"));
    QString text = opening + QStringLiteral(" match");
    if (auto opponent = opponentName())
        text += QStringLiteral(" vs ") + *opponent;
    return text;
}
