/*
 * Lays out a single-question screen as a scrolling column above a bar of actions, and supplies the
 * heading and the symbol tile such a screen uses. The constructor builds the scroll area and the
 * bar first and then passes the given widgets through the same two add methods that later callers
 * use, so both ways in follow one set of alignment rules. Content and actions are wrapped by the
 * same centring helper with the same maximum width, which keeps their edges in line. The heading
 * and the tile stand alone and take no part in that layout.
 */
#include "design/BCHeroField.h"

#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

namespace {

// Centres one column at most `maxWidth` wide in the full width.
QWidget* centred(QWidget* column, int maxWidth, QWidget* parent) {
    // The factors 1, 1000 and 1 give the column nearly all the width until it reaches its maximum;
    // the rest is split between the two stretches. With a maximum of 560, a holder 1000 wide
    // leaves 220 on each side, while one 400 wide leaves the column about 399.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->setMaximumWidth(maxWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    row->addStretch(1);
    row->addWidget(column, 1000);
    row->addStretch(1);
    return holder;
}

// The bar behind the pinned actions. No blur material here: the surface colour, nearly opaque.
class BCActionBar : public QWidget {
public:
    explicit BCActionBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("bc-step-action-bar"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor fill = BCKit::color(this, BC::Colors::surface);
        // At 92 percent the canvas behind the bar tints it slightly. The hairline along the top
        // edge is painted after this fill, which would otherwise cover it.
        fill.setAlphaF(0.92f);
        p.fillRect(rect(), fill);
        p.fillRect(QRectF(0, 0, width(), 1), BCKit::color(this, BC::Colors::line));
    }
};

} // namespace

// ---- BCStepScreen ----------------------------------------------------------------------

BCStepScreen::BCStepScreen(QList<QWidget*> content, QList<QWidget*> actions, QWidget* parent)
    : BCCanvas(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a page container, no Tab stop of its own
    // The holder follows the viewport's width, so texts wrap to the visible width. With the
    // horizontal bar switched off, anything wider than the viewport could not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    m_contentColumn = new QWidget;
    m_contentColumn->setObjectName(QStringLiteral("bc-step-content"));
    m_content = new QVBoxLayout(m_contentColumn);
    m_content->setContentsMargins(20, 0, 20, 24);
    m_content->setSpacing(24);
    // The content stands at the top, the room below it left empty. A stretch after it, not the
    // layout's alignment: an aligned layout takes the height of its size hint, which leaves out
    // texts that wrap, and squeezes them at the larger text sizes.
    m_content->addStretch(1);
    // The column has no parent until the holder's layout adopts it, and the scroll area then takes
    // ownership of the holder.
    m_scroll->setWidget(centred(m_contentColumn, maxColumnWidth, nullptr));
    m_scroll->widget()->setAutoFillBackground(false); // setWidget turns it on; the canvas shows through
    outer->addWidget(m_scroll, 1);

    // The bar is a sibling of the scroll area, not part of its content, so it stays put while the
    // column scrolls. Its stretch of 0 against the scroll area's 1 gives it the height it asks and
    // leaves the rest to the content.
    m_bar = new BCActionBar(this);
    auto* barRow = new QVBoxLayout(m_bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    m_actionColumn = new QWidget;
    m_actionColumn->setObjectName(QStringLiteral("bc-step-actions"));
    m_actions = new QVBoxLayout(m_actionColumn);
    m_actions->setContentsMargins(20, 12, 20, 8);
    m_actions->setSpacing(8);
    barRow->addWidget(centred(m_actionColumn, maxColumnWidth, m_bar));
    outer->addWidget(m_bar, 0);

    // Both columns and the trailing stretch must exist by now, because the add methods insert into
    // them.
    for (QWidget* w : content)
        addContent(w);
    for (QWidget* w : actions)
        addAction(w);
}

// Appends in reading order and ignores null.
void BCStepScreen::addContent(QWidget* widget) {
    if (!widget)
        return;
    widget->setParent(m_contentColumn);
    // The last item is the stretch, so a new widget goes just before it: with three widgets there
    // are four items, and the fourth widget goes in at index 3. It starts aligned to the leading
    // edge at its own width; the alignment is dropped again for a widget that expands or wraps,
    // which then gets the column's full width.
    m_content->insertWidget(m_content->count() - 1, widget, 0, Qt::AlignLeft | Qt::AlignTop);
    // Content that can fill the column does (leading alignment for the rest).
    if (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag || widget->hasHeightForWidth())
        m_content->setAlignment(widget, Qt::Alignment());
}

void BCStepScreen::addAction(QWidget* widget) {
    if (!widget)
        return;
    widget->setParent(m_actionColumn);
    // An Expanding button carries the expand flag and spans the column; a Preferred or Fixed one
    // does not, and is centred at its own width.
    const bool fills = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    m_actions->addWidget(widget, 0, fills ? Qt::Alignment() : Qt::AlignHCenter);
}

// ---- BCStepHeading ---------------------------------------------------------------------

BCStepHeading::BCStepHeading(const QString& title, const QString& message, Qt::TextFormat messageFormat,
                             QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new BCTextLabel(title, &BC::Typography::display, BC::Colors::ink, this);
    m_title->setAccessibleName(title);
    BCKit::setHeading(m_title);
    // The label starts empty so that the format is set before the message arrives; with the
    // default plain format, markup characters in a message are meant to show as typed.
    m_message = new BCTextLabel(QString(), &BC::Typography::callout, BC::Colors::muted, this);
    m_message->setTextFormat(messageFormat);
    m_message->setText(message);
    column->addWidget(m_title);
    column->addWidget(m_message);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// ---- BCHeroTile ------------------------------------------------------------------------

BCHeroTile::BCHeroTile(const QString& systemImage, double size, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setHidden(this);
}

QSize BCHeroTile::sizeHint() const {
    // Widgets have whole-pixel sizes, so a fractional tile is rounded up: 43.5 asks for 44 and the
    // painted square is not cut off.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void BCHeroTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Paints at the exact size, not the widget's rounded one. A tile of 40 gets a corner radius of
    // 11.2 and a symbol of 16, which BCIcon centres in a box of 20.
    const QRectF square(0, 0, m_size, m_size);
    p.fillPath(BC::roundedRect(square, cornerRadius()), BCKit::color(this, BC::Colors::actionSolid));
    BCIcon::paint(p, square, m_systemImage, BCKit::color(this, BC::Colors::onLuminous), symbolPixelSize());
}
