/*
 * Lists the benchmarks of a card as pressable rows below a header. The section walks through the
 * view's benchmarks in their given order, looks up the matching card row for each by id, and hands
 * both to a row widget that formats them once. Nothing updates in place: other data needs a new
 * section. A press leaves as benchmarkRequested with the benchmark's id, so opening the detail is
 * up to the receiver.
 */
#include "playercards/ui/MyCardBenchmarksSection.h"

#include "design/BCAccessible.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/ui/BenchmarkBoardViews.h"

#include <QBoxLayout>

using namespace PlayerCards;

// Lays out icon, name, status line, optional value and chevron, and joins the texts into one
// accessible name. The button draws nothing of its own, so these children are all that is seen.
MyCardBenchmarkRow::MyCardBenchmarkRow(const Benchmark& benchmark, const std::optional<Card::Row>& row, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("my-card-benchmark-") + benchmark.id);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new BenchmarkIconTile(PlayerCards::symbol(benchmark.catalogKey, benchmark.section)), 0,
                      Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new BCTextLabel(benchmark.name, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    m_status = new BCTextLabel(MyCardText::statusLine(benchmark, row), [] { return BC::Typography::footnote(); },
                               BC::Colors::muted);
    m_status->setWordWrap(true);
    texts->addWidget(m_status);
    layout->addLayout(texts, 1);
    QStringList spoken{benchmark.name, m_status->text()};
    // A benchmark without a row on the card has no current value. It is still listed with its
    // status line, but m_value stays null and the spoken name has just two parts.
    if (row) {
        m_value = new BCTextLabel(formatValue(row->current, benchmark.unit), [] { return BC::Typography::headline(); },
                                  BC::Colors::ink);
        layout->addWidget(m_value, 0, Qt::AlignVCenter);
        spoken << m_value->text();
    }
    auto* chevron = new BCSymbolLabel(QStringLiteral("chevron.right"),
                                      [] {
                                          QFont font = BC::Typography::footnote();
                                          font.setWeight(QFont::DemiBold);
                                          return font;
                                      },
                                      BC::Colors::muted);
    BCAccessible::setHidden(chevron);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    BCAccessible::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// The row is as large as its labels need; the base hint is only a fallback for a missing layout.
QSize MyCardBenchmarkRow::sizeHint() const {
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

MyCardBenchmarksSection::MyCardBenchmarksSection(const CardView& view, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new BCSectionHeader(QStringLiteral("Benchmarks"),
                                          new BCTextLabel(QStringLiteral("History, Targets and boards"),
                                                          [] { return BC::Typography::footnote(); }, BC::Colors::muted)));
    auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    for (const Benchmark& benchmark : view.benchmarks) {
        auto* row = new MyCardBenchmarkRow(benchmark, MyCardText::row(view.card, benchmark.id));
        // The id is copied for the handler, since the benchmark belongs to the view passed in,
        // which may be gone when the row is pressed.
        const QString id = benchmark.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { emit benchmarkRequested(id); });
        m_rows.append(row);
        list->addRow(row);
    }
    layout->addWidget(list);
}
