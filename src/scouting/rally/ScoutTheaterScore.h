#pragma once
// The one-line score of theater mode: the running set, both teams with their points,
// the serving ball and the rally being played. Draws no background of its own.
#include "scouting/CurrentSet.h"
#include "scouting/ScoutSide.h"

#include <QPropertyNotifier>
#include <QWidget>
#include <optional>

class BCSymbolLabel;
class BCTextLabel;
class BCClampedText;
class ScoutingWorkspace;

class ScoutTheaterScore : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QString badge;
        QString homeName;
        QString awayName;
        qint64 homeScore = 0;
        qint64 awayScore = 0;
        std::optional<ScoutSide> serving;
        std::optional<QString> rally; // shown while the set runs
        QString accessibleLabel;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const std::optional<CurrentSet>& current, const QString& homeName, const QString& awayName);

    explicit ScoutTheaterScore(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    const Model& model() const { return m_model; }

private:
    void refresh();
    void apply(const Model& model);

    ScoutingWorkspace& m_workspace;
    Model m_model;
    BCTextLabel* m_badge;
    BCClampedText* m_homeName;
    BCSymbolLabel* m_homeBall;
    BCTextLabel* m_homeScore;
    BCTextLabel* m_awayScore;
    BCSymbolLabel* m_awayBall;
    BCClampedText* m_awayName;
    BCTextLabel* m_rally;
};
