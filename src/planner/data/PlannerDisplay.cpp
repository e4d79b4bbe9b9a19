// What the planner's screens show of its wire values: participant names, fit lines,
// section titles, library drill texts and the court's frame.
#include "planner/data/PlannerContracts.h"
#include "base/Counted.h"
#include "planner/data/PlannerText.h"

#include "api/contracts/NonBlank.h"
#include "records/Positions.h"

#include <QTextBoundaryFinder>
#include <cmath>

namespace plannertext {

// Counts grapheme clusters rather than QChars, so an emoji built from surrogates or a letter with
// a combining mark is not cut in half. Text with fewer than `count` clusters comes back whole, and
// a count of zero or less gives an empty string.
QString leadingCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // At the end of the text the finder answers -1; `end` then keeps the last real boundary,
        // because left(-1) would return the whole string.
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

QString firstCharacter(const QString& text) { return leadingCharacters(text, 1); }

// Splits on any whitespace QChar counts as space, tabs and line breaks included. Runs of it, and
// spaces at either end, yield no empty words.
QStringList words(const QString& text) {
    QStringList result;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                result.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    // The last word has no space after it to push it into the list.
    if (!word.isEmpty())
        result.append(word);
    return result;
}

} // namespace plannertext

namespace PlannerContracts {

QString Participant::displayName() const {
    if (const auto text = nonBlank(name))
        return *text;
    return QStringLiteral("Team member");
}

QString Participant::firstName() const {
    const QString name = displayName();
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

// Takes the first and last words and skips those between: "Ann Maria Lee" gives "AL", "Ann" gives
// "A". The fallback name from displayName() gives "TM".
QString Participant::initials() const {
    const QStringList pieces = plannertext::words(displayName());
    if (pieces.isEmpty())
        return {};
    QString letters = plannertext::firstCharacter(pieces.first());
    if (pieces.size() >= 2)
        letters += plannertext::firstCharacter(pieces.last());
    return letters.toUpper();
}

// A status not matched here falls through to the plain count of those going, so a new one still
// shows something.
QString DrillFit::shortText() const {
    using plannertext::number;
    const QString goingText = number(going) + QStringLiteral(" going");
    if (status == u"ok")
        return QStringLiteral("Fits tonight");
    if (status == u"short") {
        if (missing.isEmpty())
            return QStringLiteral("Needs other positions");
        // Only the first missing position is named. Its own `going` is shown, not the drill's
        // total: needed 3 with going 1 reads "Needs 3", the position, then "1 going".
        const Missing& first = missing.first();
        return QStringLiteral("Needs ") + number(first.needed) + QLatin1Char(' ') +
               positionAbbreviation(first.position) + plannertext::separator() + number(first.going) +
               QStringLiteral(" going");
    }
    if (status == u"size")
        return QStringLiteral("Made for ") + number(slotCount) + plannertext::separator() + goingText;
    return goingText;
}

QString LibrarySearch::Section::title() const {
    if (kind == u"fits")
        return QStringLiteral("Best for tonight");
    if (kind == u"needs-other-positions")
        return QStringLiteral("Needs other positions");
    // An unknown kind is shown as it came.
    return kind;
}

QString LibraryDrill::playersText() const {
    const auto n = drillContent.participantSlots.size();
    if (n == 0)
        return QStringLiteral("Any players");
    if (n == 1)
        return QStringLiteral("1 player");
    return counted(n, QStringLiteral("player"), QStringLiteral("players"));
}

QString LibraryDrill::sourceLabel() const {
    if (source == u"mine")
        return QStringLiteral("My drill");
    if (source == u"team")
        return QStringLiteral("Team");
    if (source == u"club")
        return QStringLiteral("Club");
    // Reached when `source` is none of the three above; every scope but ORGANIZATION then counts
    // as the team's.
    return scope == u"ORGANIZATION" ? QStringLiteral("Club") : QStringLiteral("Team");
}

namespace {

QString joined(const QStringList& parts) { return parts.join(plannertext::separator()); }

void appendRuns(QStringList& parts, const LibraryDrill& drill) {
    // A missing count or one below 1 adds no part, so joined() leaves no stray separator.
    if (drill.runCount && *drill.runCount >= 1)
        parts.append(QStringLiteral("run ") + plannertext::number(*drill.runCount) + QStringLiteral("\u00D7"));
}

void appendDuration(QStringList& parts, const LibraryDrill& drill) {
    if (drill.defaultDurationMin)
        parts.append(plannertext::number(*drill.defaultDurationMin) + QStringLiteral(" min"));
}

} // namespace

QString LibraryDrill::sourceAndRunsText() const {
    QStringList parts{sourceLabel()};
    appendRuns(parts, *this);
    return joined(parts);
}

QString LibraryDrill::detailLine() const {
    QStringList parts;
    appendDuration(parts, *this);
    parts.append(sourceLabel());
    appendRuns(parts, *this);
    return joined(parts);
}

QString LibraryDrill::durationAndPlayersText() const {
    QStringList parts;
    appendDuration(parts, *this);
    parts.append(playersText());
    return joined(parts);
}

} // namespace PlannerContracts

// Gives the largest court that fits the space: square for a half court, whatever `landscape` says,
// otherwise 2:1 or 1:2. In 300 by 100, landscape gives min(300, 200), so 200 by 100; upright gives
// min(300, 50), so 50 by 100.
QSizeF fittedCourtSize(bool half, bool landscape, double width, double height) {
    // NaN needs its own test, since every `<` comparison with it is false and it would pass as a
    // size.
    if (std::isnan(width) || std::isnan(height) || width < 0 || height < 0)
        return QSizeF(0, 0);
    if (half) {
        const double side = std::min(width, height);
        return QSizeF(side, side);
    }
    if (landscape) {
        const double w = std::min(width, 2 * height);
        return QSizeF(w, w / 2);
    }
    const double w = std::min(width, height / 2);
    return QSizeF(w, 2 * w);
}
