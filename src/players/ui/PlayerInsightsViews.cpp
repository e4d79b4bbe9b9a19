/*
 * Builds the read-only views of a player's figures, scoring sessions and position comparison. The
 * constructors turn the data into labels once, so new data needs new widgets; only the layout
 * direction changes later, when a BCRender callback reacts to the accessibility text size. The
 * history and comparison views create their rows without a parent and pass them to
 * insightsSection(), which puts them on a card and takes them over. Visible texts and accessible
 * names are built separately, since the spoken form says more than the short one on screen.
 */
#include "players/ui/PlayerInsightsViews.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "design/BCAccessible.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "records/Positions.h"

#include <QBoxLayout>
#include <QLocale>

namespace {

// QFont::Normal means "leave the font as it is" and not "force the normal weight". Other weights
// go in as an adjustment function on top of the font that the font function supplies. Plain text
// format keeps session titles from being read as markup.
BCTextLabel* insightsLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                           QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// A raised, quiet card with 16 points of padding, holding `content`'s layout.
BCSurface* insightsCard(QWidget* parent) {
    return new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
}

// At accessibility text sizes the parts are stacked, because side by side they would have too
// little width.
QBoxLayout::Direction insightsDirection(bool column) {
    return column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
}

// An inset list section: an optional header above a card of rows with dividers.
QWidget* insightsSection(const QString& header, const QList<QWidget*>& rows, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Header and rows are independent: an empty header leaves no gap above the card, and an empty
    // row list leaves the header standing without a card.
    if (!header.isEmpty()) {
        auto* title = insightsLabel(header, [] { return BC::Typography::footnote(); }, BC::Colors::muted, section);
        title->setObjectName(QStringLiteral("section-header"));
        column->addWidget(title);
    }
    if (!rows.isEmpty()) {
        auto* card = insightsCard(section);
        auto* list = new QVBoxLayout(card);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Dividers go between rows only, so three rows get two. They are inset by 16, the same
            // as the row padding, to line up with the text.
            if (i > 0) {
                auto* divider = new BCDivider(card);
                auto* inset = new QHBoxLayout;
                inset->setContentsMargins(16, 0, 16, 0);
                inset->addWidget(divider);
                list->addLayout(inset);
            }
            // Rows may arrive without a parent; from here on the card owns them and deletes them
            // with itself.
            rows[i]->setParent(card);
            // The padding is set on the widget and not on a layout inside it, so it also works for
            // a row that is a bare label, such as the empty text of the comparison view.
            rows[i]->setContentsMargins(16, 12, 16, 12);
            list->addWidget(rows[i]);
        }
        column->addWidget(card);
    }
    return section;
}

} // namespace

// --- Player stats ------------------------------------------------------------------

const QList<QString>& PlayerStatsView::labels() {
    // The order is fixed: figures() and the keys in the constructor are matched with these texts
    // by index, so a change in one needs the same change in the others.
    static const QList<QString> texts{QStringLiteral("Total points"), QStringLiteral("Sessions this month"),
                                      QStringLiteral("Session streak")};
    return texts;
}

// Returns the numbers in the order of labels(), written the locale's way: 1234 becomes "1,234" in
// US English.
QList<QString> PlayerStatsView::figures(const PlayerInsights::Player& player, const QLocale& locale) {
    return {locale.toString(player.totalPoints), locale.toString(player.monthlyAttendance),
            locale.toString(player.currentStreak)};
}

