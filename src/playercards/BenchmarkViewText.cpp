/*
 * Turns benchmarks, boards, histories and cards into the strings, symbol names, tones and numbers
 * that screens show. Numbers get their text from formatValue and formatChange, and appendingUnit
 * adds the unit where a change text lacks it. Whether a change counts as better or worse is left
 * to Benchmark::isBetter, so the sign of a difference never decides it. The functions keep no
 * state between calls, except for a per-thread store of day texts behind chartLabels.
 */
#include "playercards/BenchmarkViewText.h"
#include "base/DateFieldFormat.h"

#include "playercards/BenchmarkValueText.h"
#include "records/Positions.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace PlayerCards {

// A missing key and a key outside the table both end at the section's symbol, so a custom
// benchmark always gets one. The table is built once, on the first call.
QString symbol(const std::optional<QString>& catalogKey, Section section) {
    static const QHash<QString, QString> known{
        {QStringLiteral("jump-reach"), QStringLiteral("arrow.up.to.line")},
        {QStringLiteral("approach-jump"), QStringLiteral("figure.jumprope")},
        {QStringLiteral("line-run"), QStringLiteral("figure.run")},
        {QStringLiteral("sidesteps"), QStringLiteral("arrow.left.and.right")},
        {QStringLiteral("plank"), QStringLiteral("figure.core.training")},
        {QStringLiteral("push-ups"), QStringLiteral("figure.strengthtraining.functional")},
        {QStringLiteral("sit-ups"), QStringLiteral("figure.cooldown")},
        {QStringLiteral("serves-on-target"), QStringLiteral("scope")},
        {QStringLiteral("sets-into-basket"), QStringLiteral("basket")},
        {QStringLiteral("passes-into-basket"), QStringLiteral("hands.clap")},
    };
    if (catalogKey) {
        const auto found = known.constFind(*catalogKey);
        if (found != known.constEnd())
            return *found;
    }
    switch (section) {
    case Section::athletics:
        return QStringLiteral("figure.run");
    case Section::technique:
        return QStringLiteral("volleyball");
    case Section::game:
        return QStringLiteral("chart.xyaxis.line");
    }
    // Reached only by a Section value outside the three cases. The switch has no default label, so
    // a compiler can still warn when a new section is left out.
    return QStringLiteral("figure.run");
}

QString directionText(const Benchmark& benchmark) {
    return betterText(benchmark.direction);
}

// The check of the ending is needed because formatChange writes the unit itself for some values:
// "+12 s" stays as it is, while "+3.5" becomes "+3.5 s". Without it the first would read "+12 s
// s".
QString appendingUnit(const QString& text, const QString& unit) {
    if (unit.isEmpty() || unit.startsWith(QLatin1String("of ")) || text == QStringLiteral("±0") ||
        text.endsWith(QLatin1Char(' ') + unit))
        return text;
    return text + QLatin1Char(' ') + unit;
}

