/*
 * Shows a single figure as a tile, with a label, a value, and an optional unit, change and
 * context, and arranges such tiles in a grid. A tile creates its labels once in its constructor
 * and then presents itself to assistive technology as one element with a joined text. The grid
 * leaves placing and height to its adaptive layout and only chooses the minimum column width,
 * which it sets again when the type size changes.
 */
#include "design/BCRows.h"

#include "design/BCAdaptiveGridLayout.h"
#include "design/BCBaselineRow.h"
#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>

namespace {
// The labels take their font as a pointer to a function, so each style and weight pair used here
// needs a function of its own.
QFont footnoteMedium() {
    return BC::font(BC::TextStyle::footnote, QFont::Medium);
}
QFont statFootnoteSemibold() {
    return BC::font(BC::TextStyle::footnote, QFont::DemiBold);
}
QFont calloutSemibold() {
    return BC::font(BC::TextStyle::callout, QFont::DemiBold);
}
} // namespace

// ---- BCStatTile ------------------------------------------------------------------------

BCStatTile::BCStatTile(const QString& label, const QString& value, std::optional<QString> unit,
                       std::optional<QString> context, std::optional<Delta> delta, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, BC::Radius::card, parent), m_label(label),
      m_value(value), m_unit(std::move(unit)), m_context(std::move(context)), m_delta(std::move(delta)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(2);

    auto* labelText = new BCTextLabel(m_label, &footnoteMedium, BC::Colors::muted, this);
    labelText->setObjectName(QStringLiteral("bc-stat-label"));
    column->addWidget(labelText);

    auto* valueLine = new BCBaselineRow;
    valueLine->setSpacing(2);
    auto* valueText = new BCTextLabel(m_value, &BC::Typography::title1, BC::Colors::ink, this);
    valueText->setObjectName(QStringLiteral("bc-stat-value"));
    // The value stays on one line, so a number is not broken apart from its unit.
    valueText->setWordWrap(false);
    valueLine->addWidget(valueText);
    if (m_unit) {
        auto* unitText = new BCTextLabel(*m_unit, &calloutSemibold, BC::Colors::muted, this);
        unitText->setObjectName(QStringLiteral("bc-stat-unit"));
        valueLine->addWidget(unitText);
    }
    column->addLayout(valueLine);

    // This line is made even with neither a change nor a context; it then holds only the stretch.
    m_contextLine = new QWidget(this);
    m_contextLine->setObjectName(QStringLiteral("bc-stat-context"));
    auto* contextRow = new QHBoxLayout(m_contextLine);
    contextRow->setContentsMargins(0, 0, 0, 0);
    contextRow->setSpacing(6);
    if (m_delta) {
        const bool up = m_delta->direction == Direction::up;
        // The colour follows the direction alone: any fall is shown as danger, including for
        // figures where lower is better.
        const BCColor tint = up ? BC::Colors::success : BC::Colors::danger;
        auto* arrow = new BCSymbolLabel(up ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                                        &statFootnoteSemibold, tint, m_contextLine);
        arrow->setObjectName(QStringLiteral("bc-stat-delta-icon"));
        auto* deltaText = new BCTextLabel(m_delta->value, &statFootnoteSemibold, tint, m_contextLine);
        deltaText->setObjectName(QStringLiteral("bc-stat-delta"));
        deltaText->setWordWrap(false);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(arrow, 0, Qt::AlignVCenter);
        pair->addWidget(deltaText, 0, Qt::AlignVCenter);
        contextRow->addLayout(pair);
    }
    if (m_context) {
        auto* contextText =
            new BCTextLabel(*m_context, &BC::Typography::footnote, BC::Colors::muted, m_contextLine);
        contextText->setObjectName(QStringLiteral("bc-stat-context-text"));
        contextRow->addWidget(contextText, 0, Qt::AlignVCenter);
    }
    contextRow->addStretch(1);
    column->addWidget(m_contextLine);
    // In a tile taller than its content the spare height gathers here, below the text, so the
    // label stays at the top.
    column->addStretch(1);

    setAccessibleName(accessibilityText());
    BCKit::setCombined(this);
    // Runs after all the labels exist, because the tile's own text already says what they show and
    // each would otherwise be read again.
    for (QWidget* child : findChildren<QWidget*>())
        BCKit::setHidden(child);
}

// The arrow's meaning is put into words, since an icon is not read: label "Distance", value "12",
// unit "km", a rise of "3" and context "this week" give "Distance, 12 km, Up 3, this week". Parts
// that are not set leave no empty place between commas.
QString BCStatTile::accessibilityText() const {
    QStringList parts{m_label, m_unit ? m_value + QLatin1Char(' ') + *m_unit : m_value};
    if (m_delta)
        parts << (m_delta->direction == Direction::up ? QStringLiteral("Up ") : QStringLiteral("Down ")) +
                     m_delta->value;
    if (m_context)
        parts << *m_context;
    return parts.join(QStringLiteral(", "));
}

// ---- BCStatGrid ------------------------------------------------------------------------

BCStatGrid::BCStatGrid(QList<QWidget*> tiles, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout has to exist before the tiles are added and the type size is applied, as both
    // work on it.
    m_grid = new BCAdaptiveGridLayout(this);
    m_grid->setColumnSpacing(12);
    m_grid->setRowSpacing(12);
    m_grid->setItemAlignment(BCAdaptiveGridLayout::RowAlignment::center);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* tile : tiles)
        addTile(tile);
    applyTypeSize();
    BCKit::onTypeSizeChanged(this, [this] { applyTypeSize(); });
}

// The grid becomes the tile's parent and so its owner. A null tile is skipped, so a caller may
// pass one for a figure it does not have.
void BCStatGrid::addTile(QWidget* tile) {
    if (!tile)
        return;
    tile->setParent(this);
    m_grid->addWidget(tile);
}

// Worked out from the present width, so the answer changes as the grid is resized.
int BCStatGrid::columnCount() const {
    return BCAdaptiveGridLayout::columnCount(width(), m_grid->minimumColumnWidth(), m_grid->columnSpacing());
}

int BCStatGrid::heightForWidth(int width) const {
    return m_grid->heightForWidth(width);
}

// Larger text needs wider tiles, hence fewer columns: three columns of 150 with two gaps of 12
// need 474 pixels, while two of 280 already need 572.
void BCStatGrid::applyTypeSize() {
    m_grid->setMinimumColumnWidth(BCKit::accessibilitySize() ? 280 : 150);
    // The height for a given width may now differ, so the parent layout is told to ask again.
    updateGeometry();
}
