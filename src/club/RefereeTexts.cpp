/*
 * Makes the words, dates and sort keys that the referee screens show from the values the server
 * sent. Day and time texts are split into numbers, checked and turned into local moments; the
 * labels are then built from those moments. A day that can't be read is shown as it came rather
 * than hidden. Blank names and missing parts get a substitute or are left out, depending on the
 * text being built.
 */
#include "club/RefereeTexts.h"

#include "base/DateFieldFormat.h"
#include "club/HallGrid.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <algorithm>
#include <charconv>

namespace {

std::optional<qint64> refereeTextsInteger(QStringView piece) {
    const QByteArray latin = piece.toLatin1();
    const char* first = latin.constData();
    const char* last = first + latin.size();
    // std::from_chars accepts a minus sign but no plus.
    if (first != last && *first == '+')
        ++first; // a leading "+" reads as the standard integer reading does
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole piece must be one number: "12x" leaves characters over, and a value beyond 64 bits
    // reports an error. Comparing with the Latin-1 copy rejects characters that were replaced in
    // the conversion.
    if (error != std::errc() || end != last || first == last || piece.toString() != QString::fromLatin1(latin))
        return std::nullopt;
    return value;
}

// Empty and unreadable pieces are dropped silently, so callers must check how many numbers came
// back: "2026-xx-05" gives two.
QList<qint64> refereeTextsNumbers(const QString& text, QChar separator) {
    QList<qint64> numbers;
    for (const QStringView piece : QStringView(text).split(separator, Qt::SkipEmptyParts))
        if (const auto n = refereeTextsInteger(piece))
            numbers.append(*n);
    return numbers;
}

// Cuts after a whole visible character, so a letter keeps its combining accent and an emoji isn't
// split. An empty text stays empty.
QString refereeTextsFirstGrapheme(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype next = finder.toNextBoundary();
    return next > 0 ? text.left(next) : text.left(1);
}

QString refereeTextsJoin(const QList<std::optional<QString>>& candidates) {
    QStringList kept;
    for (const auto& candidate : candidates)
        if (candidate && !candidate->trimmed().isEmpty())
            kept.append(*candidate);
    return kept.join(QStringLiteral(" · "));
}

} // namespace

