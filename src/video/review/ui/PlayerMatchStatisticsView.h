#pragma once
// "Match statistics" of a player's match page: the chosen scout's team numbers as a
// table with the viewer's team first, then a card per team with every scouted player's
// touches and a one-line summary. The server computes every number; this only orders
// the sides and writes the texts.
#include "scouting/PlayerMatchStatistics.h"

#include <QPointer>
#include <QWidget>

class PlayerMatchStore;
class QVBoxLayout;

class PlayerMatchStatisticsView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QStringList values; // one per side, in side order
        bool operator==(const Row&) const = default;
    };

    explicit PlayerMatchStatisticsView(PlayerMatchStore& match, QWidget* parent = nullptr);

    // Away then home when the viewer's team is away; home then away otherwise.
    static QList<ScoutSide> sideOrder(std::optional<ScoutSide> ownSide);
    // The five table rows, each with one value per side.
    static QList<Row> rows(const PlayerMatch::Statistics& statistics, const QList<ScoutSide>& sides);
    // "Serve 3 aces, 1 errors of 12 · Reception 62% positive of 8 · …".
    static QString playerLine(const PlayerMatch::Statistics::Player& player);

private:
    void render();

    QPointer<PlayerMatchStore> m_match;
    QVBoxLayout* m_layout = nullptr;
};
