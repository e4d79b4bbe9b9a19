#include "planner/desktop/DesktopDrillGrid.h"

#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DiagramWidgets.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

DesktopDrillGrid::DesktopDrillGrid(QScrollArea* area) : QWidget(area), m_area(area) {
    setObjectName(QStringLiteral("macDrillsGridContent"));
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &DesktopDrillGrid::placeCards);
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

QString DesktopDrillGrid::cardKey(const PlannerContracts::LibraryDrill& drill, bool selected, bool showsFit) {
    return drill.name + QLatin1Char('\t') + drill.durationAndPlayersText() + QLatin1Char('\t') +
           drill.sourceAndRunsText() + QLatin1Char('\t') + (drill.fit ? drill.fit->shortText() : QString()) +
           QLatin1Char('\t') + QString::number(selected) + QString::number(showsFit) + QLatin1Char('\t') +
           QString::fromUtf8(coding::encode(drill.drillContent, coding::wire()));
}

void DesktopDrillGrid::setDrills(QList<PlannerContracts::LibraryDrill> drills, std::optional<QString> selected,
                                 bool showsFit) {
    m_drills = std::move(drills);
    m_selected = std::move(selected);
    m_showsFit = showsFit;
    if (!m_drills.isEmpty() && m_cards.isEmpty()) {
        // Every card has the height of a sample card at the narrowest column.
        DesktopDrillCard sample(m_drills.first(), false, true);
        sample.resize(minimumColumnWidth, sample.sizeHint().height());
        m_cardHeight = std::max(sample.sizeHint().height(), 120);
    }
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    placeCards();
}

void DesktopDrillGrid::showDrill(const QString& id) {
    for (int i = 0; i < m_drills.size(); ++i)
        if (m_drills[i].id == id) {
            const QRect rect = cardRect(i, width());
            m_area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + margin);
            placeCards();
            return;
        }
}

void DesktopDrillGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        setMinimumHeight(heightForWidth(width()));
    placeCards();
}

void DesktopDrillGrid::placeCards() {
    const int width = this->width();
    // The visible band of the grid and one row above and below it.
    const QRect visible(0, m_area->verticalScrollBar()->value(), width, m_area->viewport()->height());
    const QRect band = visible.adjusted(0, -(m_cardHeight + spacing), 0, m_cardHeight + spacing);
    QSet<QString> kept;
    const int count = columns(width);
    const int rowHeight = m_cardHeight + spacing;
    const int firstRow = std::max(0, (band.top() - margin) / rowHeight);
    const int lastRow = std::max(0, (band.bottom() - margin) / rowHeight);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < count; ++col) {
            const int index = row * count + col;
            if (index >= m_drills.size())
                break;
            const PlannerContracts::LibraryDrill& drill = m_drills[index];
            const bool selected = m_selected == drill.id;
            const QString key = cardKey(drill, selected, m_showsFit);
            DesktopDrillCard* card = m_cards.value(drill.id);
            if (card && m_cardKeys.value(drill.id) != key) {
                diagramwidgets::discard(card);
                card = nullptr;
            }
            if (!card) {
                card = new DesktopDrillCard(drill, selected, m_showsFit, this);
                const QString id = drill.id;
                connect(card, &DesktopDrillCard::clicked, this, [this, id] { emit drillClicked(id); });
                m_cards.insert(drill.id, card);
                m_cardKeys.insert(drill.id, key);
            }
            card->setGeometry(cardRect(index, width));
            card->show();
            kept.insert(drill.id);
        }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        diagramwidgets::discard(it.value());
        m_cardKeys.remove(it.key());
        it = m_cards.erase(it);
    }
}
