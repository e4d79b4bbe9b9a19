#pragma once
// The small views of a player's loaded insights: the three headline figures, one scored
// session as a row, the scoring sessions as a list, and the comparison with teammates.
// They load nothing; the player pages hand them the insights.
#include "design/BCRender.h"
#include "players/PlayerInsights.h"

#include <QWidget>

class QBoxLayout;
class BCTextLabel;

// "Total points", "Sessions this month", "Session streak" side by side on a raised card;
// stacked at accessibility text sizes.
class PlayerStatsView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerStatsView(PlayerInsights::Player player, QWidget* parent = nullptr);

    // The numbers as shown: integers with the locale's grouping.
    static QList<QString> figures(const PlayerInsights::Player& player, const QLocale& locale = QLocale());
    static const QList<QString>& labels();

private:
    QBoxLayout* m_tiles = nullptr;
    BCRender<bool> m_render;
};

// Date, title and "+<points> Team Points" in one line (a column at accessibility sizes);
// read as "<title>, <full date>, <points> points".
class ScoringSessionRow : public QWidget {
    Q_OBJECT
public:
    explicit ScoringSessionRow(PlayerInsights::ScoringSession session, QWidget* parent = nullptr);

    static QString dateText(const QDateTime& date, const QLocale& locale = QLocale());
    static QString pointsText(qint64 points);
    static QString spokenLabel(const PlayerInsights::ScoringSession& session, const QLocale& locale = QLocale());

private:
    QBoxLayout* m_parts = nullptr;
    BCRender<bool> m_render;
};

// "Scoring sessions": every scored session in the order received, and the note that the
// numbers are the events' current points.
class ScoringHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit ScoringHistoryView(const PlayerInsights& insights, QWidget* parent = nullptr);
    static QString note();
};

// "Player insights": the standing among teammates of the same position, how it is
// ranked, and the points history.
class PlayerComparisonView : public QWidget {
    Q_OBJECT
public:
    PlayerComparisonView(const PlayerInsights& insights, const QString& teamName, QWidget* parent = nullptr);

    static QString footnote(const QString& teamName);
    static QString spokenComparison(const PlayerInsights::Comparison& comparison);
};
