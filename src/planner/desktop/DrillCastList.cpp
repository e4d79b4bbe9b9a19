/*
 * Lays out a drill's cast as a column of rows and, separately, a warning box with one wrapped
 * sentence. DrillPlacement::rows() turns the cast entries into rows in the constructor, which then
 * builds the widgets in a single pass; nothing here updates them later, so a changed cast needs a
 * new list. The static text functions supply both the visible labels and the spoken name of each
 * row, which keeps the two alike.
 */
#include "planner/desktop/DrillCastList.h"

#include "design/BCAccessible.h"
#include "design/BCDivider.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "records/Positions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a name containing
// something like "<b>" would be taken as markup.
BCTextLabel* castListLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                           QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DrillCastList::DrillCastList(QList<DrillPlacement::CastEntry> cast, QWidget* parent)
    : QWidget(parent), m_rows(DrillPlacement::rows(cast)) {
    setObjectName(QStringLiteral("drillCastList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The roles' column: 52 px, or the widest role where larger text needs more.
    int roleWidth = 52;
    // The width is settled over all rows before the first is built, so the names line up in one
    // column: roles 40, 61 and 48 px wide give 61, while 30 and 45 leave 52. The font measured
    // here must stay the one given to the role label below, or a wide role could be cut off.
    for (const DrillPlacement::CastRow& row : m_rows)
        roleWidth = std::max(roleWidth, QFontMetrics(BC::font(BC::TextStyle::callout, QFont::DemiBold))
                                            .horizontalAdvance(roleText(row.role)));
    bool first = true;
    for (const DrillPlacement::CastRow& row : m_rows) {
        // Dividers go between rows, not round them: three rows get two, and an empty cast leaves
        // the stack empty.
        if (!first)
            stack->addWidget(new BCDivider(this));
        first = false;
        auto* item = new QWidget(this);
        item->setObjectName(QStringLiteral("drillCastRow-") + row.id());
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(12);
        auto* role = castListLabel(roleText(row.role), BC::TextStyle::callout, QFont::DemiBold,
                                   BC::Desktop::Colors::textSecondary, item);
        role->setObjectName(QStringLiteral("drillCastRole"));
        role->setFixedWidth(roleWidth);
        // Top alignment keeps the role, the names and the note on a common upper edge when their
        // heights differ.
        line->addWidget(role, 0, Qt::AlignTop);
        const QString names = namesText(row);
        auto* players = castListLabel(names, BC::TextStyle::callout, QFont::Normal,
                                      row.fillIn ? BC::Colors::warning : BC::Desktop::Colors::text, item);
        players->setObjectName(QStringLiteral("drillCastNames"));
        line->addWidget(players, 1, Qt::AlignTop);
        // Collects the parts in reading order for the row's accessible name, such as "OH, 2 open
        // spots"; a player filling in adds the note as a third part.
        QStringList spoken{role->text(), names};
        if (row.fillIn) {
            auto* note = castListLabel(fillInNote(*row.fillIn), BC::TextStyle::caption, QFont::Medium,
                                       BC::Colors::warning, item);
            note->setObjectName(QStringLiteral("drillCastFillIn"));
            line->addWidget(note, 0, Qt::AlignTop);
            spoken << note->text();
        }
        item->setAccessibleName(spoken.join(QStringLiteral(", ")));
        stack->addWidget(item);
    }
}

// An empty abbreviation marks a role the positions table does not know, and such a role is shown
// unabbreviated rather than as a blank.
QString DrillCastList::roleText(const QString& role) {
    const QString abbreviation = positionAbbreviation(role);
    return abbreviation.isEmpty() ? role : abbreviation;
}

// Open spots follow the names as one more part: two names and open = 2 give both names and then "2
// open spots", all parted by commas. A count of zero or below adds nothing, so a row without names
// then falls back to "Open".
QString DrillCastList::namesText(const DrillPlacement::CastRow& row) {
    QStringList parts = row.names;
    if (row.open == 1)
        parts << tr("1 open spot");
    else if (row.open >= 2)
        parts << QString::number(row.open) + QStringLiteral(" open spots");
    const QString text = parts.join(QStringLiteral(", "));
    return text.trimmed().isEmpty() ? tr("Open") : text;
}

QString DrillCastList::fillInNote(const DrillPlacement::CastEntry& entry) {
    QStringList parts;
    // The usual position passes through roleText(), so it is abbreviated exactly as in the role
    // column.
    if (entry.usual)
        parts << QStringLiteral("usually ") + roleText(*entry.usual);
    parts << QStringLiteral("fills in");
    return parts.join(QStringLiteral(" \u00B7 "));
}

DrillFitCallout::DrillFitCallout(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drillFitCallout"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* symbol = new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                     [] { return BC::font(BC::TextStyle::callout, QFont::Normal); },
                                     BC::Colors::warning, this);
    row->addWidget(symbol, 0, Qt::AlignTop);
    m_text = castListLabel(text, BC::TextStyle::callout, QFont::Normal, BC::Desktop::Colors::text, this);
    // The sentence may take several lines; its stretch of 1 gives it the width left beside the
    // symbol.
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString DrillFitCallout::text() const { return m_text->text(); }

// Fills the widget's whole rectangle; the symbol and text are child widgets and appear on top of
// it. The surface colour is resolved at each paint instead of being kept.
void DrillFitCallout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BC::roundedRect(QRectF(rect()), 12), BC::Colors::warningSurface.resolve());
}