// The callback uses m_tiles, which is created in the body, so it must not run before that point.
PlayerStatsView::PlayerStatsView(PlayerInsights::Player player, QWidget* parent)
    : QWidget(parent), m_render(this, [] { return BCEnvironment::instance().isAccessibilitySize(); },
                                [this](const bool& column) {
                                    m_tiles->setDirection(insightsDirection(column));
                                    // Stacked tiles need a gap of 12. Side by side they need none,
                                    // since equal stretch already spreads them over the width.
                                    m_tiles->setSpacing(column ? 12 : 0);
                                }) {
    setObjectName(QStringLiteral("player-stats"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = insightsCard(this);
    outer->addWidget(card);
    m_tiles = new QBoxLayout(QBoxLayout::LeftToRight, card);
    m_tiles->setContentsMargins(16, 16, 16, 16);
    m_tiles->setSpacing(0);
    const QList<QString> numbers = figures(player);
    // Object name suffixes, by the same index as labels() and figures(); the middle tile is
    // "player-stat-sessions".
    static const QStringList keys{QStringLiteral("points"), QStringLiteral("sessions"), QStringLiteral("streak")};
    for (int i = 0; i < 3; ++i) {
        auto* tile = new QWidget(card);
        tile->setObjectName(QStringLiteral("player-stat-") + keys.at(i));
        auto* texts = new QVBoxLayout(tile);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(4);
        auto* number = insightsLabel(numbers.at(i), [] { return BC::Typography::title2(); }, BC::Colors::accent, tile,
                                     QFont::Bold);
        // All three tiles use this same name for their number, so a lookup has to start from the
        // tile, whose own name is unique.
        number->setObjectName(QStringLiteral("player-stat-value"));
        texts->addWidget(number);
        texts->addWidget(insightsLabel(labels().at(i), [] { return BC::Typography::footnote(); }, BC::Colors::muted, tile));
        // Number and caption are joined into one name, for example "1,234 Total points", so that
        // they are heard together and not as two loose texts.
        tile->setAccessibleName(numbers.at(i) + u' ' + labels().at(i));
        BCAccessible::setCombined(tile);
        // The stretch of 1 on every tile gives the three equal shares of the width, whatever the
        // length of their numbers.
        m_tiles->addWidget(tile, 1, Qt::AlignTop | Qt::AlignLeft);
    }
}

// --- Scoring sessions --------------------------------------------------------------

QString ScoringSessionRow::dateText(const QDateTime& date, const QLocale& locale) {
    return abbreviatedDateText(date, locale);
}

QString ScoringSessionRow::pointsText(qint64 points) {
    return u'+' + counted(points, QStringLiteral("Team Point"), QStringLiteral("Team Points"));
}

// Uses the complete date where the row shows the abbreviated one, and leaves out the plus sign and
// the word "Team". The parts are joined by commas: title, date, points.
QString ScoringSessionRow::spokenLabel(const PlayerInsights::ScoringSession& session, const QLocale& locale) {
    return session.title + QStringLiteral(", ") + completeDateText(session.date, locale) +
           QStringLiteral(", ") + counted(session.points, QStringLiteral("point"), QStringLiteral("points"));
}

// The same pattern as in PlayerStatsView: m_parts is created in the body and the callback only
// switches direction and spacing, 4 when stacked and 12 in a line.
ScoringSessionRow::ScoringSessionRow(PlayerInsights::ScoringSession session, QWidget* parent)
    : QWidget(parent), m_render(this, [] { return BCEnvironment::instance().isAccessibilitySize(); },
                                [this](const bool& column) {
                                    m_parts->setDirection(insightsDirection(column));
                                    m_parts->setSpacing(column ? 4 : 12);
                                }) {
    // The session id keeps the names of several rows in one list apart.
    setObjectName(QStringLiteral("scoring-session-") + session.id);
    m_parts = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_parts->setContentsMargins(0, 0, 0, 0);
    auto* date = insightsLabel(dateText(session.date), [] { return BC::Typography::subheadline(); }, BC::Colors::muted,
                               this);
    date->setObjectName(QStringLiteral("scoring-session-date"));
    date->setWordWrap(false);
    auto* title = insightsLabel(session.title, [] { return BC::Typography::body(); }, BC::Colors::ink, this);
    title->setObjectName(QStringLiteral("scoring-session-title"));
    // The title is the only part that wraps. Together with its stretch of 1 below, it takes the
    // width left over by date and points.
    title->setWordWrap(true);
    auto* points = insightsLabel(pointsText(session.points), [] { return BC::Typography::body(); }, BC::Colors::accent,
                                 this, QFont::DemiBold);
    points->setObjectName(QStringLiteral("scoring-session-points"));
    points->setWordWrap(false);
    // A fixed size keeps a long title from squeezing the points.
    points->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_parts->addWidget(date, 0, Qt::AlignTop);
    m_parts->addWidget(title, 1, Qt::AlignTop);
    m_parts->addWidget(points, 0, Qt::AlignTop);
    // The row as a whole carries the spoken sentence, in place of three separate labels.
    setAccessibleName(spokenLabel(session));
    BCAccessible::setCombined(this);
}

QString ScoringHistoryView::note() {
    return QStringLiteral("Scores reflect current event points, not a history of corrections.");
}

// Without any sessions the section consists of its header alone, as there are no rows to put on a
// card; the note below is shown either way.
ScoringHistoryView::ScoringHistoryView(const PlayerInsights& insights, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scoring-history"));
    setWindowTitle(QStringLiteral("Scoring sessions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(20);
    QList<QWidget*> rows;
    // Created without a parent on purpose: insightsSection() hands each row to its card.
    for (const auto& session : insights.scoringSessions)
        rows.append(new ScoringSessionRow(session));
    column->addWidget(insightsSection(QStringLiteral("Current event scores"), rows, this));
    auto* footnote = insightsLabel(note(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    footnote->setWordWrap(true);
    footnote->setObjectName(QStringLiteral("scoring-history-note"));
    column->addWidget(footnote);
    column->addStretch(1);
}

// --- Comparison --------------------------------------------------------------------

QString PlayerComparisonView::footnote(const QString& teamName) {
    return QStringLiteral("Ranked by total points among active teammates on ") + teamName +
           QStringLiteral(", not by position-specific performance. Tied players share the same rank.");
}

// Adds "ranked by total points" because a listener hears the row apart from the footnote that
// explains the ranking.
QString PlayerComparisonView::spokenComparison(const PlayerInsights::Comparison& comparison) {
    return positionName(comparison.position) + QStringLiteral(": ") + comparison.text() +
           QStringLiteral(", ranked by total points");
}

PlayerComparisonView::PlayerComparisonView(const PlayerInsights& insights, const QString& teamName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("player-comparison"));
    setWindowTitle(QStringLiteral("Player insights"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(20);

    QList<QWidget*> comparisonRows;
    // The comparison is optional. Without one the list stays empty, and the section shows just its
    // header above the footnote.
    if (const auto& comparison = insights.positionComparison) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("player-comparison-row"));
        auto* line = new QHBoxLayout(row);
        line->setSpacing(12);
        // The stretch of 1 on the position name pushes the value to the far end of the row.
        line->addWidget(insightsLabel(positionName(comparison->position), [] { return BC::Typography::body(); },
                                      BC::Colors::ink, row),
                        1);
        auto* value = insightsLabel(comparison->text(), [] { return BC::Typography::body(); }, BC::Colors::muted, row);
        value->setObjectName(QStringLiteral("player-comparison-value"));
        line->addWidget(value);
        row->setAccessibleName(spokenComparison(*comparison));
        BCAccessible::setCombined(row);
        comparisonRows.append(row);
    }
    column->addWidget(insightsSection(QStringLiteral("Team comparisons"), comparisonRows, this));
    auto* note = insightsLabel(footnote(teamName), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("player-comparison-note"));
    column->addWidget(note);

    QList<QWidget*> history;
    // The placeholder becomes an ordinary row, so an empty history still gets a card. It never
    // appears beside sessions, because the loop below then has nothing to add.
    if (insights.scoringSessions.isEmpty()) {
        auto* none = insightsLabel(QStringLiteral("No scoring sessions yet"), [] { return BC::Typography::body(); },
                                   BC::Colors::muted, nullptr);
        none->setObjectName(QStringLiteral("player-comparison-empty"));
        history.append(none);
    }
    for (const auto& session : insights.scoringSessions)
        history.append(new ScoringSessionRow(session));
    column->addWidget(insightsSection(QStringLiteral("Points history"), history, this));
    // Takes up the spare height, so the sections stay at the top at their natural size.
    column->addStretch(1);
}