QString distanceText(const Benchmark& benchmark, double amount) {
    QString text = formatChange(amount, benchmark.unit);
    // Only plus signs are dropped, so a negative amount keeps its sign.
    while (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return appendingUnit(text, benchmark.unit);
}

// summaryKeptDay builds the same text by another route, so a change of format here has to be made
// there too, or chart days and the other labels differ.
QString dayLabel(const QDateTime& at, const QLocale& locale) {
    return dayMonthText(at, locale);
}

namespace BoardText {

// The viewer's entry is added beyond the limit, not in place of another: with a limit of 3 and the
// viewer in eighth place, four entries come back, the viewer last. Without a limit, or with one
// that covers the whole list, the entries return unchanged.
QList<Board::Entry> visibleEntries(const QList<Board::Entry>& entries, std::optional<qsizetype> limit) {
    if (!limit || *limit >= entries.size())
        return entries;
    // A negative limit counts as 0, because mid reads a negative length as "everything up to the
    // end".
    QList<Board::Entry> shown = entries.mid(0, std::max<qsizetype>(*limit, 0));
    const bool hasYou = std::any_of(shown.begin(), shown.end(), [](const Board::Entry& e) { return e.isYou; });
    if (!hasYou) {
        const auto you = std::find_if(entries.begin(), entries.end(), [](const Board::Entry& e) { return e.isYou; });
        if (you != entries.end())
            shown.append(*you);
    }
    return shown;
}

QString rankAccessibility(const std::optional<qint64>& rank) {
    return rank ? QStringLiteral("Rank ") + QString::number(*rank) : QStringLiteral("Not ranked");
}

// A team takes precedence over the member's number and position. With neither of those the result
// is none rather than an empty string, so the caller can leave the line out.
std::optional<QString> detailLine(const Board::Entry& entry) {
    if (entry.team)
        return entry.team->name;
    QStringList parts;
    if (entry.member.jerseyNumber)
        parts.append(QLatin1Char('#') + QString::number(*entry.member.jerseyNumber));
    if (entry.member.position)
        parts.append(positionAbbreviation(*entry.member.position));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// The text carries the raw difference and the tone the judgement, and the two can point opposite
// ways: where lower is better, going from 12.5 to 12.3 gives a negative text with Tone::better.
// When neither value beats the other, the tone is same.
std::optional<Change> change(const Board::Entry& entry, const Benchmark& benchmark) {
    if (!entry.value || !entry.previous)
        return std::nullopt;
    const double d = *entry.value - *entry.previous;
    if (benchmark.isBetter(*entry.value, *entry.previous))
        return Change{formatChange(d, benchmark.unit), Tone::better};
    if (benchmark.isBetter(*entry.previous, *entry.value))
        return Change{formatChange(d, benchmark.unit), Tone::worse};
    return Change{QStringLiteral("No change"), Tone::same};
}

QString boardSubtitle(const Benchmark& benchmark, const std::optional<Board>& board, const QLocale& locale) {
    QStringList parts{directionText(benchmark),
                      QStringLiteral("Team Target ") + formatValue(benchmark.teamTarget, benchmark.unit)};
    if (board && board->lastTestDay)
        parts.append(QStringLiteral("Test Day ") + dayLabel(board->lastTestDay->startedAt, locale));
    return parts.join(QStringLiteral(" · "));
}

} // namespace BoardText

namespace SummaryText {

// Splits only when the formatted text really ends with a blank and the unit: "45 cm" loses its
// last three characters and gives "45" and "cm". "1:15" for seconds and "7 / 10" for "of 10" have
// no such ending and stay whole, with no separate unit.
std::pair<QString, std::optional<QString>> splitValue(double value, const QString& unit) {
    const QString formatted = formatValue(value, unit);
    if (!unit.isEmpty() && formatted.endsWith(QLatin1Char(' ') + unit))
        return {formatted.left(formatted.size() - unit.size() - 1), unit};
    return {formatted, std::nullopt};
}

// Relies on history.results running from oldest to newest, with the latest result last. The arrow
// shows better or worse, not the sign: a time that drops and thereby improves gets the arrow up
// beside a negative change.
ChangeLabel changeLabel(const BenchmarkHistory& history, const QLocale& locale) {
    if (!history.latest || history.results.size() < 2)
        return {QStringLiteral("Your first result"), std::nullopt, BoardText::Tone::same};
    // The size check above keeps this index valid; with five results it picks index 3.
    const auto& previous = history.results[history.results.size() - 2];
    const double latest = history.latest->value;
    const QString day = dayLabel(previous.at, locale);
    const Benchmark& b = history.benchmark;
    const QString text = appendingUnit(formatChange(latest - previous.value, b.unit), b.unit) +
                         QStringLiteral(" since ") + day;
    if (b.isBetter(latest, previous.value))
        return {text, QStringLiteral("arrow.up.right"), BoardText::Tone::better};
    if (b.isBetter(previous.value, latest))
        return {text, QStringLiteral("arrow.down.right"), BoardText::Tone::worse};
    return {QStringLiteral("No change since ") + day, QStringLiteral("equal"), BoardText::Tone::same};
}

// No remaining distance is read as the Target being reached.
QString targetStatus(const BenchmarkHistory& history) {
    const auto gap = history.remainingToTarget();
    if (!gap)
        return QStringLiteral("Target reached");
    return distanceText(history.benchmark, *gap) + QStringLiteral(" to Target");
}

// The same formula serves both directions, since numerator and denominator change sign together:
// with floor 6, target 4 and value 5 it is -1 / -2 = 0.5. Values short of the floor give 0 and
// values past the target give 1.
double targetProgress(const Benchmark& benchmark, double target, double value) {
    // Equal bounds would make the division below divide by zero.
    if (benchmark.floor == target)
        return value == target ? 1.0 : 0.0;
    const double p = (value - benchmark.floor) / (target - benchmark.floor);
    // Written as a negation so that NaN, which fails every comparison, also ends at 0.
    if (!(p > 0))
        return 0.0;
    return std::min(p, 1.0);
}

QString targetBarAccessibility(const Benchmark& benchmark, double target, double value) {
    const double percent = std::round(targetProgress(benchmark, target, value) * 100);
    return QString::number(qint64(percent)) + QStringLiteral(" percent. Floor ") +
           formatValue(benchmark.floor, benchmark.unit) + QStringLiteral(", Target ") +
           formatValue(target, benchmark.unit) + QLatin1Char('.');
}

// Starting from the Target keeps it in view and gives a usable range without results: a target of
// 50 alone yields 49.5 to 50.5. With results 45 and 47 the span is 5, the padding 0.75 and the
// range 44.25 to 50.75.
std::pair<double, double> chartDomain(const BenchmarkHistory& history) {
    double lo = history.target;
    double hi = history.target;
    for (const auto& result : history.results) {
        lo = std::min(lo, result.value);
        hi = std::max(hi, result.value);
    }
    const double pad = std::max((hi - lo) * 0.15, 0.5);
    return {lo - pad, hi + pad};
}

QString chartAccessibility(const BenchmarkHistory& history, const QLocale& locale) {
    return chartAccessibility(history, chartLabels(history, locale));
}

namespace {

// The day texts of results already labelled, per zone and locale: a team's results fall on
// the same few test days in every Benchmark, and formatting a day was most of making a
// chart's labels. Made as dayLabel makes them (day and short month in the system's zone).
QString summaryKeptDay(const QDateTime& at, const QTimeZone& zone, const QLocale& locale) {
    // Being per thread, the store needs no lock. Zone and locale are part of the key, so after
    // either changes the texts are made anew instead of being reused.
    thread_local QHash<QString, QHash<qint64, QString>> kept;
    thread_local qsizetype keptCount = 0;
    const QString context =
        QString::fromLatin1(zone.isValid() ? zone.id() : QByteArray()) + QLatin1Char('|') + locale.name();
    QHash<qint64, QString>& days = kept[context];
    const qint64 instant = at.toMSecsSinceEpoch();
    if (const auto found = days.constFind(instant); found != days.constEnd())
        return *found;
    // The count runs over all zones and locales together, and only newly made texts raise it.
    if (keptCount >= 8192) {
        kept.clear(); // a great many days: start over rather than grow
        keptCount = 0;
    }
    ++keptCount;
    // Looks the context up again because clear() above may have destroyed the hash that `days`
    // refers to; inserting through `days` would then use a dangling reference.
    return kept[context].insert(instant, formatDateFields(at, "dMMM", zone, locale)).value();
}

} // namespace

QList<ChartLabel> chartLabels(const BenchmarkHistory& history, const QLocale& locale) {
    QList<ChartLabel> labels;
    labels.reserve(history.results.size());
    // Fetched once, so all labels of a chart use the same zone even if the system's changes
    // meanwhile.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const auto& result : history.results)
        labels.append(
            {formatValue(result.value, history.benchmark.unit), summaryKeptDay(result.at, zone, locale)});
    return labels;
}

QString chartAccessibility(const BenchmarkHistory& history, const QList<ChartLabel>& labels) {
    QStringList points;
    points.reserve(labels.size());
    for (const ChartLabel& label : labels)
        points.append(label.day + QStringLiteral(": ") + label.value);
    return points.join(QStringLiteral(", ")) + QStringLiteral(". Target ") +
           formatValue(history.target, history.benchmark.unit) + QLatin1Char('.');
}

} // namespace SummaryText

namespace MyCardText {

// Returns a copy, so the row stays usable after the card is gone. None means the card holds no
// result for the benchmark, which statusLine words as "No result yet".
std::optional<Card::Row> row(const Card& card, const QString& benchmarkID) {
    for (const auto& section : card.sections)
        for (const auto& r : section.rows)
            if (r.benchmarkId == benchmarkID)
                return r;
    return std::nullopt;
}

// The order of the checks matters: row and previous value must exist before the subtraction, and a
// personal best is named before the plain comparison with the previous result.
QString statusLine(const Benchmark& benchmark, const std::optional<Card::Row>& row) {
    if (!row)
        return QStringLiteral("No result yet · ") + title(benchmark.source);
    if (!row->previous)
        return QStringLiteral("First result");
    const double c = row->current - *row->previous;
    const QString change = appendingUnit(formatChange(c, benchmark.unit), benchmark.unit);
    if (row->isPersonalBest)
        return QStringLiteral("Personal Best · ") + change;
    if (!benchmark.isBetter(row->current, *row->previous) && !benchmark.isBetter(*row->previous, row->current))
        return QStringLiteral("No change since your previous result");
    return change + QStringLiteral(" since your previous result");
}

} // namespace MyCardText

} // namespace PlayerCards
