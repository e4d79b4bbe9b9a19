/*
 * Draws a row of pressable chips in one widget rather than in a button for each. A single hidden
 * BCButton, m_face, is dressed as one chip after another to measure it and to lend its geometry.
 * setChips() leads to remeasure(), which rebuilds a layout that belongs to no widget, and on to
 * place(), which copies its cells into m_frames; painting, hit tests and focus all read those
 * frames. m_current is the keyboard's chip and m_pressed the one held down, and both mouse and
 * keys end in press().
 */
#include "matches/ui/AttackDirectionChipStrip.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPaint.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QFocusFrame>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Used by the layout and by the sums in remeasure(); if the two differed, the hint would no longer
// match the row.
constexpr int kSpacing = 8;

// A chip's cell in the row, as a layout of the buttons themselves would place each: at its
// hint, shrunk towards its narrowest when the chips do not fit, as high as its title wraps to
// in its width (no higher than its hint while it keeps its hint's width) and centred in the
// row's height.
class ChipItem : public QLayoutItem {
public:
    ChipItem(QSize hint, QSize minimum, std::function<int(int)> heightForWidth)
        : QLayoutItem(Qt::AlignVCenter), m_hint(hint), m_minimum(minimum), m_heightForWidth(std::move(heightForWidth)) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_minimum; }
    QSize maximumSize() const override { return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_heightForWidth(width); }
    // Keeps the full width it is given and only picks the height.
    void setGeometry(const QRect& r) override {
        int height = std::min(r.height(), m_heightForWidth(r.width()));
        if (r.width() >= m_hint.width())
            height = std::min(height, m_hint.height());
        // In a row 40 high, a chip 30 high starts 5 below the top.
        m_geometry = QRect(r.x(), r.y() + (r.height() - height) / 2, r.width(), height);
    }
    QRect geometry() const override { return m_geometry; }
    bool isEmpty() const override { return false; }

private:
    QSize m_hint;
    QSize m_minimum;
    std::function<int(int)> m_heightForWidth;
    QRect m_geometry;
};

} // namespace

AttackDirectionChipStrip::AttackDirectionChipStrip(QWidget* parent) : QWidget(parent), BCDrawnRows(this) {
    setObjectName(QStringLiteral("attackDirectionChips"));
    setAccessibleName(QStringLiteral("Attack directions"));
    // Each chip is a stop of the Tab order; the keyboard's chip is the accessible focus child.
    // A press on a chip puts the keyboard there, as on a button; a press between them does not.
    setFocusPolicy(Qt::TabFocus);
    // Without a button held, move events arrive only with tracking on; the hand cursor depends on
    // them.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the surrounding layouts to ask heightForWidth(), as titles wrap in a narrow strip.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_face = new BCButton(QString(), QString(), BCButton::Variant::ghost, BCButton::Size::small, false, false, {}, this);
    // Never shown: a hidden child is no Tab stop and takes no click, so it needs no policy of its own.
    m_face->hide();
    BCAccessible::setHidden(m_face);
    // Another type size changes every measure, while another colour scheme changes only the paint,
    // so the second connection just repaints.
    BCKit::onTypeSizeChanged(drawnRowsLife(), [this] { remeasure(); });
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, drawnRowsLife(), [this] { update(); });
}

// Runs in the destructor's body, while the strip's own members still exist.
AttackDirectionChipStrip::~AttackDirectionChipStrip() { retireDrawnRows(); }

void AttackDirectionChipStrip::setChips(QList<Chip> chips) {
    m_chips = std::move(chips);
    // The keyboard stays within the list: at index 4 with three chips left it moves to 2, and with
    // none left it has no chip.
    if (m_current && *m_current >= m_chips.size())
        m_current = m_chips.isEmpty() ? std::nullopt : std::optional<int>(int(m_chips.size()) - 1);
    // A press under way is dropped, since its index may now belong to another chip; the release
    // that follows then presses nothing.
    m_pressed.reset();
    m_spaceDown = false;
    // Comes before drawnRowsChanged(), so whoever reacts to the change already meets the new
    // frames.
    remeasure();
    drawnRowsChanged();
}

// --- As drawn rows ------------------------------------------------------------------------------

