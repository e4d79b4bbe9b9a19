#pragma once
// The player inspector of the desktop rankings: the entry's three leaderboard figures at
// once, then the player's insights loaded from the server (points per scored session, the
// latest of them, the standing within the position), a link to the player page, and for a
// coach looking at a guest the conversion into a team member.
#include "design/BCRender.h"
#include "players/PlayerInsights.h"
#include "players/PlayerPeekSelection.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>

class AppStore;
class BCViewTasks;
class QVBoxLayout;

// What loading a peek's insights came to: the insights, or the text of the failure ("This
// player is no longer available on this team." for a 404). None when the answer was dropped:
// cancelled, the store's scope changed meanwhile, or the selection's team is no longer active.
// A failure passes the store's session-expiry handling first.
struct PlayerPeekLoad {
    std::optional<PlayerInsights> insights;
    QString error;
};
QCoro::Task<std::optional<PlayerPeekLoad>> loadPlayerPeek(AppStore* store, PlayerPeekSelection selection);

// Points per session as bars, with three day marks under them.
class DesktopPeekSessionBars : public QWidget {
    Q_OBJECT
public:
    DesktopPeekSessionBars(QList<PlayerInsights::ScoringSession> sessions, QWidget* parent = nullptr);
    struct Mark {
        QString text;
        QRectF rect; // where it is drawn: as wide as the text, under its bar, inside the chart
    };
    QList<Mark> marks() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PlayerInsights::ScoringSession> m_sessions;
};

class DesktopPlayerPeek : public QWidget {
    Q_OBJECT
public:
    DesktopPlayerPeek(AppStore& store, PlayerPeekSelection selection, QWidget* parent = nullptr);
    ~DesktopPlayerPeek() override;

    // The scored sessions by date, earliest first, at most the 12 latest.
    static QList<PlayerInsights::ScoringSession> recentSessions(const PlayerInsights& insights);

    struct Model {
        QString name;
        QString subline;
        QList<QString> figures; // points, sessions, streak
        enum class Part { loading, failed, loaded } part = Part::loading;
        QString error;
        QList<PlayerInsights::ScoringSession> sessions;
        QString chartLabel;
        std::optional<QString> comparison;
        QString comparisonCaption;
        bool convertible = false;
        bool converting = false;
        std::optional<QString> conversionError;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const PlayerPeekSelection& selection,
                         const std::optional<PlayerInsights>& insights, const std::optional<QString>& error,
                         bool converting, const std::optional<QString>& conversionError);

    const PlayerPeekSelection& selection() const { return m_selection; }
    std::optional<PlayerInsights> insights() const { return m_insights.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    // "Try again" and "Convert to team member".
    void load();
    void convert();

signals:
    void destinationRequested(const QString& name, const QString& id);
    // "history" (the scoring sessions) or "comparison", for a host that can show them.
    void screenRequested(const QString& name);

private:
    void apply(const Model& model);
    QCoro::Task<void> runLoad();

    AppStore& m_store;
    PlayerPeekSelection m_selection;
    QProperty<std::optional<PlayerInsights>> m_insights;
    QProperty<std::optional<QString>> m_error;
    QProperty<bool> m_converting{false};
    QProperty<std::optional<QString>> m_conversionError;

    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
