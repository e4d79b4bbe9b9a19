#pragma once
// The desktop league screen's match views: one league match as a list line, and the
// home-by-away cross table of the whole league, with its cells worked out as plain values.
#include "club/leagues/TeamLeague.h"

#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

// One match: both teams (the own team marked), the detail line and the set counts.
class DesktopMatchRow : public QWidget {
    Q_OBJECT
public:
    DesktopMatchRow(const TeamLeague::Match& match, const std::optional<TeamLeague::TeamRef>& own,
                    QWidget* parent = nullptr);
    static QString detailText(const TeamLeague::Match& match);
    static QString spokenLabel(const TeamLeague::Match& match);
};

// The cross table: one row per table team at home, one column per team away. One Tab stop:
// the arrows choose the team before or after the selected one (Home and End the first and
// the last), Escape lets it go; the view follows the chosen team's row and column.
class DesktopResultsGrid : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        enum class Kind { diagonal, unscheduled, match };
        Kind kind = Kind::diagonal;
        QString text;   // "3:1", a short date, or "–"
        QString label;  // tooltip and spoken label; empty on the diagonal
        enum class Fill { none, own, won, lost, open } fill = Fill::none;
        enum class Border { none, highlight, selection } border = Border::none;
        bool bold = false;
        double opacity = 1;
        bool operator==(const Cell&) const = default;
    };
    struct Header {
        QString badge;
        QString name;
        bool own = false;
        bool selected = false;
        bool operator==(const Header&) const = default;
    };

    DesktopResultsGrid(const TeamLeague& league, std::optional<QString> selected, std::optional<qint64> highlight,
                       QSize cell, QWidget* parent = nullptr);
    ~DesktopResultsGrid() override;

    // The cells of row team r (home) and column team c (away), in table order.
    static QList<QList<Cell>> cells(const TeamLeague& league, const std::optional<QString>& selected,
                                    std::optional<qint64> highlight);
    static QList<Header> headers(const TeamLeague& league, const std::optional<QString>& selected);
    // The text of a match: its teams, matchday and result or date.
    static QString matchText(const TeamLeague::Match& match);

    void setHighlight(std::optional<qint64> highlight);
    const QList<QList<Cell>>& shownCells() const { return m_cells; }
    QSize sizeHint() const override;
    // A cell's size: the given one, or what the texts need at a larger text size.
    QSize cellSize() const { return m_cell; }
    // The cell under a point of the widget, as (row, column); none outside the cells.
    std::optional<std::pair<int, int>> cellAt(const QPoint& point) const;

signals:
    // A team chosen by keyboard (its uuid), or none.
    void teamChosen(const std::optional<QString>& teamUuid);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect cellRect(int row, int column) const;
    void measure();

    TeamLeague m_league;
    std::optional<QString> m_selected;
    std::optional<qint64> m_highlight;
    QSize m_minimumCell;
    QSize m_cell;
    int m_headerHeight = 0;
    int m_nameWidth = 0;
    QList<Header> m_headers;
    QList<QList<Cell>> m_cells;
    struct Texts;
    std::unique_ptr<Texts> m_texts;
};