int AttackDirectionChipStrip::currentDrawnRow() const {
    // -1 when the keyboard has no chip or its index is past the end.
    return m_current && *m_current < m_chips.size() ? *m_current : -1;
}

QRect AttackDirectionChipStrip::drawnRingRect() const {
    // Round the chip's body, as paintFocusRing() draws it.
    if (!hasFocus() || currentDrawnRow() < 0 || !isVisible())
        return {};
    BCButton& button = face(*m_current);
    const QRect frame = frameOf(*m_current);
    // The body is derived from the button's size, so the shared button takes on the frame's size
    // first. Its answer is in the button's own coordinates and is then shifted to the frame.
    button.resize(frame.size());
    return button.bodyRect().translated(frame.topLeft()).toAlignedRect();
}

BCDrawnRows::RowState AttackDirectionChipStrip::drawnRowState(int row) const {
    RowState state;
    state.selected = m_chips[row].selected;
    // An empty m_pressed equals no row.
    state.pressed = m_pressed == row;
    state.pressable = true;
    return state;
}

void AttackDirectionChipStrip::walkToDrawnRow(int row, Qt::FocusReason) {
    moveKeyboard(row);
    bringIntoView();
}

// Without a key, or with one other than Space, the chip is pressed at once. Space only marks it as
// held, and keyReleaseEvent() finishes the press. The answer is true either way.
bool AttackDirectionChipStrip::actOnDrawnRow(int row, const QKeyEvent* key) {
    // Space presses as it comes up again, as a button's does.
    if (key && key->key() == Qt::Key_Space) {
        m_spaceDown = true;
        m_pressed = row;
        updateChip(row);
    } else {
        press(row);
    }
    return true;
}

// Dresses the shared button as this chip. The reference speaks for the chip only until the next
// call of face(), so callers must read what they need before going on to another. The index is not
// checked. Each setter runs only on a real change, which spares the button needless work during
// painting and measuring.
BCButton& AttackDirectionChipStrip::face(int index) const {
    const Chip& chip = m_chips[index];
    if (m_face->title() != chip.title)
        m_face->setTitle(chip.title);
    if (m_face->systemImage() != chip.systemImage)
        m_face->setSystemImage(chip.systemImage);
    const BCButton::Variant variant = chip.selected ? BCButton::Variant::outline : BCButton::Variant::ghost;
    if (m_face->variant() != variant)
        m_face->setVariant(variant);
    return *m_face;
}

// Rebuilds everything that depends on the chips or the type size. The measures have to be complete
// before the layout is used, because its items look up their heights in m_measures by index.
void AttackDirectionChipStrip::remeasure() {
    // Also discards the heights cached for each chip, which held for the old titles and type size.
    m_measures.clear();
    m_rowHeight = 0;
    int hint = 0;
    int minimum = 0;
    for (int i = 0; i < m_chips.size(); ++i) {
        const BCButton& button = face(i);
        const QSize h = button.sizeHint();
        // Fixed in height, shrinking in width to its narrowest.
        const QSize m(button.minimumSizeHint().width(), h.height());
        m_measures.append({h, m});
        m_rowHeight = std::max(m_rowHeight, h.height());
        // The gap counts from the second chip on: three chips 60 wide add up to 60 + 68 + 68 =
        // 196.
        hint += h.width() + (i ? kSpacing : 0);
        minimum += m.width() + (i ? kSpacing : 0);
    }
    m_hint = QSize(hint, m_rowHeight);
    m_minimum = QSize(minimum, m_rowHeight);
    // The layout is not installed on the widget, so nothing drives it but place() and
    // heightForWidth().
    m_layout.reset(new QHBoxLayout);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    // The items call back with the chip's index, which stays right because each new list of chips
    // builds new items.
    for (int i = 0; i < m_measures.size(); ++i)
        m_layout->addItem(new ChipItem(m_measures[i].hint, m_measures[i].minimum,
                                       [this, i](int width) { return chipHeightForWidth(i, width); }));
    // Last in the row, so itemAt(i) is still chip i. It soaks up the spare width and keeps the
    // chips together at the start.
    m_layout->addStretch(1);
    updateGeometry();
    // Called directly, because no resize event comes when the strip keeps its size.
    place();
}

