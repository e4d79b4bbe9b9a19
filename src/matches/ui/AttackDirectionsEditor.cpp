/*
 * Turns presses, moves and releases on a half court into changes to a list of attack arrows, with
 * chips and controls for the same list below it. A mouse event goes from the court widget to the
 * editor and on to the model, which holds the list, the selection and the current drag; the result
 * comes back through written(), which refreshes the view and then signals the owner if the list
 * was written. A drag begins with the first dragChanged() and lasts until dragEnded() clears it.
 * Chip presses, emphasis changes and deletion reach the model through queued calls, because
 * handling them can change or replace the widgets they come from.
 */
#include "matches/ui/AttackDirectionsEditor.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCPaint.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "matches/ui/AttackDirectionChipStrip.h"
#include "matches/ui/AttackDirectionsCourt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using EditorArrow = MatchPlan::AttackDirection;
using DirectionsModel = AttackDirectionsEditorModel;

namespace {

double thousandths(double v) { return std::round(1000 * v) / 1000; }

// In court units, so the result does not depend on how large the court is drawn.
double courtDistance(const DirectionsModel::Point& a, const DirectionsModel::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether two court points (kept to thousandths) are at least the shortest arrow apart; the
// margin keeps 0.2 to 0.24 from falling short by a rounding of the subtraction.
bool longEnough(const DirectionsModel::Point& a, const DirectionsModel::Point& b) {
    return courtDistance(a, b) >= DirectionsModel::shortestArrow - 1e-9;
}

// Room inside the chips' pane for the ring round the keyboard's chip: the pane cuts whatever
// its chips draw past its edges, and the first chip (every chip, where the titles grow to the
// chips' whole height) stands at them.
constexpr int kChipRingRoom = BC::focusRingReach + 1;

// The chips' pane as tall as its page is at the width the page has: its chips, with the room
// round them. The chips grow with the text size while they show, and their titles wrap where
// the row is squeezed to its narrowest; a pane kept at the row's unwrapped height cut them off.
// Until the page shows it has no width of its own: the row at its chips' widths.
void fitChipPane(QScrollArea* pane) {
    const QWidget* page = pane->widget();
    if (!page)
        return;
    const int height = page->isVisible() ? page->heightForWidth(page->width()) : page->sizeHint().height();
    // heightForWidth() gives -1 for a page without a height that follows its width, and such a
    // value must not be set. An unchanged height is skipped, which also lets the cycle of fit,
    // resize and next fit come to rest.
    if (height > 0 && (pane->minimumHeight() != height || pane->maximumHeight() != height))
        pane->setFixedHeight(height);
}

// Fits the pane again, once the events at hand are through, as its page is resized and as its
// chips ask for another size: resized at once, the pane would resize the page inside its own
// resize.
class ChipPaneFit : public QObject {
public:
    // The pane must have its page before this is built, since the filter goes on that page; a page
    // set later would not be watched. The pane owns the object as its child.
    explicit ChipPaneFit(QScrollArea* pane) : QObject(pane), m_pane(pane) { pane->widget()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A burst of resizes and layout requests leads to one fit: the first queues it and the
        // rest find m_queued set.
        if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] {
                // Cleared before the fit, so that a resize the fit itself causes can queue another
                // one.
                m_queued = false;
                fitChipPane(m_pane);
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea* m_pane;
    bool m_queued = false;
};

QString newArrowID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

QString emphasisTitle(EditorArrow::Emphasis emphasis) {
    return emphasis == EditorArrow::Emphasis::main ? QStringLiteral("Main") : QStringLiteral("Secondary");
}

// The square the editor's gestures land in: the court drawn at its centre, the margins
// included in what takes the pointer.
class EditorCourt : public AttackDirectionsCourt {
public:
    explicit EditorCourt(AttackDirectionsEditor* editor) : AttackDirectionsCourt({}, std::nullopt, editor), m_editor(editor) {
        setMaximumWidth(360);
        setCursor(Qt::CrossCursor);
    }

protected:
    // From widget coordinates to those of the drawn square: with the origin at (20, 0), a pointer
    // at (50, 30) becomes (30, 30). In the margins the result may be negative or past the side;
    // courtPoint() clamps it.
    QPointF local(const QPointF& position) const { return position - origin(); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        m_start = local(event->position());
        // The press is sent as a move of no length, so an arrow is grabbed and selected at once,
        // before the pointer travels.
        m_editor->pointerMoved(*m_start, *m_start);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_start)
            m_editor->pointerMoved(*m_start, local(event->position()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing another button while the left one is held leaves the gesture running.
        if (!m_start || event->button() != Qt::LeftButton)
            return;
        // Reset first, so the gesture is over here before the editor refreshes and signals its
        // owner.
        m_start.reset();
        m_editor->pointerReleased(local(event->position()));
    }

private:
    AttackDirectionsEditor* m_editor;
    std::optional<QPointF> m_start;
};

} // namespace

// --- Model

AttackDirectionsEditorModel::AttackDirectionsEditorModel(QList<EditorArrow> directions)
    : m_directions(std::move(directions)), m_makeID(newArrowID) {}

// The selection is kept as an id, and setDirections() does not touch it, so it may name an arrow
// that the list no longer holds; that gives no index, just as no selection does.
std::optional<int> DirectionsModel::selectedIndex() const {
    if (!m_selectedID)
        return std::nullopt;
    for (int i = 0; i < m_directions.size(); ++i)
        if (m_directions[i].id == *m_selectedID)
            return i;
    return std::nullopt;
}

bool DirectionsModel::hasMainArrow() const {
    return std::any_of(m_directions.cbegin(), m_directions.cend(),
                       [](const EditorArrow& a) { return a.emphasis == EditorArrow::Emphasis::main; });
}

// The first arrow is main and later ones are secondary while a main one exists. Once the last main
// arrow is deleted or switched, the next one drawn is main again.
EditorArrow::Emphasis DirectionsModel::newEmphasis() const {
    return hasMainArrow() ? EditorArrow::Emphasis::secondary : EditorArrow::Emphasis::main;
}

// The preview is added to a copy and never enters m_directions. It takes its emphasis from
// newEmphasis(), as dragEnded() does, so the finished arrow keeps the preview's style.
QList<EditorArrow> DirectionsModel::displayedDirections() const {
    const Draw* draw = m_drag ? std::get_if<Draw>(&*m_drag) : nullptr;
    if (!draw || !longEnough(draw->from, draw->to))
        return m_directions;
    QList<EditorArrow> shown = m_directions;
    shown.append(EditorArrow{draftID(), draw->from, draw->to, newEmphasis()});
    return shown;
}

DirectionsModel::Point DirectionsModel::courtPoint(const QPointF& location, double side) {
    const QRectF court = EditorArrow::courtRect(side);
    double x = location.x() - court.left();
    // A court of one unit or less is not divided by, which keeps a side of zero from dividing by
    // zero. Otherwise, for a court that starts at 10 and is 200 wide, x = 110 gives 0.5, and x =
    // 300 gives 1.45, clamped to 1.
    if (court.width() > 1)
        x /= court.width();
    double y = location.y() - court.top();
    if (court.height() > 1)
        y /= court.height();
    return Point{thousandths(std::clamp(x, 0.0, 1.0)), thousandths(std::clamp(y, 0.0, 1.0))};
}

// Decides what a gesture does from where it starts, in order: an end of the selected arrow, then
// the nearest arrow within reach, then empty court. The ends come first because a press on an end
// is also near its arrow and would otherwise move the whole arrow. Besides returning the drag, it
// changes the selection.
std::optional<DirectionsModel::Drag> DirectionsModel::beginDrag(const QPointF& start, double side) {
    if (const auto index = selectedIndex()) {
        const EditorArrow& arrow = m_directions[*index];
        const auto near = [&](const Point& end) {
            const QPointF d = EditorArrow::viewPoint(end, side) - start;
            return std::hypot(d.x(), d.y()) <= hitRadius;
        };
        // On a short arrow both ends can be within reach of the press; the landing end is tested
        // first and wins.
        if (near(arrow.to))
            return Drag{End{arrow.id, false}};
        if (near(arrow.from))
            return Drag{End{arrow.id, true}};
    }
    std::optional<int> best;
    double bestDistance = 0;
    for (int i = 0; i < m_directions.size(); ++i) {
        const double d = m_directions[i].distance(start, side);
        // The comparison is strict, so of equally near arrows the earlier one is taken: distances
        // of 15, 8 and 8 choose the second.
        if (d <= hitRadius && (!best || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    if (best) {
        const EditorArrow& arrow = m_directions[*best];
        m_selectedID = arrow.id;
        return Drag{Move{arrow.id, courtPoint(start, side), arrow}};
    }
    // A press on empty court clears the selection even at the limit, where no new arrow can be
    // started.
    m_selectedID.reset();
    if (atLimit())
        return std::nullopt;
    const Point p = courtPoint(start, side);
    return Drag{Draw{p, p}};
}

// Returns true whenever the id is found, even if the arrow stays equal, so merely pressing an
// arrow counts as a write. False means that the arrow has left the list, for instance through
// setDirections() during the drag.
bool DirectionsModel::replace(const QString& id, const EditorArrow& arrow) {
    for (EditorArrow& existing : m_directions)
        if (existing.id == id) {
            existing = arrow;
            return true;
        }
    return false;
}

bool DirectionsModel::dragChanged(const QPointF& start, const QPointF& location, double side) {
    // The start matters only until a drag exists. At the limit none is made on empty court, so
    // each further move tries again from the same start.
    if (!m_drag)
        m_drag = beginDrag(start, side);
    if (!m_drag)
        return false;
    const Point p = courtPoint(location, side);
    if (auto* draw = std::get_if<Draw>(&*m_drag)) {
        draw->to = p;
        // The stroke so far lives in the drag alone; the list is not written until the release.
        return false;
    }
    // Each step shifts the arrow as it was when grabbed, not as the last step left it, so rounding
    // does not add up. Grabbed at x = 0.5 with the pointer now at 0.62, the shift is 0.12 however
    // many events came between.
    if (const auto* move = std::get_if<Move>(&*m_drag))
        return replace(move->id, move->original.moved(p.x - move->start.x, p.y - move->start.y));
    const End end = std::get<End>(*m_drag);
    for (const EditorArrow& arrow : m_directions)
        if (arrow.id == end.id) {
            EditorArrow changed = arrow;
            (end.isFrom ? changed.from : changed.to) = p;
            return replace(end.id, changed);
        }
    return false;
}

// Only a drawn stroke adds something here. Moves and re-aimings were written by dragChanged()
// along the way, so they return false and the release position is not applied to them.
bool DirectionsModel::dragEnded(const QPointF& location, double side) {
    // Taken out before anything else, so that no drag remains whichever way the method returns.
    const std::optional<Drag> drag = std::exchange(m_drag, std::nullopt);
    const Draw* draw = drag ? std::get_if<Draw>(&*drag) : nullptr;
    if (!draw)
        return false;
    const Point p = courtPoint(location, side);
    // The limit is tested again because the owner may have set a longer list during the stroke:
    // with 29 arrows the new one becomes the 30th, with 30 it is dropped.
    if (!longEnough(draw->from, p) || m_directions.size() > mostArrows - 1)
        return false;
    EditorArrow arrow{m_makeID(), draw->from, p, newEmphasis()};
    // The id is read before the arrow is moved into the list on the next line.
    m_selectedID = arrow.id;
    m_directions.append(std::move(arrow));
    return true;
}

// Pressing the selected arrow's chip clears the selection. The call arrives queued, so the list
// may have become shorter since the press; an index past its end is ignored.
void DirectionsModel::chipPressed(int index) {
    if (index < 0 || index >= m_directions.size())
        return;
    if (m_selectedID == m_directions[index].id)
        m_selectedID.reset();
    else
        m_selectedID = m_directions[index].id;
}

bool DirectionsModel::setEmphasis(int index, EditorArrow::Emphasis emphasis) {
    if (index < 0 || index >= m_directions.size())
        return false;
    m_directions[index].emphasis = emphasis;
    return true;
}

bool DirectionsModel::remove(int index) {
    if (index < 0 || index >= m_directions.size())
        return false;
    m_directions.removeAt(index);
    // Cleared whichever arrow was removed; the editor's own delete button removes the selected
    // one.
    m_selectedID.reset();
    return true;
}

// --- View

AttackDirectionsEditor::AttackDirectionsEditor(QList<EditorArrow> directions, QWidget* parent)
    : QWidget(parent), m_model(std::move(directions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_court = new EditorCourt(this);
    m_court->setObjectName("attackDirectionsEditor");
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(m_court, 1);
    centred->addStretch(1);
    column->addLayout(centred);
    m_hint = new BCTextLabel(QStringLiteral("Drag from where they hit to where the ball lands."),
                             [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    column->addWidget(m_hint);
    m_rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    m_chipsScroll = new QScrollArea(m_rows);
    m_chipsScroll->setFrameShape(QFrame::NoFrame);
    m_chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page follows the pane's width, and fitChipPane() relies on that width to ask for the
    // matching height.
    m_chipsScroll->setWidgetResizable(true);
    // The strip on a page of its own, so that the pane sees the Tab stops inside it and is
    // none itself.
    auto* page = new QWidget;
    auto* onPage = new QVBoxLayout(page);
    onPage->setContentsMargins(kChipRingRoom, kChipRingRoom, kChipRingRoom, kChipRingRoom);
    m_chips = new AttackDirectionChipStrip(page);
    onPage->addWidget(m_chips);
    m_chipsScroll->setWidget(page);
    new ChipPaneFit(m_chipsScroll);
    // Queued: the press changes what the strip shows.
    m_chips->setOnPress([this](int i) {
        QMetaObject::invokeMethod(this, [this, i] {
            m_model.chipPressed(i);
            refresh();
        }, Qt::QueuedConnection);
    });
    m_rowsLayout->addWidget(m_chipsScroll);
    column->addWidget(m_rows);
    m_limit = new BCTextLabel(QString::fromUtf8("That’s the most arrows a card can have (") +
                                  QString::number(DirectionsModel::mostArrows) + QStringLiteral(")."),
                              [] { return BC::Typography::footnote(); }, BC::Colors::warning, this);
    m_limit->setObjectName("attackDirectionsLimit");
    column->addWidget(m_limit);
    // The first call builds the chips, since m_rowsBuilt is still false, and needs all the widgets
    // above to exist.
    refresh();
}

void AttackDirectionsEditor::setDirections(QList<EditorArrow> directions) {
    // An owner that hands back the list it was just sent ends here, with no refresh. A list that
    // differs is shown without emitting directionsChanged, so the two sides do not answer each
    // other in a loop.
    if (directions == m_model.directions())
        return;
    m_model.setDirections(std::move(directions));
    refresh();
}

void AttackDirectionsEditor::pointerMoved(const QPointF& start, const QPointF& location) {
    written(m_model.dragChanged(start, location, m_court->side()));
}

void AttackDirectionsEditor::pointerReleased(const QPointF& location) {
    written(m_model.dragEnded(location, m_court->side()));
}

void AttackDirectionsEditor::written(bool changed) {
    // Needed even when the list is unchanged, since the selection or the stroke's preview may have
    // changed. It comes before the signal so that the view already matches the model when the
    // owner reacts.
    refresh();
    if (changed)
        emit directionsChanged(m_model.directions());
}

void AttackDirectionsEditor::refresh() {
    // The arrow the gesture carries: the court keeps the others still while it moves.
    std::optional<QString> moving;
    if (const auto& drag = m_model.drag()) {
        if (const auto* move = std::get_if<DirectionsModel::Move>(&*drag))
            moving = move->id;
        else if (const auto* end = std::get_if<DirectionsModel::End>(&*drag))
            moving = end->id;
        else
            moving = DirectionsModel::draftID();
    }
    m_court->setMoving(std::move(moving));
    m_court->setDirections(m_model.displayedDirections(), m_model.selectedID());
    // Asks the model's own list, without the preview, so the hint stays up while the first arrow
    // is still being drawn.
    const bool empty = m_model.directions().isEmpty();
    m_hint->setVisible(empty);
    m_rows->setVisible(!empty);
    m_limit->setVisible(m_model.atLimit());
    // Chips and controls show each arrow's number and emphasis and the selection: moving or
    // re-aiming an arrow leaves them as they are.
    const auto sameRows = [](const QList<EditorArrow>& a, const QList<EditorArrow>& b) {
        // The form with both ends also compares the lengths, so an added or removed arrow counts
        // as a difference.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const EditorArrow& x, const EditorArrow& y) {
            return x.id == y.id && x.emphasis == y.emphasis;
        });
    };
    // m_rowsBuilt covers the first call with an empty list, when the remembered list and selection
    // already equal the model's.
    if (m_rowsBuilt && sameRows(m_rowsDirections, m_model.directions()) && m_rowsSelection == m_model.selectedID())
        return;
    rebuildRows();
}

void AttackDirectionsEditor::rebuildRows() {
    m_rowsBuilt = true;
    m_rowsDirections = m_model.directions();
    m_rowsSelection = m_model.selectedID();
    if (m_controls) {
        m_rowsLayout->removeWidget(m_controls);
        m_controls->hide(); // not drawn beside the new controls until it is deleted
        m_controls->deleteLater();
        m_controls = nullptr;
    }
    QList<AttackDirectionChipStrip::Chip> chips;
    for (int i = 0; i < m_rowsDirections.size(); ++i) {
        const EditorArrow& arrow = m_rowsDirections[i];
        const bool main = arrow.emphasis == EditorArrow::Emphasis::main;
        // The number is the place in the list, so deleting an arrow renumbers those after it. A
        // secondary arrow in second place gets the texts "2 Secondary" and "Arrow 2, secondary".
        chips.append({arrow.id, QString::number(i + 1) + u' ' + emphasisTitle(arrow.emphasis),
                      main ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.up.right.circle.dotted"),
                      QStringLiteral("Arrow ") + QString::number(i + 1) + QStringLiteral(", ") +
                          emphasisTitle(arrow.emphasis).toLower(),
                      m_rowsSelection == arrow.id});
    }
    m_chips->setChips(std::move(chips));
    fitChipPane(m_chipsScroll);
    if (m_rowsDirections.isEmpty())
        return;

    // The index also fits m_rowsDirections, which was copied from the model at the top of this
    // method. Without a selected arrow in the list there is no row of controls.
    const auto index = m_model.selectedIndex();
    if (!index)
        return;
    auto* controls = new QWidget(m_rows);
    m_controls = controls;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    using Emphasis = EditorArrow::Emphasis;
    auto* emphasis = BCSegmentedControl::create<int>(
        QStringLiteral("Direction"), {int(Emphasis::main), int(Emphasis::secondary)},
        int(m_rowsDirections[*index].emphasis),
        [](const int& e) { return emphasisTitle(Emphasis(e)); }, controls);
    emphasis->setObjectName("attackDirectionEmphasis");
    // Captured by value in both handlers. It stays right because a change of ids, order, emphasis
    // or selection rebuilds these controls; a queued call whose position is past the end by then
    // is refused by the model.
    const int position = *index;
    connect(emphasis, &BCSegmentedControl::selectionChanged, this, [this, position](const QVariant& value) {
        const Emphasis chosen = Emphasis(value.toInt());
        // Queued because written() can lead to rebuildRows(), which hides and discards this very
        // control while it is still emitting.
        QMetaObject::invokeMethod(this, [this, position, chosen] { written(m_model.setEmphasis(position, chosen)); },
                                  Qt::QueuedConnection);
    });
    row->addWidget(emphasis, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* remove = new BCButton(QStringLiteral("Delete arrow"), QStringLiteral("trash"), BCButton::Variant::danger,
                                BCButton::Size::small, false, false, {}, controls);
    remove->setObjectName("deleteAttackDirection");
    connect(remove, &QAbstractButton::clicked, this, [this, position] {
        // Queued for the same reason: removing the arrow discards the button that was clicked.
        QMetaObject::invokeMethod(this, [this, position] { written(m_model.remove(position)); }, Qt::QueuedConnection);
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    m_rowsLayout->addWidget(controls);
}
