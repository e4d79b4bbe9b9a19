#pragma once
// The texts and numbers the benchmark screens derive from boards, histories and cards:
// pure functions, so the screens only place them.
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkBoard.h"
#include "playercards/PlayerCard.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace PlayerCards {

// The symbol of a Benchmark: a known catalogue key's own, else its section's.
QString symbol(const std::optional<QString>& catalogKey, Section section);
// "Higher is better" / "Lower is better".
QString directionText(const Benchmark& benchmark);
// `text`, a blank and `unit`, unless the unit is empty or starts "of ", the text is "±0"
// or already ends with the unit.
QString appendingUnit(const QString& text, const QString& unit);
// A distance to a Target: the change text without its "+", with the unit.
QString distanceText(const Benchmark& benchmark, double amount);
// A result's day: the day number and the short month name in the user's order ("12 Mar").
QString dayLabel(const QDateTime& at, const QLocale& locale = QLocale());

namespace BoardText {
// The entries a list shows: the first `limit`, plus the viewer's own when it is not among them.
QList<Board::Entry> visibleEntries(const QList<Board::Entry>& entries, std::optional<qsizetype> limit);
// "Rank 3", "Not ranked".
QString rankAccessibility(const std::optional<qint64>& rank);
// "#7 · OH", the team's name on club boards, none without either.
std::optional<QString> detailLine(const Board::Entry& entry);
enum class Tone { better, worse, same };
struct Change {
    QString text;
    Tone tone = Tone::same;
    bool operator==(const Change&) const = default;
};
// The change since the previous result, when the entry has both.
std::optional<Change> change(const Board::Entry& entry, const Benchmark& benchmark);
// "Lower is better · Team Target 4.5 s · Test Day 12 Mar".
QString boardSubtitle(const Benchmark& benchmark, const std::optional<Board>& board, const QLocale& locale = QLocale());
} // namespace BoardText

namespace SummaryText {
// The value split into its number and unit ("45" and "cm"); minutes and "x / y" stay whole.
std::pair<QString, std::optional<QString>> splitValue(double value, const QString& unit);
struct ChangeLabel {
    QString text;
    std::optional<QString> symbol;
    BoardText::Tone tone = BoardText::Tone::same;
    bool operator==(const ChangeLabel&) const = default;
};
// Against the result before the newest one: "+3 reps since 12 Mar", "No change since …",
// "Your first result".
ChangeLabel changeLabel(const BenchmarkHistory& history, const QLocale& locale = QLocale());
// "Target reached" or "5 cm to Target".
QString targetStatus(const BenchmarkHistory& history);
// How far the value is from the Floor towards the Target, 0…1.
double targetProgress(const Benchmark& benchmark, double target, double value);
// "60 percent. Floor 30 cm, Target 50 cm."
QString targetBarAccessibility(const Benchmark& benchmark, double target, double value);
// The chart's vertical scale: every result and the Target, padded by 15 % (at least 0.5).
std::pair<double, double> chartDomain(const BenchmarkHistory& history);
// "12 Mar: 45 cm, 19 Mar: 47 cm. Target 50 cm."
QString chartAccessibility(const BenchmarkHistory& history, const QLocale& locale = QLocale());
// Each result's value and day as the chart labels them, in the results' order.
struct ChartLabel {
    QString value;
    QString day;
};
QList<ChartLabel> chartLabels(const BenchmarkHistory& history, const QLocale& locale = QLocale());
// The same description from labels already made.
QString chartAccessibility(const BenchmarkHistory& history, const QList<ChartLabel>& labels);
} // namespace SummaryText

namespace MyCardText {
// The line under a Benchmark of My card: "First result", "Personal Best · +0.2 s", …
QString statusLine(const Benchmark& benchmark, const std::optional<Card::Row>& row);
// The first row of the Benchmark on the card.
std::optional<Card::Row> row(const Card& card, const QString& benchmarkID);
} // namespace MyCardText

} // namespace PlayerCards