// Safe to reach before the first setChips(), when there is no layout yet: a resize may come that
// early, and the frames then stay empty.
void AttackDirectionChipStrip::place() {
    m_frames.clear();
    if (!m_layout)
        return;
    m_layout->setGeometry(rect());
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_chips.size(); ++i) {
        QRect cell = m_layout->itemAt(i)->geometry();
        // The layout has no parent widget whose direction it could follow, so the cells are
        // flipped here. In a strip 300 wide, a cell 80 wide at 0 moves to 220.
        if (mirrored)
            cell.moveLeft(width() - cell.left() - cell.width());
        m_frames.append(cell);
    }
    update();
}

int AttackDirectionChipStrip::chipHeightForWidth(int index, int width) const {
    // The layout and the pane ask again and again for the same few widths.
    Measure& m = m_measures[index];
    for (const auto& [w, h] : m.heights)
        if (w == width)
            return h;
    const int height = face(index).heightForWidth(width);
    // The cache is a ring: once it is full, a new width replaces the one stored longest ago.
    m.heights[m.nextHeight] = {width, height};
    m.nextHeight = (m.nextHeight + 1) % int(std::size(m.heights));
    return height;
}

QRect AttackDirectionChipStrip::frameOf(int index) const {
    // An index without a frame gives a null rectangle, which intersects nothing and contains no
    // point.
    return index >= 0 && index < m_frames.size() ? m_frames[index] : QRect();
}

QSize AttackDirectionChipStrip::sizeHint() const { return m_hint; }
// Before the first setChips() there is no layout, and the row height stands in for it.
int AttackDirectionChipStrip::heightForWidth(int width) const {
    return m_layout ? m_layout->heightForWidth(width) : m_rowHeight;
}
QSize AttackDirectionChipStrip::minimumSizeHint() const { return m_minimum; }

// Collects copies of what each chip looks like, since the shared button moves on to the next chip.
// With `inView` a chip wholly outside the shown part is left out, but one cut by its edge is kept.
QList<AttackDirectionChipStrip::Face> AttackDirectionChipStrip::faces(bool inView) const {
    QList<Face> all;
    const QRect shown = inView ? shownRect() : rect();
    for (int i = 0; i < m_chips.size(); ++i) {
        const QRect frame = frameOf(i);
        if (inView && !frame.intersects(shown))
            continue;
        BCButton& button = face(i);
        button.resize(frame.size());
        all.append(Face{m_chips[i].id, frame, button.bodyRect().translated(frame.topLeft()),
                        button.titleRoom().translated(frame.topLeft()), m_chips[i].title, m_chips[i].systemImage,
                        button.variant(), button.buttonSize()});
    }
    return all;
}

// Tests the whole frame, not just the body drawn in it. A point in the gap between two chips
// belongs to none.
std::optional<int> AttackDirectionChipStrip::chipAt(const QPoint& point) const {
    for (int i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].contains(point))
            return i;
    return std::nullopt;
}

QRect AttackDirectionChipStrip::shownRect() const { return BCInnerFocusRing::shownRect(this).toAlignedRect(); }

QVariantList AttackDirectionChipStrip::drawnTextCells() const {
    QVariantList cells;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const QFont font = BCButtonStyle::labelFont(BCButton::Size::small);
    const QRect shown = shownRect();
    // faces(true) also returns chips cut by the edge, so containment is tested again here.
    for (const Face& f : faces(true)) {
        if (!shown.contains(f.frame))
            continue; // cut by the side of the strip: read once scrolled in
        cells << QVariantMap{{QStringLiteral("text"), f.title},
                             {QStringLiteral("rect"), f.titleRoom.toAlignedRect()},
                             {QStringLiteral("font"), font},
                             {QStringLiteral("color"), isEnabled() ? BCButtonStyle::labelColor(f.variant).resolve(scheme)
                                                                   : BC::Colors::subtle.resolve(scheme)}};
    }
    return cells;
}

void AttackDirectionChipStrip::paintOutside(QPainter& painter, const QRectF& rect) const {
    // Nothing: the ring is painted over the surroundings by paintFocusRing().
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}

