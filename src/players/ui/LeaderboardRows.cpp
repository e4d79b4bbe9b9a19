#include "players/ui/LeaderboardRows.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "design/BCViewTasks.h"
#include "players/ui/RanksView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

// Rows made beyond the viewport's edges, so that a short scroll finds them ready.
constexpr int kLeaderboardReach = 240;
// The divider between two rows: one point, inset past the rank.
constexpr int kLeaderboardDivider = 1;
constexpr int kLeaderboardDividerInset = 48;

} // namespace

LeaderboardRows::LeaderboardRows(AppStore& store, QScrollArea* scroll, QWidget* parent)
    : QWidget(parent), m_store(store), m_scroll(scroll) {
    setObjectName(QStringLiteral("leaderboard-rows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_scroll) {
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            m_scrolled = true;
            fill();
        });
        connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fill(); });
    }
    RankingRow::loadCovers(m_store, new BCViewTasks(this));
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        clearRows();
        measure();
        fill();
    });
}

void LeaderboardRows::setRows(QList<RankMetrics::Ranked> ranked, RankMetric metric, std::optional<QString> viewerID) {
    clearRows();
    m_ranked = std::move(ranked);
    m_metric = metric;
    m_viewerID = std::move(viewerID);
    m_viewerIndex.reset();
    if (m_viewerID)
        for (qsizetype i = 0; i < m_ranked.size(); ++i)
            if (m_ranked.at(i).entry.id == *m_viewerID) {
                m_viewerIndex = i;
                break;
            }
    measure();
    fill();
}

// One height for all rows: the tallest of a plain row, a row with medals, a guest's row and
// the viewer's, whose avatar wears a ring. The rows measured are kept, hidden, and the next
// fill gives them to the members they show (or to others) before it makes any row.
void LeaderboardRows::measure() {
    dropProbes();
    int height = 0;
    bool marked = false, guest = false;
    const auto probe = [&](qsizetype i) {
        RankingRow* row = makeRow(i);
        row->hide();
        height = std::max(height, row->sizeHint().height());
        m_probes.append(row);
    };
    for (qsizetype i = 0; i < m_ranked.size(); ++i) {
        const Leaderboard::Entry& entry = m_ranked.at(i).entry;
        const bool hasMarks = !RankingRow::marks(entry).isEmpty();
        const bool isGuest = entry.isGuest.value_or(false);
        if (i > 0 && (hasMarks ? marked : true) && (isGuest ? guest : true))
            continue;
        marked = marked || hasMarks;
        guest = guest || isGuest;
        probe(i);
        if (marked && guest)
            break;
    }
    if (m_viewerIndex)
        probe(*m_viewerIndex);
    m_rowHeight = std::max(height, 1);
    updateGeometry();
}

RankingRow* LeaderboardRows::makeRow(qsizetype index) {
    const RankMetrics::Ranked& pair = m_ranked.at(index);
    auto* row = new RankingRow(m_store, pair.entry, pair.rank, m_viewerIndex == index, m_metric, this);
    connect(row, &QAbstractButton::clicked, this, [this, row] {
        const Leaderboard::Entry entry = row->entry(); // a copy: the list may reuse the row meanwhile
        emit chosen(entry);
    });
    return row;
}

QRect LeaderboardRows::rowRect(qsizetype index) const {
    return {0, int(index) * (m_rowHeight + kLeaderboardDivider), width(), m_rowHeight};
}

QSize LeaderboardRows::sizeHint() const {
    const int n = int(m_ranked.size());
    return {320, n == 0 ? 0 : n * m_rowHeight + (n - 1) * kLeaderboardDivider};
}

QSize LeaderboardRows::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

QList<RankingRow*> LeaderboardRows::builtRows() const {
    return m_rows.values();
}

// The spare row to give to `entry`: the last one that already shows the same badges and as
// many marks, so that none of its parts is shown, hidden or made (else the last one).
static qsizetype leaderboardSpareFor(const QList<RankingRow*>& spare, const Leaderboard::Entry& entry, bool isViewer) {
    const bool guest = entry.isGuest.value_or(false);
    const qsizetype marks = entry.sideQuestMedals ? entry.sideQuestMedals->size() : 0;
    for (qsizetype i = spare.size() - 1; i >= 0; --i) {
        const RankingRow* row = spare.at(i);
        const Leaderboard::Entry& shown = row->entry();
        if (row->isViewer() == isViewer && shown.isGuest.value_or(false) == guest &&
            (shown.sideQuestMedals ? shown.sideQuestMedals->size() : 0) == marks)
            return i;
    }
    return spare.size() - 1;
}

// A dropped row leaves the list at once; it is deleted once the event it may be handling ends.
static void dropLeaderboardRow(RankingRow* row) {
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
}

