#include "planner/desktop/DesktopDrillGrid.h"

#include "design/BCComponentKit.h"
#include "design/ScreenContent.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DiagramWidgets.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

DesktopDrillGrid::DesktopDrillGrid(QScrollArea* area) : QWidget(area), m_area(area) {
    setObjectName(QStringLiteral("macDrillsGridContent"));
    // One stop, its cards walked by the arrows; the card with the keyboard scrolls into view.
    setProperty("bc.arrowWalked", true);
    BC::scrollFollowsFocus(m_area);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &DesktopDrillGrid::placeCards);
    // A card's texts take the text size it is built at: a change builds the cards again, at
    // the height a card now needs.
    BCKit::onTypeSizeChanged(this, [this] { rebuildCards(); });
}

void DesktopDrillGrid::measureCard() {
    // Every card has the height of a sample card at the narrowest column.
    DesktopDrillCard sample(m_drills.constFirst(), false, true);
    sample.resize(minimumColumnWidth, sample.sizeHint().height());
    m_cardHeight = std::max(sample.sizeHint().height(), 120);
}

void DesktopDrillGrid::rebuildCards() {
    for (DesktopDrillCard* card : std::as_const(m_cards))
        diagramwidgets::discard(card);
    for (DesktopDrillCard* card : std::exchange(m_spare, {}))
        diagramwidgets::discard(card);
    m_cards.clear();
    m_shown.clear();
    if (!m_drills.isEmpty())
        measureCard();
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    placeCards();
}

int DesktopDrillGrid::columns(int width) {
    const double inner = std::max(0, width - 2 * margin);
    return std::max(1, int(std::floor((inner + spacing) / (minimumColumnWidth + spacing))));
}

int DesktopDrillGrid::columnCount() const { return columns(width()); }

int DesktopDrillGrid::heightForWidth(int width) const {
    if (m_drills.isEmpty())
        return 2 * margin;
    const int rows = int((m_drills.size() + columns(width) - 1) / columns(width));
    return 2 * margin + rows * m_cardHeight + (rows - 1) * spacing;
}

QSize DesktopDrillGrid::sizeHint() const { return {minimumColumnWidth + 2 * margin, heightForWidth(width())}; }

QRect DesktopDrillGrid::cardRect(int index, int width) const {
    const int count = columns(width);
    const double column = (double(width - 2 * margin) - (count - 1) * spacing) / count;
    const int row = index / count;
    const int col = index % count;
    const int left = margin + int(std::round(col * (column + spacing)));
    const int right = margin + int(std::round(col * (column + spacing) + column));
    return {left, margin + row * (m_cardHeight + spacing), right - left, m_cardHeight};
}

void DesktopDrillGrid::setDrills(QList<PlannerContracts::LibraryDrill> drills, std::optional<QString> selected,
                                 bool showsFit) {
    m_drills = std::move(drills);
    m_indices.clear();
    m_indices.reserve(m_drills.size());
    for (int i = 0; i < m_drills.size(); ++i)
        m_indices.insert(m_drills.at(i).id, i);
    m_selected = std::move(selected);
    m_showsFit = showsFit;
    if (!m_drills.isEmpty() && m_cards.isEmpty())
        measureCard();
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    placeCards();
}

void DesktopDrillGrid::showDrill(const QString& id) {
    for (int i = 0; i < m_drills.size(); ++i)
        if (m_drills.at(i).id == id) {
            const QRect rect = cardRect(i, width());
            m_area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + margin);
            placeCards();
            return;
        }
}

void DesktopDrillGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_sized = true;
    if (event->size().width() != event->oldSize().width())
        setMinimumHeight(heightForWidth(width()));
    placeCards();
}

void DesktopDrillGrid::placeCards() {
    // Made at a default size, the grid has its place in the area once the area lays it out
    // (before it first shows or paints): the cards are built for the rows in view then.
    if (!m_sized)
        return;
    // The rows in view first; the row above and below them once this frame has painted,
    // so that a jump through the grid builds only what it shows.
    place(false);
    if (m_bandQueued)
        return;
    m_bandQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_bandQueued = false;
        place(true);
    }, Qt::QueuedConnection);
}

