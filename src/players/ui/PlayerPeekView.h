#pragma once
// The quick look at a player that the ranks screen opens in a sheet: the header, the
// player's totals loaded fresh from the server, the standing among teammates of the same
// position, links on to the player page, the scoring history and the comparison, and for a
// coach looking at a guest the conversion into a team member (after a confirmation).
#include "design/BCRender.h"
#include "players/PlayerInsights.h"
#include "players/PlayerPeekSelection.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCViewTasks;
class QVBoxLayout;

class PlayerPeekView : public QWidget {
    Q_OBJECT
public:
    PlayerPeekView(AppStore& store, PlayerPeekSelection selection, QWidget* parent = nullptr);
    ~PlayerPeekView() override;

    struct Model {
        QString name;
        QString subtitle;
        enum class Part { loading, failed, loaded, empty } part = Part::loading;
        QString error;
        QString totalPoints;
        QString attendance;
        QString streak;
        bool convertible = false;
        std::optional<QString> conversionError;
        enum class Comparison { none, shown, unavailable } comparison = Comparison::none;
        QStringList comparisonLines;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const PlayerPeekSelection& selection,
                         const std::optional<PlayerInsights>& insights, const std::optional<QString>& error,
                         bool loading, const std::optional<QString>& conversionError);

    const PlayerPeekSelection& selection() const { return m_selection; }
    std::optional<PlayerInsights> insights() const { return m_insights.value(); }
    bool loading() const { return m_loading.value(); }
    bool converting() const { return m_converting; }
    // "Try again".
    void load();
    // The conversion alert; "Convert" in it runs convert().
    void confirmConversion();
    void convert();

signals:
    // "playerPage" with the player's identifier.
    void destinationRequested(const QString& name, const QString& id);
    // "history" (the scoring sessions) or "comparison".
    void screenRequested(const QString& name);
    // The peek is done: its team is gone, or a conversion ended.
    void closeRequested();

private:
    void apply(const Model& model);
    // `again` (the window's Refresh) keeps the figures shown until the new ones come.
    QCoro::Task<void> runLoad(bool again = false);

    AppStore& m_store;
    PlayerPeekSelection m_selection;
    QProperty<std::optional<PlayerInsights>> m_insights;
    QProperty<std::optional<QString>> m_error;
    QProperty<bool> m_loading{true};
    QProperty<std::optional<QString>> m_conversionError;
    bool m_converting = false;

    QVBoxLayout* m_column = nullptr;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
