#pragma once
// "This week": the week's trainings with what each earned or can still earn, the weekly
// pair bonus, the way to the next Standard Pack, the player's token bookings and the rules
// of the token game. Shows what the central store holds and asks it to load.
#include "design/BCRender.h"
#include "squad/SquadRoute.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AppStore;
class BCViewTasks;
class QStackedWidget;
class QVBoxLayout;

namespace SquadRouteTexts {
QString weekSummary(qsizetype sessions);
QString statusText(const SquadRoute::Session& session);
// "+10", "Up to +12", or none.
std::optional<QString> tokenText(const SquadRoute::Session& session, const SquadHome::Rules& rules);
QString rewardNote(qint64 balance, qint64 cost, qint64 possible);
// "+5", "0", "-3".
QString amountText(qint64 delta);
QString activityLabel(const SquadRoute::Activity& entry, const QLocale& locale = QLocale());
QString pairLabel(const SquadRoute::PairBonus& bonus);
QStringList rules(const SquadHome::Rules& rules, const QLocale& locale = QLocale());
} // namespace SquadRouteTexts

class SquadRouteView : public QWidget {
    Q_OBJECT
public:
    explicit SquadRouteView(AppStore& store, QWidget* parent = nullptr);
    ~SquadRouteView() override;

    struct Model {
        enum class State { loading, failed, route } state = State::loading;
        QString error;
        std::optional<SquadRoute> route;
        std::optional<qint64> balance;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store);

    QCoro::Task<void> reload();
    QCoro::Task<void> refresh();

private:
    void apply(const Model& model);

    AppStore& m_store;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failedPage = nullptr;
    QVBoxLayout* m_failedColumn = nullptr;
    QWidget* m_recovery = nullptr;
    QString m_recoveryText;
    QWidget* m_routePage = nullptr;
    QWidget* m_body = nullptr;
    std::optional<Model> m_shown;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
