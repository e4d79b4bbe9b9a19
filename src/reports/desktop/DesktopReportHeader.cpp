/*
 * Turns a loaded report frame into finished texts, set choices and notices without keeping any
 * state. In match scope the first entry of the frame's matches stands for the reported match;
 * otherwise the texts speak of the season. Notices carry their match along, so whoever shows a
 * button knows which match it acts on. The explanation of an empty report points to those notices
 * as "the matches above", so it reads correctly only below them.
 */
#include "reports/desktop/DesktopReportHeader.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include <QStringList>

using namespace Report;

namespace DesktopReportHeader {

// The switch has no default, so a source added to the enum can be reported by the compiler; at run
// time a value it does not name falls through to the standard label.
QString sourceLabel(Season::Source source) {
    switch (source) {
    case Season::Source::sams: return QStringLiteral("SAMS season");
    case Season::Source::team: return QStringLiteral("Your season dates");
    case Season::Source::standard: break;
    }
    return QStringLiteral("July to June");
}

// In match scope without a selected match, the part after the dot stays empty.
QString title(Kind kind, const Frame& frame, const std::optional<Match>& selectedMatch) {
    if (frame.scope == Scope::match)
        return Report::title(kind) + QStringLiteral(" \u00b7 ") + (selectedMatch ? selectedMatch->title : QString());
    return Report::title(kind) + QStringLiteral(" \u00b7 Season ") + frame.season.name;
}

QString subtitle(const Frame& frame, const QLocale& locale) {
    // The emptiness test guards the call to first() below. A match scope without matches therefore
    // falls through to the season line.
    if (frame.scope == Scope::match && !frame.matches.isEmpty()) {
        const Match& match = frame.matches.first();
        QString text = shortWeekdayDayMonthText(match.date, locale);
        // Scores are added only when a counted scout has some; otherwise the date stands alone.
        // Two sets read as "25:20, 23:25", own points first.
        if (match.counted && !match.counted->setScores.isEmpty()) {
            QStringList scores;
            for (const SetScore& score : match.counted->setScores)
                scores << QString::number(score.own) + u':' + QString::number(score.opponent);
            text += QStringLiteral(" \u00b7 ") + scores.join(QStringLiteral(", "));
        }
        return text;
    }
    // The total, not the counted number, decides between singular and plural: "0 of 1 scouted
    // match counted", but "1 of 3 scouted matches counted".
    const qsizetype total = frame.matches.size();
    return sourceLabel(frame.season.source) + QStringLiteral(" \u00b7 ") + QString::number(frame.countedMatches().size()) +
           QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" scouted ") +
           (total == 1 ? QStringLiteral("match") : QStringLiteral("matches")) + QStringLiteral(" counted");
}

QList<SetChoice> setChoices(const Frame& frame) {
    if (frame.scope != Scope::match || frame.matches.isEmpty() ||
        frame.matches.first().status != Match::Status::counted)
        return {};
    // Value 0 stands for the whole match, so real sets must be numbered from 1. A counted match
    // without set scores still gets this one entry.
    QList<SetChoice> out{{QStringLiteral("All sets"), 0}};
    if (const auto& counted = frame.matches.first().counted)
        for (const SetScore& score : counted->setScores)
            out.append({QString::number(score.setNumber), score.setNumber});
    return out;
}

QList<Notice> notices(const Frame& frame) {
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    const QString choose = QString::fromUtf8("Choose…");
    QList<Notice> out;
    // The right to choose scouts decides both the sentence and the button, so a reader without it
    // is told that a coach chooses.
    for (const Match& match : frame.matchesNeedingChoice()) {
        Notice notice{Notice::Kind::needsChoice, warning,
                      match.title + QStringLiteral(" has ") +
                          counted(match.candidateCount, QStringLiteral("Match Scout"), QStringLiteral("Match Scouts")) +
                          (frame.canChooseScouts
                               ? QStringLiteral(". Choose the one that counts; until then the match is left out.")
                               : QStringLiteral(". A coach chooses the one that counts; until then the match is left out.")),
                      std::nullopt, match};
        if (frame.canChooseScouts)
            notice.button = choose;
        out.append(notice);
    }
    for (const Match& match : frame.matches) {
        if (match.status != Match::Status::unreadable && match.status != Match::Status::ownSideUnknown)
            continue;
        Notice notice{Notice::Kind::leftOut, warning,
                      match.title + (match.status == Match::Status::unreadable
                                         ? QString::fromUtf8(" is left out: its Match Scout couldn’t be read.")
                                         : QString::fromUtf8(" is left out: its imported Match Scout doesn’t say which team is yours.")),
                      std::nullopt, match};
        // With fewer than two candidates there is nothing to choose between, so the notice
        // explains the gap without offering a button.
        if (frame.canChooseScouts && match.candidateCount >= 2)
            notice.button = choose;
        out.append(notice);
    }
    for (const Match& match : frame.matchesStillBeingScouted()) {
        Notice notice{Notice::Kind::scouting, QStringLiteral("dot.radiowaves.left.and.right"),
                      match.title + QStringLiteral(" is still being scouted, ") +
                          (match.counted ? match.counted->progressLabel() : QString()) +
                          QStringLiteral(". Numbers grow as the scout goes on."),
                      std::nullopt, match};
        if (frame.canChooseScouts && match.candidateCount >= 2)
            notice.button = QString::fromUtf8("Change…");
        out.append(notice);
    }
    return out;
}

QString emptyTitle(const Frame& frame) {
    return frame.matches.isEmpty() ? QStringLiteral("No scouted matches in this Season")
                                   : QStringLiteral("Nothing counted yet");
}

QString explanation(const Frame& frame) {
    // This case must come first, because the next test reads the first match.
    if (frame.matches.isEmpty())
        return QStringLiteral("Once a match of Season ") + frame.season.name +
               QStringLiteral(" is scouted, its numbers appear here.");
    if (frame.scope == Scope::match && frame.matches.first().status == Match::Status::counted)
        return QStringLiteral("This set has no Touches of your team yet.");
    return QStringLiteral("The matches above are left out until they can be counted.");
}

} // namespace DesktopReportHeader
