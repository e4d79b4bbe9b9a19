#pragma once
// The main window's "Match plans" section: the team's matches with their plan status beside
// the selected match's plan editor. The list steps aside while an opponent card is edited.
#include "design/BCRender.h"
#include "matches/ui/DesktopMatchList.h"

#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <optional>

class AppStore;
class BCEmptyState;
class BCViewTasks;
class DesktopMatchPlanView;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;

class DesktopMatchPlansView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopMatchPlansView(AppStore& store, QWidget* parent = nullptr);

    // The plan status of a match: "No plan", "Draft", "Shared" or none.
    static std::optional<QString> planStatus(const AppStore& store, const QString& eventID);
    static DesktopMatchList::Content listContent(const AppStore& store);

    std::optional<QString> selection() const { return m_selection.value(); }
    void select(const std::optional<QString>& id) { m_selection = id; }
    bool cardDraftOpen() const { return m_cardDraftOpen.value(); }
    DesktopMatchList* list() const { return m_list; }
    DesktopMatchPlanView* editor() const;

private:
    void showEditor(const std::optional<QString>& id);
    // `again` (the window's Refresh) asks for every plan status anew, not only the missing ones.
    static QCoro::Task<void> runShown(QPointer<DesktopMatchPlansView> self, AppStore* store, CancellationToken token,
                                      bool again);

    AppStore& m_store;
    QProperty<std::optional<QString>> m_selection;
    QProperty<bool> m_cardDraftOpen{false};
    DesktopMatchList* m_list = nullptr;
    QFrame* m_divider = nullptr;
    QHBoxLayout* m_row = nullptr;
    // Under the list's picker where it gives way to one: the empty state or the editor.
    QWidget* m_detail = nullptr;
    QVBoxLayout* m_detailColumn = nullptr;
    BCEmptyState* m_empty = nullptr;
    QPointer<DesktopMatchPlanView> m_editor;
    std::optional<QString> m_editorID;
    BCViewTasks* m_tasks = nullptr;
    bool m_refreshing = false;
    QPropertyNotifier m_selectionNotifier;
    QPropertyNotifier m_draftNotifier;
    BCRender<DesktopMatchList::Content> m_render;
};
