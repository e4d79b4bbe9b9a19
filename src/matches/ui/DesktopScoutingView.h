#pragma once
// The main window's "Scouting" section: the team's matches, played ones first, beside the
// selected match's scouts. Once a match is selected one always stays selected.
#include "design/BCRender.h"
#include "matches/ui/DesktopMatchList.h"

#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCEmptyState;
class BCViewTasks;
class QHBoxLayout;

class DesktopScoutingView : public QWidget {
    Q_OBJECT
public:
    // Builds the scout list of one match (the scouting area's view).
    using ScoutList = std::function<QWidget*(AppStore&, const QString& eventID)>;

    DesktopScoutingView(AppStore& store, ScoutList scoutList, QWidget* parent = nullptr);

    static DesktopMatchList::Content listContent(const AppStore& store);
    // The most recent played match, else the earliest upcoming one.
    static std::optional<QString> preferredMatch(const AppStore& store);

    std::optional<QString> selection() const { return m_selection.value(); }
    // A match id replaces the selection; none is ignored.
    void select(const std::optional<QString>& id);
    DesktopMatchList* list() const { return m_list; }
    QWidget* detail() const { return m_detail.data(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list's width at the text size: see the constructor.
    void fitList();
    void showDetail(const std::optional<QString>& id);
    void followPreferred();
    static QCoro::Task<void> runShown(QPointer<DesktopScoutingView> self, AppStore* store, CancellationToken token);

    AppStore& m_store;
    ScoutList m_scoutList;
    QProperty<std::optional<QString>> m_selection;
    std::optional<std::optional<QString>> m_seenPreferred;
    DesktopMatchList* m_list = nullptr;
    QHBoxLayout* m_row = nullptr;
    BCEmptyState* m_empty = nullptr;
    QPointer<QWidget> m_detail;
    std::optional<QString> m_detailID;
    BCViewTasks* m_tasks = nullptr;
    QPropertyNotifier m_selectionNotifier;
    BCRender<DesktopMatchList::Content> m_render;
};