void AttackDirectionChipStrip::paintFocusRing(QPainter& painter, const QRectF& rect) const {
    if (!hasFocus() || !m_current || !isVisible() || *m_current >= m_chips.size())
        return;
    BCButton& button = face(*m_current);
    const QRect frame = frameOf(*m_current);
    button.resize(frame.size());
    // The body is in the strip's coordinates; the last shift moves it to where the strip sits for
    // this painter.
    BC::paintFocusRing(painter, button.bodyRect().translated(frame.topLeft()).translated(rect.topLeft()),
                       BC::Radius::control, BCEnvironment::instance().colorScheme(this));
}

void AttackDirectionChipStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const bool enabled = isEnabled();
    const bool reduceMotion = BCEnvironment::instance().reduceMotion();
    const QFont font = BCButtonStyle::labelFont(BCButton::Size::small);
    const double side = BCIcon::boxSize(font.pixelSize());
    const double gap = BCButtonStyle::symbolSpacing(BCButton::Size::small);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (int i = 0; i < m_chips.size(); ++i) {
        const QRect frame = frameOf(i);
        // Chips outside the area to repaint are skipped, which is what makes updateChip() cheap.
        if (!frame.intersects(event->rect()))
            continue;
        const Chip& chip = m_chips[i];
        BCButton& button = face(i);
        button.resize(frame.size());
        const QRectF body = button.bodyRect().translated(frame.topLeft());
        const QRectF room = button.titleRoom().translated(frame.topLeft());
        // A chip held by the mouse looks pressed only while the pointer is over it; one held by
        // Space needs no pointer. A disabled strip shows no press.
        const bool down = enabled && m_pressed == i && (m_pressedOver || m_spaceDown);
        // Paired with restore() at the end of the loop, so the scaling of one chip does not carry
        // over to the next.
        painter.save();
        if (down && !reduceMotion) {
            // Held down, the chip sits a little smaller, as a pressed button settles.
            const QPointF c = QRectF(frame).center();
            // Moving the origin to the centre and back makes the chip shrink about its middle
            // instead of towards the strip's corner.
            painter.translate(c);
            painter.scale(0.98, 0.98);
            painter.translate(-c);
        }
        // The body of a small ghost button, outlined while selected; the inset fill while held
        // down or greyed.
        const QPainterPath shape = BC::roundedRect(body, BC::Radius::control);
        if (!enabled || down)
            painter.fillPath(shape, BC::Colors::inset.resolve(scheme));
        if (enabled && chip.selected)
            BC::strokeInside(painter, body, BC::Radius::control, BC::Colors::lineStrong.resolve(scheme));
        // The symbol and the title centred together in the body, the title wrapped in its room.
        const QColor ink = enabled ? BCButtonStyle::labelColor(button.variant()).resolve(scheme)
                                   : BC::Colors::subtle.resolve(scheme);
        // The width the title really takes once wrapped. The room is at least 1 wide, and the
        // height of 1e6 leaves the wrapping unlimited.
        const double titleWidth =
            metrics.boundingRect(QRectF(0, 0, std::max(1.0, room.width()), 1e6), Qt::TextWordWrap | Qt::AlignHCenter,
                                 chip.title).width();
        // With a symbol of 16, a gap of 6 and a title of 58 the group is 80 wide and starts 40
        // left of the body's centre.
        const double left = body.center().x() - (side + gap + titleWidth) / 2;
        BCIcon::paint(painter, QRectF(left, body.center().y() - side / 2, side, side), chip.systemImage, ink,
                      font.pixelSize());
        painter.setPen(ink);
        painter.drawText(QRectF(left + side + gap, body.top(), titleWidth, body.height()),
                         Qt::AlignCenter | Qt::TextWordWrap, chip.title);
        painter.restore();
    }
}

void AttackDirectionChipStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void AttackDirectionChipStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new direction moves the frames; the changes below alter only colours, so a repaint is
    // enough.
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}

bool AttackDirectionChipStrip::event(QEvent* event) {
    BCShadowPainter::follow(this, event);
    return QWidget::event(event);
}

// Repaints one chip rather than the strip. An index without a frame repaints nothing here, though
// the focus frame is still refreshed.
void AttackDirectionChipStrip::updateChip(int index) {
    if (index >= 0 && index < m_frames.size())
        update(m_frames[index]);
    // The keyboard's ring goes round its chip: the style's frame round the strip draws it again.
    if (hasFocus())
        if (QWidget* top = window())
            for (QFocusFrame* frame : top->findChildren<QFocusFrame*>())
                if (frame->widget() == this)
                    frame->update();
}

