/*
 * Shows a training plan in two places, as the full planner screen and as the preview on an event
 * page. Both keep a stack with a loading page, a failure page and the workspace, and refresh picks
 * one from the store's error and loaded state whenever the store reports a change. The planner
 * screen also handles leaving: requestLeave asks the store for the next step, and leaveTask saves,
 * suspends the store and calls the dismiss callback. Work that outlasts a widget holds the store
 * by shared pointer and the widget by QPointer, which is tested again after waiting.
 */
#include "planner/desktop/DesktopPlannerView.h"

#include "base/DateFieldFormat.h"
#include "design/BCButton.h"
#include "design/BCUnsavedText.h"
#include "design/BCAlert.h"
#include "design/BCFeedback.h"
#include "design/BCViewTasks.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "design/RecoveryView.h"
#include "events/ui/EventViewSupport.h"
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"
#include "store/AppStore.h"
#include "store/TrainingPlannerFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* plannerViewLoading(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("plannerLoading"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new BCProgressBar(QStringLiteral("Loading training plan\u2026"), std::nullopt, std::nullopt, page));
    column->addStretch(1);
    return page;
}

// The failure page, rebuilt when the text changes; its retry loads the same store again.
QWidget* plannerViewFailure(const std::shared_ptr<TrainingPlannerStore>& planner, const QString& error,
                            QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("plannerLoadFailed"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch(1);
    // The page does not keep the store alive; a retry after the store has gone ends without doing
    // anything.
    const std::weak_ptr<TrainingPlannerStore> weak = planner;
    column->addWidget(new StudioRecoveryView(QStringLiteral("Plan couldn\u2019t load"), error,
                                             [weak]() -> QCoro::Task<void> {
                                                 if (const auto store = weak.lock())
                                                     co_await store->load();
                                             },
                                             page));
    column->addStretch(1);
    return page;
}

// Puts next into the stack in place of the slot's page and updates the caller's pointer. An empty
// slot just adds, and a null next just removes. The caller still has to make the new page current.
void plannerViewReplace(QStackedWidget* stack, QWidget*& slot, QWidget* next) {
    if (slot) {
        stack->removeWidget(slot);
        slot->hide();
        // Deleted later, because the change may come while a handler of the old page, such as its
        // retry, has yet to return.
        slot->deleteLater();
    }
    slot = next;
    if (next)
        stack->addWidget(next);
}

} // namespace

// --- The planner screen -------------------------------------------------------------------------

