#pragma once
// The rows of the leaderboard lens, built lazily: the list takes the height of all its
// rows, but only the rows within reach of the scroll area's viewport exist as widgets (those
// in it until the list first scrolls);
// a row that scrolls out of reach shows a member coming into it (rows are made only when
// none is free, and dropped when more are free than needed). Rows share one
// height and are drawn with a divider inset under the rank between them.
#include "club/leagues/RankMetric.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class QScrollArea;
class RankingRow;

class LeaderboardRows : public QWidget {
    Q_OBJECT
public:
    LeaderboardRows(AppStore& store, QScrollArea* scroll, QWidget* parent = nullptr);

    void setRows(QList<RankMetrics::Ranked> ranked, RankMetric metric, std::optional<QString> viewerID);
    qsizetype count() const { return m_ranked.size(); }
    // The row of `index` in this widget's coordinates.
    QRect rowRect(qsizetype index) const;
    // The row widgets that exist now (those within reach of the viewport).
    QList<RankingRow*> builtRows() const;
    // Whether at least `share` of the viewer's row shows in the viewport.
    bool viewerShown(double share) const;
    // Scrolls the row of `id` into view and builds it.
    RankingRow* reveal(const QString& id);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const Leaderboard::Entry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void measure();
    void fill();
    void fillOnce();
    void clearRows();
    void dropProbes();
    RankingRow* makeRow(qsizetype index);

    AppStore& m_store;
    QPointer<QScrollArea> m_scroll;
    QList<RankMetrics::Ranked> m_ranked;
    RankMetric m_metric = RankMetric::points;
    std::optional<QString> m_viewerID;
    std::optional<qsizetype> m_viewerIndex;
    int m_rowHeight = 56;
    QMap<qsizetype, RankingRow*> m_rows;
    // The rows the last measure made, hidden until a fill gives them to members.
    QList<RankingRow*> m_probes;
    // A fill runs; a fill asked for meanwhile (a dropped row that had the focus moves it on,
    // and the page scrolls to it) runs once it is done.
    bool m_filling = false;
    // The list has scrolled once: rows are made beyond the viewport's edges from then on.
    bool m_scrolled = false;
    bool m_fillAgain = false;
};
