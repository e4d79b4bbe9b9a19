#pragma once
// The inspector of the desktop match plan editor, "From the scout": what the team's own
// scouted matches against the plan's opponent recorded about each opponent player (attack
// figures, serves, receptions) and, for the players on the card in focus, where their
// attacks landed on the team's court.
#include "matches/MatchPlanContracts.h"

#include <QCoroTask>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>

class AppStore;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;

// The texts of the panel, free of widgets.
namespace scoutevidence {

using Player = MatchPlanContracts::ScoutEvidence::Player;

// "50 %" in the locale's percent format; "–" without attacks.
QString killsText(const Player& player, const QLocale& locale = QLocale());
// "+0.33", "+0.00", "−0.17" in the locale's decimal format, always signed; "–" without attacks.
QString efficiencyText(const Player& player, const QLocale& locale = QLocale());
// "1 match", "0 matches".
QString matchesText(qint64 matches);
// "6 serves, 1 ace, 2 errors · 3 of 5 receptions positive"; empty without serves or receptions.
QString serveReceiveLine(const Player& player);
// "From 4 → zone 1 · 3×", "Unknown start → zone 6 · 1×".
QString routeLine(const MatchPlanContracts::ScoutEvidence::Route& route);
// "Home vs. Falcons, 3 Oct 2026 · …".
QString matchesLine(const QList<MatchPlanContracts::ScoutEvidence::Match>& matches, const QLocale& locale = QLocale());
// "2 imported scouts couldn’t tell which side was yours."
QString unreadableText(qint64 count);
// The players in focus first, then the others, each group in the evidence's order.
QList<Player> orderedPlayers(const QList<Player>& players, const QList<qint64>& focus);

// The court's zones, the row at the net first.
inline const QList<QList<qint64>> landingRows{{4, 3, 2}, {7, 8, 9}, {5, 6, 1}};
// The largest landing count, 1 when that is below 2 or there are none.
qint64 landingPeak(const std::map<qint64, qint64>& landings);
// The fill opacity of a zone's cell.
double landingOpacity(qint64 count, qint64 peak);

} // namespace scoutevidence

// The zone grid of one player's attack landings, the net on top.
class DesktopLandingGrid : public QWidget {
    Q_OBJECT
public:
    DesktopLandingGrid(std::map<qint64, qint64> landings, QList<QList<qint64>> rows, QWidget* parent = nullptr);
    const std::map<qint64, qint64>& landings() const { return m_landings; }
    QSize sizeHint() const override { return {180, 180}; }

private:
    std::map<qint64, qint64> m_landings;
};

// The block of one opponent player.
class DesktopEvidencePlayer : public QWidget {
    Q_OBJECT
public:
    DesktopEvidencePlayer(const scoutevidence::Player& player, bool highlighted, QWidget* parent = nullptr);
};

class DesktopScoutEvidence : public QWidget {
    Q_OBJECT
public:
    DesktopScoutEvidence(AppStore& store, QString eventID, QList<qint64> focus, QWidget* parent = nullptr);

    void setFocus(const QList<qint64>& focus);
    QList<qint64> focus() const { return m_focus; }
    const std::optional<MatchPlanContracts::ScoutEvidence>& evidence() const { return m_evidence; }
    const std::optional<QString>& error() const { return m_error; }
    // Clears the error and loads again; the loaded evidence stays until the answer.
    void reload();
    // Beside the plan it scrolls down on its own; stacked under it, it is as tall as its content.
    void setStacked(bool stacked);
    // The least width of its content.
    int leastWidth() const;

private:
    void redraw();
    static QCoro::Task<void> runLoad(QPointer<DesktopScoutEvidence> self, AppStore* store, QString eventID);

    AppStore& m_store;
    QString m_eventID;
    QList<qint64> m_focus;
    std::optional<MatchPlanContracts::ScoutEvidence> m_evidence;
    std::optional<QString> m_error;
    class BCSideArea* m_scroll = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_shown = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
