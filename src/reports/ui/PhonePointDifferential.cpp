/*
 * Builds the point differential view from top to bottom: three summary tiles, the
 * sideways-scrolling grid of sources, then the players' heading, legend and table. The players'
 * table starts as data: players() fills a generic table with the report's lines, a recomputed team
 * row and playerColumns(), and PhoneReportTableView::make() turns it into widgets. The cells
 * behind a player's points and errors come from creditCell(), and the open action given to the
 * constructor goes to both grids.
 */
#include "reports/ui/PhonePointDifferential.h"
#include "base/Counted.h"

#include "design/BCRows.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "reports/desktop/DesktopReportTables.h"

#include <QVBoxLayout>

using namespace Report;
using PhoneReportTable::Column;
using PhoneReportTable::Person;

namespace PhonePointDifferential {

const char* const legend = "Kills, aces and stuff blocks against errors and blocked attacks.";

// The credit is both the visible word and the query value, so changing the text passed in also
// changes what the cell asks for. For a person named "Ana" with the key "a1", the credit "errors"
// gives the title "Ana · errors" and the query items credit=errors and player=a1.
std::optional<Cell> creditCell(const std::optional<Person>& person, const QString& credit) {
    if (!person)
        return std::nullopt;
    return Cell{person->name + QStringLiteral(" \u00b7 ") + credit,
                {QueryItem{QStringLiteral("credit"), credit}, QueryItem{QStringLiteral("player"), person->key}},
                std::nullopt};
}

const QList<Column<PlayerPoints>>& playerColumns() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The difference column has an empty cell maker, so its number gets no cell to open.
    static const QList<Column<PlayerPoints>> all{
        {QStringLiteral("Pts"), 46, true, [](const PlayerPoints& p) { return QString::number(p.points); },
         [](const PlayerPoints&, const std::optional<Person>& person) {
             return creditCell(person, QStringLiteral("points"));
         }},
        {QStringLiteral("Err"), 46, false, [](const PlayerPoints& p) { return QString::number(p.errors); },
         [](const PlayerPoints&, const std::optional<Person>& person) {
             return creditCell(person, QStringLiteral("errors"));
         }},
        {QStringLiteral("+/\u2212"), 52, false, [](const PlayerPoints& p) { return signedText(p.differential); }, {}},
    };
    return all;
}

PhoneReportTable::Table<PlayerPoints> players(const PointDifferential& report, std::optional<QString> viewerID) {
    PhoneReportTable::Table<PlayerPoints> out;
    out.identifier = QStringLiteral("pointPlayers");
    out.lines = report.players;
    // The team row is worked out from action points and error points, while the tiles show the
    // total's points and pointsLost, so the two need not agree. With 40 action points and 25 error
    // points the row holds 40, 25 and a difference of 15.
    const qint64 action = report.total.actionPoints();
    const qint64 errors = report.total.errorPoints();
    qint64 difference = 0;
    // The low end is the right one only while errors is not negative; subtracting a negative
    // number would overflow at the high end.
    if (qSubOverflow(action, errors, &difference))
        difference = std::numeric_limits<qint64>::min(); // errors saturate only upwards
    out.total = PlayerPoints{action, errors, difference};
    out.viewerID = std::move(viewerID);
    out.columns = playerColumns();
    out.spoken = [](const PlayerPoints& p) {
        return counted(p.points, QStringLiteral("point"), QStringLiteral("points")) + QStringLiteral(", ") +
               counted(p.errors, QStringLiteral("error"), QStringLiteral("errors")) + QStringLiteral(", ") +
               signedText(p.differential);
    };
    out.nameTitle = QStringLiteral("Player");
    return out;
}

QString differenceContext(qint64 difference) {
    if (difference > 0)
        return QStringLiteral("more won than lost");
    if (difference < 0)
        return QStringLiteral("more lost than won");
    return QStringLiteral("level");
}

} // namespace PhonePointDifferential

PhonePointDifferentialView::PhonePointDifferentialView(const PointDifferential& report,
                                                       std::optional<QString> viewerID,
                                                       ReportGridView::OpenCell openCell, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pointDifferential"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    const Points& total = report.total;
    auto* summary = new BCStatGrid(
        {new BCStatTile(QStringLiteral("Won"), QString::number(total.points), std::nullopt, QStringLiteral("points")),
         new BCStatTile(QStringLiteral("Lost"), QString::number(total.pointsLost), std::nullopt,
                        QStringLiteral("points")),
         new BCStatTile(QStringLiteral("Difference"), signedText(total.differential), std::nullopt,
                        PhonePointDifferential::differenceContext(total.differential))},
        this);
    summary->setObjectName(QStringLiteral("pointSummary"));
    column->addWidget(summary);

    // The sources by column; only the total column opens.
    // They scroll sideways in a band as tall as they are, and its scroll bar while it shows.
    auto* band = new BCSidewaysStrip(this);
    band->setObjectName(QStringLiteral("pointSourcesBand"));
    // The open action is copied here because the players' table below needs it too and takes it by
    // move.
    m_sources = new ReportGridView(DesktopPointDifferential::sources(report), openCell);
    band->setContent(m_sources); // the surface shows through
    // On a narrow screen the band can be smaller than the grid and scroll. The limit stops the
    // expanding policy from stretching it far beyond the grid's preferred width.
    band->setMaximumWidth(m_sources->sizeHint().width() + 2);
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(band);

    auto* players = new QWidget(this);
    auto* block = new QVBoxLayout(players);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(12);
    block->addWidget(new BCSectionHeader(QStringLiteral("Players"), nullptr, players));
    auto* legend = new BCTextLabel(QString::fromUtf8(PhonePointDifferential::legend),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted, players);
    legend->setTextFormat(Qt::PlainText);
    legend->setWordWrap(true);
    block->addWidget(legend);
    m_players = PhoneReportTableView::make(PhonePointDifferential::players(report, std::move(viewerID)),
                                           std::move(openCell), players);
    block->addWidget(m_players);
    column->addWidget(players);
}