// Expects a valid index. m_current changes before the repaints are asked for, so the ring is drawn
// round the new chip.
void AttackDirectionChipStrip::moveKeyboard(int index) {
    const std::optional<int> old = std::exchange(m_current, index);
    if (old && old != index)
        updateChip(*old);
    updateChip(index);
    announceDrawnFocus(index);
}

void AttackDirectionChipStrip::focusChip(int index, Qt::FocusReason reason) {
    if (index < 0 || index >= m_chips.size())
        return;
    // Set before setFocus(), because focusInEvent() keeps an existing chip for most reasons.
    m_current = index;
    if (!hasFocus())
        setFocus(reason);
    // Needed even after setFocus(): with a Tab or Backtab reason focusInEvent() has moved the
    // keyboard to the first or last chip, and this puts it back on the wanted one.
    moveKeyboard(index);
    bringIntoView();
}

void AttackDirectionChipStrip::bringIntoView() {
    // The panes round the strip bring the keyboard's chip into view (its place is what the
    // strip answers for the focus), the outer ones first, as they bring a control Tab reaches.
    QList<QScrollArea*> panes;
    // Walks outwards and prepends, so the list runs from the outermost pane to the nearest, which
    // is taken off its end below.
    for (QWidget* around = parentWidget(); around; around = around->parentWidget())
        if (auto* pane = qobject_cast<QScrollArea*>(around))
            panes.prepend(pane);
    if (panes.isEmpty())
        return;
    QScrollArea* own = panes.takeLast();
    for (QScrollArea* pane : std::as_const(panes))
        pane->ensureWidgetVisible(this);
    // The strip's own pane scrolls it sideways, with room beside the chip as a pane leaves
    // round a control, and the right way round in either direction.
    QWidget* page = own->widget();
    // mapTo() needs the page to be an ancestor of the strip.
    if (!m_current || !page || !page->isAncestorOf(this))
        return;
    constexpr int room = 50;
    QRect chip(mapTo(page, frameOf(*m_current).topLeft()), frameOf(*m_current).size());
    // A scrolled page has a negative x: at -120 the visible part starts at 120.
    const QRect visible(-page->x(), 0, own->viewport()->width(), page->height());
    // In view with its ring: a chip that ends at the pane's edge shows whole, its ring does not.
    const QRect ringed = chip.marginsAdded(outsideReach());
    if (visible.left() <= ringed.left() && ringed.right() <= visible.right())
        return;
    // From here on the chip includes its side room, so the choices below leave that space next to
    // it.
    chip.adjust(-room, 0, room, 0);
    // A chip wider than the view is centred; otherwise the view moves just far enough.
    // QRect::right() is the last pixel inside, hence the + 1: a right edge of 499 in a view 300
    // wide gives 200.
    int left = visible.left();
    if (chip.width() > visible.width())
        left = chip.center().x() - visible.width() / 2;
    else if (chip.right() > visible.right())
        left = chip.right() - visible.width() + 1;
    else if (chip.left() < visible.left())
        left = chip.left();
    QScrollBar* bar = own->horizontalScrollBar();
    // From right to left the bar counts from the other end: with a page of 900, a view of 300 and
    // left at 200 the value is 400. setValue() holds the result within the bar's range, so side
    // room reaching past the page does no harm.
    bar->setValue(own->layoutDirection() == Qt::RightToLeft ? page->width() - visible.width() - left : left);
}

QVariant AttackDirectionChipStrip::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Answers with the keyboard's chip instead of the whole strip, so the panes scroll to that
    // chip.
    if (query == Qt::ImCursorRectangle && m_current && *m_current < m_frames.size())
        return m_frames[*m_current];
    return QWidget::inputMethodQuery(query);
}

void AttackDirectionChipStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // With no chip to stand on, the focus is passed straight on in the direction it came from.
    if (m_chips.isEmpty()) {
        QWidget::focusNextPrevChild(event->reason() != Qt::BacktabFocusReason);
        return;
    }
    // Tab enters at the first chip and Backtab at the last. Any other reason keeps the chip set
    // before, which mousePressEvent() and focusChip() rely on.
    if (event->reason() == Qt::TabFocusReason)
        m_current = 0;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_current = int(m_chips.size()) - 1;
    else if (!m_current)
        m_current = 0;
    moveKeyboard(*m_current);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Once the panes have brought the strip itself into view.
        const QPointer<AttackDirectionChipStrip> self(this);
        // Queued, so it runs after this event has been handled. By then the strip may be gone or
        // the focus elsewhere, hence both tests.
        QMetaObject::invokeMethod(this, [self] {
            if (self && self->hasFocus())
                self->bringIntoView();
        }, Qt::QueuedConnection);
    }
}

