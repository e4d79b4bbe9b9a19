#pragma once
// A player's page: the cover header, name, position and team, the figures, the standing
// among teammates and the scored sessions (PlayerDetailView, which shows loaded insights
// and offers the signed-in player "Manage photo"), and the screen of the `playerPage`
// destination that loads the insights for the active team (PlayerPageView).
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "players/PlayerInsights.h"

#include <QProperty>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCViewTasks;
class PlayerHeaderView;
class QStackedWidget;
class QVBoxLayout;

class PlayerDetailView : public QWidget {
    Q_OBJECT
public:
    using CoverChanged = std::function<void(std::optional<QString>)>;

    PlayerDetailView(AppStore& store, PlayerInsights insights, QString teamName, CoverChanged onCoverChanged = {},
                     QWidget* parent = nullptr);

    // "Setter · Eagles", or the team alone without a position.
    static QString identityLine(const PlayerInsights::Player& player, const QString& teamName);
    // "By total points among active setters. Ties share a rank."
    static QString comparisonCaption(const PlayerInsights::Comparison& comparison);

    // The cover path shown now: the one changed on this page, else the insights'.
    std::optional<QString> currentCover() const;
    // The absolute address of the current cover on the API's host, if any.
    std::optional<QString> coverURL() const;
    bool canManagePhoto() const;
    void managePhoto();
    // The cover sheet reported a new cover (none after a removal).
    void coverChanged(std::optional<QString> cover);

private:
    struct PhotoRequest {
        QString teamID;
        bool operator==(const PhotoRequest&) const = default;
    };
    QDialog* coverSheet(const PhotoRequest& request);
    void build();

    AppStore& m_store;
    const PlayerInsights m_insights;
    const QString m_teamName;
    const CoverChanged m_onCoverChanged;
    QProperty<std::optional<QString>> m_updatedCover;
    QProperty<bool> m_coverChanged{false};
    QProperty<std::optional<PhotoRequest>> m_photoRequest;
    PlayerHeaderView* m_header = nullptr;
    BCButton* m_manage = nullptr;
    BCRender<std::pair<std::optional<QString>, bool>> m_render;
    BCPresentation<PhotoRequest> m_sheet;
};

class PlayerPageView : public QWidget {
    Q_OBJECT
public:
    PlayerPageView(AppStore& store, QString playerID, QWidget* parent = nullptr);
    ~PlayerPageView() override;

    struct Model {
        enum class State { loading, failed, loaded } state = State::loading;
        QString error;
        QString title;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const std::optional<PlayerInsights>& insights,
                         const std::optional<QString>& error);

    const QString& playerID() const { return m_playerID; }
    std::optional<PlayerInsights> insights() const { return m_insights.value(); }
    std::optional<QString> error() const { return m_error.value(); }
    PlayerDetailView* detail() const { return m_detail; }
    // Loads the insights for the active team; nothing without one.
    QCoro::Task<void> load();

signals:
    void destinationRequested(const QString& name, const QString& id);

private:
    void apply(const Model& model);

    AppStore& m_store;
    const QString m_playerID;
    QProperty<std::optional<PlayerInsights>> m_insights;
    QProperty<std::optional<QString>> m_error;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failedPage = nullptr;
    QVBoxLayout* m_failedColumn = nullptr;
    QWidget* m_recovery = nullptr;
    QWidget* m_detailPage = nullptr;
    QVBoxLayout* m_detailColumn = nullptr;
    PlayerDetailView* m_detail = nullptr;
    std::optional<PlayerInsights> m_shownInsights;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