namespace Referees {

QString label(RefereeLicenceLevel level) {
    return level == RefereeLicenceLevel::scorer ? QStringLiteral("Scorer") : coding::raw(level);
}

QString label(RefereeDutyRole role) {
    switch (role) {
    case RefereeDutyRole::firstReferee:
        return QStringLiteral("1st referee");
    case RefereeDutyRole::secondReferee:
        return QStringLiteral("2nd referee");
    case RefereeDutyRole::scorer:
        return QStringLiteral("Scorer");
    case RefereeDutyRole::lineJudge:
        return QStringLiteral("Line judge");
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new role is not handled.
    return {};
}

QString text(RefereeDutyWarning warning) {
    return warning == RefereeDutyWarning::levelTooLow ? QStringLiteral("Licence too low")
                                                      : QStringLiteral("Licence expires before");
}

QString text(const RefereeDutyClash& clash) {
    if (clash.team.isEmpty())
        return QStringLiteral("Plays at ") + clash.time;
    return QStringLiteral("Plays at ") + clash.time + QStringLiteral(" with ") + clash.team;
}

QList<QString> warningTexts(const QList<RefereeDutyWarning>& warnings, const std::optional<RefereeDutyClash>& busy) {
    QList<QString> texts;
    for (const RefereeDutyWarning warning : warnings)
        texts.append(text(warning));
    if (busy)
        texts.append(text(*busy));
    return texts;
}

// Returns a copy of the first match, so changing the result leaves the register as it was.
std::optional<RefereeLicences::Licence> licence(const RefereeLicences& register_, const std::optional<QString>& id) {
    if (!id)
        return std::nullopt;
    for (const auto& entry : register_.licences)
        if (entry.id == *id)
            return entry;
    return std::nullopt;
}

qint64 expiredCount(const RefereeLicences& register_) {
    return std::count_if(register_.licences.cbegin(), register_.licences.cend(),
                         [](const auto& l) { return l.state == RefereeLicenceState::expired; });
}

qint64 refresherDueCount(const RefereeLicences& register_) {
    return std::count_if(register_.licences.cbegin(), register_.licences.cend(),
                         [](const auto& l) { return l.state == RefereeLicenceState::refresherDue; });
}

QString holderName(const RefereeLicences::Licence& licence) {
    const auto& name = licence.holder.name;
    return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Unnamed");
}

QString numberText(const RefereeLicences::Licence& licence) {
    return licence.number.value_or(QString::fromUtf8("—"));
}

// Made for comparing as text: "2026-06-30" comes before "9999-12-31", so licences without expiry
// sort last in ascending order.
QString validUntilSortKey(const RefereeLicences::Licence& licence) {
    return licence.validUntil.value_or(QStringLiteral("9999-12-31"));
}

int levelRank(RefereeLicenceLevel level) {
    return int(level);
}

std::optional<QDateTime> dayDate(const std::optional<QString>& day) {
    if (!day)
        return std::nullopt;
    const QList<qint64> numbers = refereeTextsNumbers(*day, u'-');
    if (numbers.size() != 3)
        return std::nullopt;
    // Must come before the casts to int: 4294969322 would otherwise typically wrap round to the
    // year 2026.
    for (const qint64 n : numbers)
        if (n < -100'000'000 || n > 100'000'000)
            return std::nullopt;
    const QDate date{int(numbers[0]), int(numbers[1]), int(numbers[2])};
    if (!date.isValid())
        return std::nullopt;
    // The first moment of the day, which is not 00:00 where a clock change skips midnight.
    const QDateTime start = date.startOfDay();
    // Writing the day back must give the same text. This catches what the splitting forgives, such
    // as the doubled hyphen in "2026--05-04".
    if (!start.isValid() || dayString(start) != *day)
        return std::nullopt;
    return start;
}

QString dayString(const QDateTime& instant) {
    const QDate date = instant.toLocalTime().date();
    return HallGrid::dayText(date.year(), date.month(), date.day());
}

QString dayText(const QString& day) {
    const auto date = dayDate(day);
    if (!date)
        return day;
    // dayDate gives a local moment, so it is formatted in the system's zone; another zone could
    // show the day before or after.
    return formatDateFields(*date, "EEEdMMM", QTimeZone::systemTimeZone(), QLocale());
}

// An unreadable day goes whole into the middle part, with the other two empty.
DayBadge dayBadgeParts(const QString& day) {
    const auto date = dayDate(day);
    if (!date)
        return {QString(), day, QString()};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return {formatDateFields(*date, "EEE", zone, QLocale()), formatDateFields(*date, "d", zone, QLocale()),
            formatDateFields(*date, "MMM", zone, QLocale())};
}

QString detailLine(const OwnRefereeDuty& duty) {
    return refereeTextsJoin({dayText(duty.date), duty.time, duty.hall});
}

QString detailLine(const RefereeDuties::Match& match) {
    return refereeTextsJoin({match.hall, match.time, match.event ? match.event->team : std::nullopt});
}

QString label(const RefereeDuties::MatchEvent& event) {
    QString text = dayText(event.date) + u' ' + event.time + QStringLiteral(" · ") + event.title;
    if (event.team)
        text += QStringLiteral(" (") + *event.team + u')';
    return text;
}

// Takes the first two words, not first and last: "Anna Maria Berg" gives "AM". A blank name gives
// "U", from "Unnamed".
QString initials(const std::optional<QString>& name) {
    const QString shown = name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Unnamed");
    const QStringList words = shown.split(u' ', Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        result += refereeTextsFirstGrapheme(words[i]);
    return result.toUpper();
}

QString timeText(const QDateTime& instant) {
    const QTime time = instant.toLocalTime().time();
    // Passes minutes since midnight, so 18:30 becomes 18 * 60 + 30 = 1110; seconds are dropped.
    return HallGrid::timeText(qint64(time.hour()) * 60 + time.minute());
}

// An unreadable day gives nothing. A missing time, or one without exactly two numbers such as
// "18", falls back to the start of the day, whereas two numbers out of range, as in "25:00", give
// nothing.
std::optional<QDateTime> startDate(const std::optional<QString>& day, const std::optional<QString>& time) {
    const auto start = dayDate(day);
    if (!start || !time)
        return start;
    const QList<qint64> numbers = refereeTextsNumbers(*time, u':');
    if (numbers.size() != 2)
        return start;
    if (numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 || numbers[1] > 59)
        return std::nullopt;
    const QDateTime at(start->date(), QTime(int(numbers[0]), int(numbers[1])));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

} // namespace Referees