void AttackDirectionChipStrip::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The release of Space would go to another widget, so the held press is given up. A press by
    // the mouse is left alone.
    if (m_spaceDown) {
        m_spaceDown = false;
        m_pressed.reset();
    }
    if (m_current)
        updateChip(*m_current);
}

bool AttackDirectionChipStrip::focusNextPrevChild(bool next) {
    if (hasFocus() && m_current) {
        // Steps inside the strip while there is a chip that way. With three chips, going on from
        // index 2 gives 3, which is out of range, so the base class moves the focus out of the
        // strip.
        const int to = *m_current + (next ? 1 : -1);
        if (to >= 0 && to < m_chips.size()) {
            moveKeyboard(to);
            bringIntoView();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void AttackDirectionChipStrip::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored because arrow keys can carry it on some platforms.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_current && plain)
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            // As a button's: on to the next stop or back to the one before, as Tab goes.
            const bool reverse = layoutDirection() == Qt::RightToLeft;
            bool next = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
            // Only Left and Right swap from right to left; Up and Down keep their sense.
            if ((event->key() == Qt::Key_Left && reverse) || (event->key() == Qt::Key_Right && reverse))
                next = !next;
            event->accept();
            focusNextPrevChild(next);
            return;
        }
        default: break;
        }
    if (m_current && handleDrawnRowKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AttackDirectionChipStrip::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its release too; only the real one may press the chip.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_spaceDown) {
        event->accept();
        m_spaceDown = false;
        // The held state is cleared and repainted before press(), whose handler may replace the
        // chips.
        const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
        if (pressed) {
            updateChip(*pressed);
            press(*pressed);
        }
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void AttackDirectionChipStrip::mousePressEvent(QMouseEvent* event) {
    const std::optional<int> at = chipAt(event->position().toPoint());
    // Ignoring the event lets the parent have it.
    if (!at || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = at;
    m_pressedOver = true;
    // Set before setFocus(), so focusInEvent() finds the pressed chip and keeps it.
    m_current = at;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    moveKeyboard(*at);
}

void AttackDirectionChipStrip::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<int> at = chipAt(event->position().toPoint());
    // WA_SetCursor tells whether the strip has its own cursor now, so it changes only on entering
    // or leaving a chip.
    if (at && !testAttribute(Qt::WA_SetCursor))
        setCursor(Qt::PointingHandCursor);
    else if (!at && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    // A press held by Space does not depend on the pointer. For the mouse, a repaint is asked for
    // only when the pointer crosses the chip's edge.
    if (m_pressed && !m_spaceDown) {
        const bool over = at == m_pressed;
        if (over != m_pressedOver) {
            m_pressedOver = over;
            updateChip(*m_pressed);
        }
    }
}

void AttackDirectionChipStrip::mouseReleaseEvent(QMouseEvent* event) {
    // Space owns the press while it is down, so a mouse release must not end it.
    if (event->button() != Qt::LeftButton || !m_pressed || m_spaceDown) {
        event->ignore();
        return;
    }
    const int pressed = *std::exchange(m_pressed, std::nullopt);
    updateChip(pressed);
    // Released away from its chip, the press is dropped without a call. Over a gap chipAt() gives
    // none, which equals no index.
    if (chipAt(event->position().toPoint()) == pressed)
        press(pressed);
}

void AttackDirectionChipStrip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // No more moves arrive once the pointer is outside, so the hand is taken off here.
    if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

// The common end of mouse, key and row actions. The index is checked again, and a disabled strip
// does nothing. The chip's `selected` is not touched here: a new look comes in through setChips().
void AttackDirectionChipStrip::press(int index) {
    if (!isEnabled() || index < 0 || index >= m_chips.size())
        return;
    if (m_onPress)
        m_onPress(index);
}