DesktopPlannerView::DesktopPlannerView(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, Event event,
                                       std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_app(app), m_planner(std::move(planner)), m_event(std::move(event)),
      m_dismiss(std::move(dismiss)) {
    setObjectName(QStringLiteral("macPlanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chrome = new QHBoxLayout;
    m_header = chrome;
    chrome->setContentsMargins(8, 4, 8, 4);
    m_back = new BCButton(QStringLiteral("Trainings"), QStringLiteral("chevron.left"), BCButton::Variant::ghost,
                          BCButton::Size::small, false, false, {}, this);
    m_back->setObjectName(QStringLiteral("plannerBack"));
    m_back->setToolTip(QStringLiteral("Back to trainings"));
    connect(m_back, &QAbstractButton::clicked, this, &DesktopPlannerView::requestLeave);
    chrome->addWidget(m_back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(m_event.title, this);
    title->setObjectName(QStringLiteral("plannerTitle"));
    // A title typed with markup characters is shown as typed and not read as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(BC::font(BC::TextStyle::headline, QFont::DemiBold));
    titles->addWidget(title);
    auto* subtitle = new QLabel(DesktopPlannerView::subtitle(m_event), this);
    subtitle->setObjectName(QStringLiteral("plannerSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(BC::font(BC::TextStyle::footnote, QFont::Normal));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(subtitle);
    chrome->addLayout(titles, 1);
    m_title = title;
    m_subtitle = subtitle;
    column->addLayout(chrome);
    // The training as the store has it now: a move or a rename shows in the header at once.
    const auto follow = [this, title, subtitle] {
        // When the store does not have the event, the header keeps its last text.
        if (const std::optional<Event> stored = eventsui::storedEvent(m_app, m_event.id)) {
            title->setText(stored->title);
            subtitle->setText(DesktopPlannerView::subtitle(*stored));
        }
    };
    for (auto signal : {&AppStore::detailsChanged, &AppStore::eventsChanged, &AppStore::pastEventsChanged})
        connect(&m_app, signal, this, follow);
    m_stack = new QStackedWidget(this);
    m_loading = plannerViewLoading(m_stack);
    m_stack->addWidget(m_loading);
    column->addWidget(m_stack, 1);

    m_tasks = new BCViewTasks(this);
    // The task holds the store itself and not the view, so a load that is under way does not
    // depend on the view's lifetime.
    const std::shared_ptr<TrainingPlannerStore> store = m_planner;
    m_tasks->task(QStringLiteral("load"), [store](CancellationToken) -> QCoro::Task<void> {
        // A store handed over already loaded is shown as it is, without a second load.
        if (!store->loaded())
            co_await store->load();
    });
    // Queued, so pages are swapped from the event loop and not in the middle of the store's own
    // work.
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopPlannerView::refresh, Qt::QueuedConnection);
    connect(&m_app, &AppStore::scopeChanged, this, [this] {
        // Another team: no save and no prompt.
        m_planner->suspend();
        if (!m_dismissed) {
            // Set before the callback. This handler and leaveTask share the flag, so the owner is
            // told once, whichever comes first.
            m_dismissed = true;
            m_dismiss();
        }
    });
    refresh();
}

DesktopPlannerView::~DesktopPlannerView() {
    // The prompt is made on the window and not on this view, so it would otherwise stay open after
    // the view has gone.
    if (m_prompt)
        delete m_prompt.data();
}

QString DesktopPlannerView::subtitle(const Event& event) { return shortWeekdayDayMonthText(event.date) + QStringLiteral(", ") + shortTimeText(event.date); }

QString DesktopPlannerView::state() const {
    // Read from the stack and not from a flag of its own. The loading page is there from the
    // constructor on, so there is a current page, and a null m_failed does not match it.
    if (m_stack->currentWidget() == m_failed)
        return QStringLiteral("failed");
    if (m_workspace && m_stack->currentWidget() == m_workspace)
        return QStringLiteral("workspace");
    return QStringLiteral("loading");
}

void DesktopPlannerView::refresh() {
    // An error is tested before loaded, so a store that reports both shows the failure page.
    if (const std::optional<QString> error = m_planner->error()) {
        // While the text stays the same the page is kept, so repeated change signals do not
        // replace the retry button under the user's pointer.
        if (!m_failed || m_shownError != *error) {
            m_shownError = *error;
            plannerViewReplace(m_stack, m_failed, plannerViewFailure(m_planner, *error, m_stack));
        }
        m_stack->setCurrentWidget(m_failed);
    } else if (m_planner->loaded()) {
        // Built once and kept in the stack while another page is on top, so its view state
        // survives a passing failure.
        if (!m_workspace) {
            // The callbacks below can run after the view has been deleted. The inner one tests
            // again, since the answer to the question may come much later than the request.
            const QPointer<DesktopPlannerView> self(this);
            m_workspace = new DesktopTrainingWorkspace(m_app, m_planner, m_event, [self] {
                // The workspace goes with what was typed in its pages (a guest's name): asked first.
                if (self)
                    BCUnsavedText::askBeforeLeaving(self->window(), self, [self] {
                        if (self)
                            self->requestLeave();
                    });
            }, m_stack);
            m_stack->addWidget(m_workspace);
        }
        m_stack->setCurrentWidget(m_workspace);
    } else {
        m_stack->setCurrentWidget(m_loading);
    }
    // The header shows only while the workspace does not: the workspace has its own way back,
    // and its run sheet (or its court editor's toolbar) names the training once.
    const bool header = m_stack->currentWidget() != m_workspace || !m_workspace;
    for (QWidget* part : {static_cast<QWidget*>(m_back), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle)})
        part->setVisible(header);
    // Hidden widgets take no room but the layout's margins do: 4 above and 4 below would leave a
    // strip of 8 pixels over the workspace.
    m_header->setContentsMargins(header ? QMargins(8, 4, 8, 4) : QMargins());
    m_back->setEnabled(!m_exiting);
    // Nothing can be edited while the last save runs, so no change slips in behind it.
    m_stack->setEnabled(!m_exiting);
}

void DesktopPlannerView::requestLeave() {
    if (m_exiting)
        return;
    switch (m_planner->exitStep()) {
    case PlannerExitStep::stopRunning:
        // Going back during a run just ends the run. The view stays, and leaving takes another
        // request, which asks for the step anew.
        m_planner->setRunning(false);
        return;
    case PlannerExitStep::confirmUnsaved: {
        // A prompt that is already open is enough; a further press of the back button does not
        // stack a second one.
        if (m_prompt)
            return;
        const QPointer<DesktopPlannerView> self(this);
        m_prompt = BCAlert::make(window(), QStringLiteral("Leave with unsaved changes?"),
                                 QStringLiteral("Changes couldn\u2019t be stored on this computer and are only in "
                                                "memory. Save successfully before leaving."),
                                 {{QStringLiteral("Retry save"), BCAlert::Role::confirm,
                                   [self] {
                                       if (self)
                                           plannerTasks().keep(self->retrySave());
                                   }},
                                  {QStringLiteral("Keep editing"), BCAlert::Role::cancel, [] {}}});
        m_prompt->setObjectName(QStringLiteral("plannerUnsavedPrompt"));
        // Deleting the finished prompt empties m_prompt, which lets a later request show a new
        // one.
        connect(m_prompt, &QDialog::finished, m_prompt, &QObject::deleteLater);
        // open returns at once; the answer arrives through the button callbacks above.
        m_prompt->open();
        return;
    }
    case PlannerExitStep::leave:
        plannerTasks().keep(leave());
        return;
    }
}

QCoro::Task<void> DesktopPlannerView::leave() { return leaveTask(QPointer<DesktopPlannerView>(this), m_planner); }

// Takes its own references in place of using this, because the view can be deleted at each
// co_await while the save must still run to its end.
QCoro::Task<void> DesktopPlannerView::leaveTask(QPointer<DesktopPlannerView> self,
                                                std::shared_ptr<TrainingPlannerStore> planner) {
    if (self) {
        // Stays set to the end: it blocks a second requestLeave, and it keeps hideEvent from
        // starting another save when the dismissal hides the view.
        self->m_exiting = true;
        self->refresh();
    }
    // Stopped first, so that the autosave does not start a new save while the running one is
    // awaited.
    planner->cancelAutosave();
    // A loop, because another save may have begun by the time the wait ends. A change of team
    // suspends the store in the meantime, and then there is nothing left to wait for.
    while (!planner->suspended() && planner->hasSaveInFlight())
        co_await planner->saveInFlightEnded();
    // Tested again after the wait: a store suspended by a change of team is not saved. Otherwise
    // the save comes first and the store is suspended after it.
    if (!planner->suspended()) {
        co_await planner->saveNow();
        planner->suspend();
    }
    // The view may have gone, or the change of team may have dismissed it, during the waits above.
    if (self && !self->m_dismissed) {
        self->m_dismissed = true;
        self->m_dismiss();
    }
}

QCoro::Task<void> DesktopPlannerView::retrySave() { return retryTask(QPointer<DesktopPlannerView>(this), m_planner); }

QCoro::Task<void> DesktopPlannerView::retryTask(QPointer<DesktopPlannerView> self,
                                                std::shared_ptr<TrainingPlannerStore> planner) {
    if (self) {
        self->m_exiting = true;
        self->refresh();
    }
    co_await planner->saveNow();
    // A draft still dirty after the save means that it was not stored. The view is unlocked and
    // stays open, so the changes in memory can be edited further or saved again.
    if (planner->draft().dirty) {
        if (self) {
            self->m_exiting = false;
            self->refresh();
        }
        co_return;
    }
    co_await leaveTask(self, planner);
}

void DesktopPlannerView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // leaveTask and retryTask do their own saving, and a dismissed view has nothing more to send.
    if (m_exiting || m_dismissed)
        return;
    // Taken off the stack from outside: push what is pending; the owner suspends.
    m_planner->cancelAutosave();
    // The save holds the store, so it can finish after this view is deleted.
    const std::shared_ptr<TrainingPlannerStore> planner = m_planner;
    plannerTasks().start([planner](CancellationToken) -> QCoro::Task<void> { co_await planner->saveNow(); });
}

// --- The plan preview of an event page -------------------------------------------------------------

TrainingPlanPreview::TrainingPlanPreview(AppStore& app, Event event, QWidget* parent)
    : QWidget(parent), m_app(app), m_event(std::move(event)) {
    setObjectName(QStringLiteral("trainingPlanPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_loading = plannerViewLoading(m_stack);
    m_stack->addWidget(m_loading);
    column->addWidget(m_stack);
    m_tasks = new BCViewTasks(this);
    const QPointer<TrainingPlanPreview> self(this);
    // The load is keyed by the app's scope; the handler below suspends the old store first and
    // then sets the new key.
    m_tasks->task(
        QStringLiteral("load"), [self](CancellationToken token) { return loadTask(self, std::move(token)); },
        m_app.scope().toString());
    connect(&m_app, &AppStore::scopeChanged, this, [this] {
        if (m_planner)
            m_planner->suspend();
        m_tasks->setKey(QStringLiteral("load"), m_app.scope().toString());
    });
    refresh();
}

TrainingPlanPreview::~TrainingPlanPreview() = default;

QString TrainingPlanPreview::state() const {
    if (m_failed && m_stack->currentWidget() == m_failed)
        return QStringLiteral("failed");
    if (m_workspace && m_stack->currentWidget() == m_workspace)
        return QStringLiteral("workspace");
    return QStringLiteral("loading");
}

QCoro::Task<void> TrainingPlanPreview::loadTask(QPointer<TrainingPlanPreview> self, CancellationToken token) {
    if (!self)
        co_return;
    // The store of an earlier load is suspended before a new one takes its place.
    if (self->m_planner)
        self->m_planner->suspend();
    std::shared_ptr<TrainingPlannerStore> planner = makeTrainingPlanner(self->m_app, self->m_event);
    // Without a store m_planner stays as it was; on a first load it is null and refresh keeps the
    // loading page.
    if (!planner)
        co_return;
    self->m_planner = planner;
    // The preview is the receiver, so the connection ends with it. A late signal from a replaced
    // store does no more than run refresh, which reads the current m_planner.
    QObject::connect(planner.get(), &TrainingPlannerStore::changed, self, &TrainingPlanPreview::refresh,
                     Qt::QueuedConnection);
    self->refresh();
    co_await planner->load();
    // During the load the preview may have been deleted or this run cancelled; the local planner
    // keeps the store alive until here either way.
    if (self && !token.isCancelled())
        self->refresh();
}

void TrainingPlanPreview::refresh() {
    if (!m_planner) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (const std::optional<QString> error = m_planner->error()) {
        if (!m_failed || m_shownError != *error) {
            m_shownError = *error;
            plannerViewReplace(m_stack, m_failed, plannerViewFailure(m_planner, *error, m_stack));
        }
        m_stack->setCurrentWidget(m_failed);
    } else if (m_planner->loaded()) {
        // A new store gives a new workspace with fresh view state.
        if (!m_workspace || m_workspaceStore != m_planner.get()) {
            // The old page is kept in a local because m_workspace already points to the new one
            // when plannerViewReplace takes the old one out.
            QWidget* old = m_workspace;
            // The empty argument is the handler for leaving, which the planner screen fills and
            // the preview does not.
            m_workspace = new DesktopTrainingWorkspace(m_app, m_planner, m_event, {}, m_stack);
            m_workspaceStore = m_planner.get();
            plannerViewReplace(m_stack, old, m_workspace);
        }
        m_stack->setCurrentWidget(m_workspace);
    } else {
        m_stack->setCurrentWidget(m_loading);
    }
}

void TrainingPlanPreview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!m_planner)
        return;
    const std::shared_ptr<TrainingPlannerStore> planner = m_planner;
    // Flushes what is pending without suspending the store, so the preview can be shown again and
    // carry on with it.
    plannerTasks().start([planner](CancellationToken) -> QCoro::Task<void> { co_await planner->flushPendingSave(); });
}
