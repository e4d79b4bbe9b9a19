/*
 * Filters a report's matches by how their counting stands, and converts the scout choice and the
 * season days to and from their stored form. The match lists are copies in the frame's order.
 */
#include "reports/ReportFrame.h"

namespace Report {

QString Candidate::progressLabel() const {
    if (setScores.isEmpty())
        return QStringLiteral("the first set");
    // The latest set is the last in the list, not the highest number, so the scores must be in
    // playing order.
    const SetScore& last = setScores.last();
    return QStringLiteral("set ") + QString::number(last.setNumber) + QStringLiteral(" at ") +
           QString::number(last.own) + u':' + QString::number(last.opponent);
}

void Choice::encode(coding::Writer& w) const {
    if (ref) {
        w.set("kind", ref->kind);
        w.set("id", ref->id);
    } else {
        w.setNull("kind");
    }
}

Choice Choice::decode(coding::Reader& r) {
    Choice choice;
    // The id is required only once a kind is present; a null kind leaves the choice empty.
    if (const auto kind = r.opt<CandidateKind>("kind"))
        choice.ref = Ref{*kind, r.req<QString>("id")};
    return choice;
}

QList<Match> Frame::countedMatches() const {
    QList<Match> out;
    for (const Match& match : matches)
        if (match.status == Match::Status::counted)
            out.append(match);
    return out;
}

QList<Match> Frame::matchesNeedingChoice() const {
    QList<Match> out;
    for (const Match& match : matches)
        if (match.status == Match::Status::needsChoice)
            out.append(match);
    return out;
}

QList<Match> Frame::matchesStillBeingScouted() const {
    QList<Match> out;
    // Starts from the counted matches, so one still awaiting a choice is never listed.
    for (const Match& match : countedMatches())
        if (match.counted && match.counted->inProgress)
            out.append(match);
    return out;
}

QString dayText(QDate day) {
    if (!day.isValid())
        return {};
    // Formatted by hand so that no locale or calendar setting can change the digits.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> dayFromText(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // toInt() would also take signs and spaces, so "+202-01-01" has to be refused here.
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Catches well-formed text that is no real day, such as "2023-02-30".
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace Report