void LeaderboardRows::dropProbes() {
    for (RankingRow* row : std::exchange(m_probes, {}))
        dropLeaderboardRow(row);
}

void LeaderboardRows::clearRows() {
    // Taken out first: dropping a row that has the focus moves the focus on, which may fill
    // the list again meanwhile.
    const QMap<qsizetype, RankingRow*> rows = std::exchange(m_rows, {});
    for (RankingRow* row : rows)
        dropLeaderboardRow(row);
}

// Makes the rows within reach of the viewport and drops the others. Dropping a row that has
// the focus moves the focus on and the page scrolls to where it went, which asks for a fill
// inside this one: that fill runs when this one is done, not in the middle of its rows.
void LeaderboardRows::fill() {
    if (m_filling) {
        m_fillAgain = true;
        return;
    }
    m_filling = true;
    // The focus moves on once per dropped row, so a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        m_fillAgain = false;
        fillOnce();
        if (!m_fillAgain)
            break;
    }
    m_filling = false;
}

void LeaderboardRows::fillOnce() {
    if (m_ranked.isEmpty() || !isVisible() || !m_scroll) {
        if (!isVisible() && !m_rows.isEmpty())
            return; // kept until shown again
        clearRows();
        return;
    }
    // The rows past the viewport's edges wait for the first scroll: the first frame shows
    // none of them.
    QWidget* viewport = m_scroll->viewport();
    const int beyond = m_scrolled ? kLeaderboardReach : 0;
    const QRect reach = QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).adjusted(0, -beyond, 0, beyond);
    const int stride = m_rowHeight + kLeaderboardDivider;
    const qsizetype first = std::clamp<qsizetype>(reach.top() / stride, 0, m_ranked.size() - 1);
    const qsizetype last = std::clamp<qsizetype>(reach.bottom() / stride, 0, m_ranked.size() - 1);
    if (reach.bottom() < 0 || reach.top() > height()) {
        clearRows();
        return;
    }
    // Rows that leave reach show the members coming into it; a row with the focus or held
    // down is not given to another member under the user's hands.
    QList<RankingRow*> spare;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() < first || it.key() > last) {
            RankingRow* row = it.value();
            if (row->hasFocus() || row->isDown())
                dropLeaderboardRow(row);
            else
                spare.append(row);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // The rows measured last are given out first (the spare searched from its end).
    spare.append(std::exchange(m_probes, {}));
    for (qsizetype i = first; i <= last; ++i) {
        RankingRow*& row = m_rows[i];
        const RankMetrics::Ranked& pair = m_ranked.at(i);
        if (!row && !spare.isEmpty()) {
            row = spare.takeAt(leaderboardSpareFor(spare, pair.entry, m_viewerIndex == i));
            row->setEntry(pair.entry, pair.rank, m_viewerIndex == i, m_metric);
        } else if (!row) {
            row = makeRow(i);
        }
        row->setGeometry(rowRect(i));
        row->show();
    }
    for (RankingRow* row : std::as_const(spare))
        dropLeaderboardRow(row);
}

bool LeaderboardRows::viewerShown(double share) const {
    if (!m_viewerIndex || !isVisible() || !m_scroll)
        return false;
    QWidget* viewport = m_scroll->viewport();
    const QRect row = rowRect(*m_viewerIndex).translated(mapTo(viewport, QPoint(0, 0)));
    const QRect shown = row.intersected(viewport->rect());
    return row.height() > 0 && shown.height() >= share * row.height();
}

RankingRow* LeaderboardRows::reveal(const QString& id) {
    for (qsizetype i = 0; i < m_ranked.size(); ++i) {
        if (m_ranked.at(i).entry.id != id)
            continue;
        if (m_scroll) {
            const QRect row = rowRect(i);
            const QPoint inContent = mapTo(m_scroll->widget(), row.topLeft());
            m_scroll->ensureVisible(inContent.x(), inContent.y() + row.height() / 2, 0, row.height() / 2 + 1);
        }
        fill();
        return m_rows.value(i);
    }
    return nullptr;
}

void LeaderboardRows::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QColor line = BCKit::color(this, BC::Colors::line);
    const int stride = m_rowHeight + kLeaderboardDivider;
    const QRect dirty = event->rect();
    const qsizetype first = std::max<qsizetype>(1, dirty.top() / stride);
    const qsizetype last = std::min<qsizetype>(m_ranked.size() - 1, dirty.bottom() / stride + 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = first; i <= last; ++i)
        p.fillRect(QRect(rtl ? 0 : kLeaderboardDividerInset, int(i) * stride - kLeaderboardDivider,
                         width() - kLeaderboardDividerInset, kLeaderboardDivider),
                   line);
}

void LeaderboardRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setGeometry(rowRect(it.key()));
    fill();
}

void LeaderboardRows::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fill();
}
