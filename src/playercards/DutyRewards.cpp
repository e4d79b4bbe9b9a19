/*
 * Filters duties, arranges them into days for the board, and prepares notes and names. days calls
 * includes for each duty and orders equal times with compareDutyRewardsText; normalizedNote trims
 * before it calls noteLimited.
 */
#include "playercards/DutyRewards.h"

#include <QMap>
#include <QTextBoundaryFinder>
#include <algorithm>

BC_CODING_INSTANTIATE(DutyRewards::List);
BC_CODING_INSTANTIATE(DutyRewards::Given);
BC_CODING_INSTANTIATE(DutyRewards::Give);

namespace DutyRewards {

namespace {

// Code-point order of the composed forms: equivalent texts compare equal, and capitals
// come before small letters whatever the user's locale.
int compareDutyRewardsText(const QString& a, const QString& b) {
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    // The shorter text sorts first when it begins the longer one: "Ann" before "Anna".
    if (l == left.end())
        return r == right.end() ? 0 : -1;
    if (r == right.end())
        return 1;
    return *l < *r ? -1 : 1;
}

} // namespace

bool includes(Filter filter, const Duty& duty) {
    switch (filter) {
    case Filter::open:
        return duty.status == Status::open;
    case Filter::rewarded:
        return duty.status == Status::rewarded || duty.status == Status::rewardedByAnotherTeam;
    }
    return false;
}

QList<Day> days(const QList<Duty>& duties, Filter filter, const QTimeZone& timeZone) {
    QMap<QDateTime, QList<Duty>> groups;
    for (const Duty& duty : duties) {
        if (!includes(filter, duty))
            continue;
        // The day depends on the zone: 23:30 UTC belongs to the next day at UTC+2. startOfDay also
        // copes with days on which a clock change skips midnight.
        const QDateTime start = duty.at.toTimeZone(timeZone).date().startOfDay(timeZone);
        groups[start].append(duty);
    }
    QList<Day> result;
    result.reserve(groups.size());
    // QMap keeps its keys ascending, so walking backwards gives the newest day first.
    for (auto it = groups.end(); it != groups.begin();) {
        --it;
        QList<Duty> ordered = it.value();
        std::stable_sort(ordered.begin(), ordered.end(), [](const Duty& a, const Duty& b) {
            if (a.at != b.at)
                return a.at > b.at;
            if (const int byName = compareDutyRewardsText(a.member.name, b.member.name); byName != 0)
                return byName < 0;
            return compareDutyRewardsText(a.title, b.title) < 0;
        });
        result.append(Day{it.key(), ordered});
    }
    return result;
}

QString noteLimited(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        // The position is a UTF-16 index at a grapheme boundary, so the cut never splits an emoji
        // or a combined accent.
        if (++count == noteLimit)
            return text.left(finder.position());
    }
    return text;
}

std::optional<QString> normalizedNote(const QString& text) {
    // Trimming first keeps leading blanks from using up the limit.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return noteLimited(trimmed);
}

QString firstName(const QString& name) {
    // Skipping empty parts makes "  Ana Maria" give "Ana".
    const QStringList pieces = name.split(QChar(u' '), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

} // namespace DutyRewards