void DesktopDrillGrid::place(bool band) {
    const int width = this->width();
    const int rowHeight = m_cardHeight + spacing;
    const QRect visible(0, m_area->verticalScrollBar()->value(), width, m_area->viewport()->height());
    const QRect near = visible.adjusted(0, -rowHeight, 0, rowHeight);
    const QRect built = band ? near : visible;
    const auto rowOf = [&](int y) { return std::max(0, (y - margin) / rowHeight); };
    const int firstBuilt = rowOf(built.top());
    const int lastBuilt = rowOf(built.bottom());
    const int count = columns(width);
    // Cards whose drill left the near rows (or changed) show the drills that come in view,
    // in place of building new ones; those left over wait hidden for the rows beside the view.
    QList<DesktopDrillCard*> spare = std::exchange(m_spare, {});
    const auto release = [&](const QString& id) {
        DesktopDrillCard* card = m_cards.take(id);
        // The card built for it again takes the keyboard this one had.
        if (card->hasFocus())
            m_focusDrill = id;
        m_shown.remove(id);
        card->setObjectName(QString());
        spare << card;
    };
    const int firstNear = rowOf(near.top());
    const int lastNear = rowOf(near.bottom());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const int index = m_indices.value(it.key(), -1);
        const int row = index < 0 ? -1 : index / count;
        if (row >= firstNear && row <= lastNear && m_drills.at(index).id == it.key()) {
            ++it;
            continue;
        }
        DesktopDrillCard* card = it.value();
        m_shown.remove(it.key());
        it = m_cards.erase(it);
        card->setObjectName(QString());
        spare << card;
    }
    // Cards of the near rows stay while they show their drill as it is; the rows in view
    // (or all near ones) get their missing cards.
    for (int row = firstNear; row <= lastNear; ++row)
        for (int col = 0; col < count; ++col) {
            const int index = row * count + col;
            if (index >= m_drills.size())
                break;
            const PlannerContracts::LibraryDrill& drill = m_drills.at(index);
            const bool selected = m_selected == drill.id;
            DesktopDrillCard* card = m_cards.value(drill.id);
            if (card) {
                const CardShown& shown = m_shown[drill.id];
                if (shown.selected != selected || shown.showsFit != m_showsFit || !(shown.drill == drill)) {
                    release(drill.id);
                    card = nullptr;
                }
            }
            if (!card) {
                if (row < firstBuilt || row > lastBuilt)
                    continue;
                const auto fits = std::find_if(spare.begin(), spare.end(),
                                               [&](DesktopDrillCard* c) { return c->canShow(drill, m_showsFit); });
                if (fits != spare.end()) {
                    card = *fits;
                    spare.erase(fits);
                    card->setGeometry(cardRect(index, width));
                    card->setDrill(drill, selected);
                } else {
                    card = new DesktopDrillCard(drill, selected, m_showsFit, this);
                    connect(card, &DesktopDrillCard::clicked, this, [this, card] { emit drillClicked(card->drillID()); });
                    card->installEventFilter(this);
                    card->setProperty("bc.focusRing", true);
                }
                m_cards.insert(drill.id, card);
                m_shown.insert(drill.id, CardShown{drill, selected, m_showsFit});
            }
            card->setGeometry(cardRect(index, width));
            card->show();
        }
    // Only the stop's card takes Tab; while it is not built the grid itself does.
    const QString stop = stopID();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->setFocusPolicy(it.key() == stop ? Qt::StrongFocus : Qt::NoFocus);
    for (DesktopDrillCard* card : std::as_const(spare))
        card->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(m_cards.contains(stop) || stop.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    focusPending();
    if (!band) {
        for (DesktopDrillCard* card : spare)
            card->hide();
        m_spare = spare;
        return;
    }
    for (DesktopDrillCard* card : spare)
        diagramwidgets::discard(card);
}

QString DesktopDrillGrid::stopID() const {
    if (m_drills.isEmpty())
        return {};
    if (m_selected && m_indices.contains(*m_selected))
        return *m_selected;
    return m_drills.constFirst().id;
}

void DesktopDrillGrid::focusPending() {
    if (!m_focusDrill)
        return;
    if (DesktopDrillCard* card = m_cards.value(*m_focusDrill); card && card->isVisible()) {
        m_focusDrill.reset();
        card->setFocus(Qt::TabFocusReason);
    }
}

void DesktopDrillGrid::walkTo(int index) {
    if (m_drills.isEmpty())
        return;
    const QString id = m_drills.at(std::clamp(index, 0, int(m_drills.size()) - 1)).id;
    m_focusDrill = id;
    if (m_selected != id)
        emit drillClicked(id);
    showDrill(id);
    focusPending();
}

void DesktopDrillGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (const QString stop = stopID(); !stop.isEmpty()) {
        m_focusDrill = stop;
        showDrill(stop);
        focusPending();
    }
}

bool DesktopDrillGrid::eventFilter(QObject* watched, QEvent* event) {
    auto* card = qobject_cast<DesktopDrillCard*>(watched);
    if (!card || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int at = m_indices.value(card->drillID(), -1);
    if (at < 0 || (key->modifiers() & ~Qt::KeypadModifier))
        return QWidget::eventFilter(watched, event);
    const int across = columnCount();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (key->key()) {
    case Qt::Key_Left: walkTo(at + (rtl ? 1 : -1)); return true;
    case Qt::Key_Right: walkTo(at + (rtl ? -1 : 1)); return true;
    case Qt::Key_Up: walkTo(at - across >= 0 ? at - across : at); return true;
    case Qt::Key_Down: walkTo(at + across < m_drills.size() ? at + across : at); return true;
    case Qt::Key_Home: walkTo(0); return true;
    case Qt::Key_End: walkTo(int(m_drills.size()) - 1); return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: emit drillClicked(card->drillID()); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}
