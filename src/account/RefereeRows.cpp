/*
 * Builds the widgets that the duty and licence sections share. A caller makes a tile, fills it
 * through its layout, passes it to row() with the texts and a badge, and gives the finished rows
 * to section(). The widgets start without a parent; each layout they are added to hands them to
 * its own widget, so deleting the section deletes its rows.
 */
#include "account/RefereeRows.h"

#include "design/BCAccessible.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The tile's rounded background in the selected colour.
class RefereeRowsTile : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved at each paint for this widget's scheme, so a repaint after a
        // switch between light and dark picks up the new one.
        p.fillPath(BC::roundedRect(QRectF(rect()), 12),
                   BC::Colors::selected.resolve(BCEnvironment::instance().colorScheme(this)));
    }
};

} // namespace

namespace refereerows {

QWidget* tile(int padding) {
    auto* tile = new RefereeRowsTile;
    tile->setObjectName(QStringLiteral("referee-tile"));
    // The padding counts twice in the width: 0 gives 44, 6 gives 56. It is a minimum, so a longer
    // label can still widen the tile.
    tile->setMinimumSize(44 + 2 * padding, 44);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(padding, 0, padding, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    // The tile is left out for screen readers; the row speaks for itself through its own name.
    BCAccessible::setHidden(tile);
    return tile;
}

QWidget* row(const QString& identifier, QWidget* tile, const QString& title, const QString& detail, QWidget* badge) {
    auto* holder = new QWidget;
    holder->setObjectName(identifier);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    line->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new BCTextLabel(title, [] {
        QFont f = BC::Typography::body();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink);
    first->setTextFormat(Qt::PlainText);
    first->setObjectName(QStringLiteral("referee-row-title"));
    auto* second = new BCTextLabel(detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    second->setTextFormat(Qt::PlainText);
    second->setObjectName(QStringLiteral("referee-row-detail"));
    texts->addWidget(first);
    texts->addWidget(second);
    // The texts take all the spare width, which pushes the badge to the trailing edge.
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(badge, 0, Qt::AlignVCenter);
    BCAccessible::setCombined(holder);
    // The combined row is read as one element, the title first: "Cup final" and "Hall 2" become
    // "Cup final, Hall 2".
    holder->setAccessibleName(title + QStringLiteral(", ") + detail);
    return holder;
}

QWidget* section(const QString& title, const QList<QWidget*>& rows) {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // A divider goes in front of each row but the first, so three rows get two dividers and
        // none touches the card's edge.
        if (i > 0)
            stack->addWidget(new BCDivider(nullptr, 16));
        stack->addWidget(rows.at(i));
    }
    return new SurfaceSection(title, {card});
}

} // namespace refereerows
