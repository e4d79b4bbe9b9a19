#include "matches/ui/DesktopMatchPlanView.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "matches/ui/MatchViewTasks.h"
#include "matches/ui/DesktopScoutEvidence.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "matches/ui/MatchPlanView.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QMessageBox>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimeZone>
#include <QVBoxLayout>

QString DesktopMatchPlanView::subtitleText(const MatchPlan& plan, bool canManage, const QLocale& locale) {
    QStringList parts{formatDateFields(plan.event.date, "EEEdMMMjmm", QTimeZone::systemTimeZone(), locale)};
    if (plan.matchNumber)
        parts << tr("Match %1").arg(*plan.matchNumber);
    if (canManage)
        parts << (plan.sharedAt ? tr("Shared with the team") : tr("Draft, only coaches see it"));
    return parts.join(QStringLiteral(" · "));
}

QList<qint64> DesktopMatchPlanView::focusOf(const std::optional<MatchPlan>& plan, const Item& item,
                                            const std::optional<MatchPlanCardEditing>& editing) {
    std::optional<MatchPlan::Card> card;
    if (editing)
        card = editing->card;
    else if (const auto* id = std::get_if<QString>(&item); id && plan)
        card = plan->card(*id);
    QList<qint64> numbers;
    if (card)
        for (const MatchPlan::OpponentPlayer& player : card->players)
            numbers.append(player.jerseyNumber);
    return numbers;
}

DesktopMatchPlanView::Model DesktopMatchPlanView::compute(const AppStore& store, const QString& eventID,
                                                          const Item& item, bool inspector,
                                                          const std::optional<MatchPlanCardEditing>& editing) {
    Model model;
    const auto read = store.matchPlans().constFind(eventID);
    const bool hasRead = read != store.matchPlans().cend();
    const std::optional<MatchPlan> plan = hasRead ? read->plan : std::nullopt;
    model.canManage = hasRead && read->canManage;
    if (const auto error = store.matchPlanErrors().constFind(eventID); error != store.matchPlanErrors().cend())
        model.loadError = *error;
    model.state = plan ? State::loaded : hasRead ? State::noPlan : model.loadError ? State::failed : State::loading;
    model.title = plan ? tr("Match plan vs %1").arg(plan->opponent.name) : tr("Match plans");
    model.subtitle = plan ? subtitleText(*plan, model.canManage) : QString();
    model.showsInspector = model.canManage && plan && inspector;
    model.focus = focusOf(plan, item, editing);
    return model;
}

DesktopMatchPlanView::DesktopMatchPlanView(AppStore& store, QString eventID,
                                           std::function<void(bool)> onCardEditingChange, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_onCardEditingChange(std::move(onCardEditingChange)),
      m_render(this,
               [this] {
                   Model model = compute(m_store, m_eventID, m_item.value(), m_inspector.value(), m_editingCard.value());
                   model.actionError = m_actionError.value();
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("desktopMatchPlan"));
    m_states = new QStackedLayout(this);

    m_loading = new BCProgressBar(tr("Loading match plan…"), std::nullopt);
    auto* loadingHost = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingHost);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_states->addWidget(loadingHost);

    auto* retry = new BCButton(tr("Try again"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false,
                               false, [this] { retryLoad(); });
    m_failed = new BCEmptyState(tr("Match plan couldn’t load"), QString(), QStringLiteral("wifi.exclamationmark"), retry);
    m_failed->setObjectName(QStringLiteral("matchPlanFailed"));
    m_failed->messageLabel()->setTextFormat(Qt::PlainText);
    m_states->addWidget(m_failed);

    m_startButton = new BCButton(tr("Start match plan…"), QString(), BCButton::Variant::primary,
                                 BCButton::Size::medium, false, false, [this] { startPlan(); });
    m_noPlan = new BCEmptyState(tr("No match plan"), QString(), QStringLiteral("list.bullet.clipboard"), m_startButton);
    m_noPlan->setObjectName(QStringLiteral("matchPlanEmpty"));
    m_states->addWidget(m_noPlan);

    m_loaded = new QWidget;
    auto* loadedColumn = new QVBoxLayout(m_loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    loadedColumn->setSpacing(0);
    m_errorLine = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::danger);
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setObjectName(QStringLiteral("matchPlanActionError"));
    m_errorLine->setContentsMargins(16, 8, 16, 8);
    loadedColumn->addWidget(m_errorLine);
    m_split = new QSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    loadedColumn->addWidget(m_split, 1);
    // Until the desktop outline and section editor stand, the plan's sections and cards
    // are edited in the plan screen, in the detail column.
    m_detail = new MatchPlanView(m_store, m_eventID);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 1);
    m_states->addWidget(m_loaded);

    m_editingNotifier = m_editingCard.addNotifier([this] { reportEditing(); });

    QPointer<DesktopMatchPlanView> self(this);
    AppStore* s = &m_store;
    const QString id = m_eventID;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [s, id](CancellationToken) { return s->loadMatchPlan(id); });
    m_render.flush();
}

QMessageBox* DesktopMatchPlanView::confirmation() const {
    return m_confirmation.data();
}

QDialog* DesktopMatchPlanView::presentedSheet() const {
    return m_sheet.data();
}

DesktopScoutEvidence* DesktopMatchPlanView::inspector() const {
    return m_evidence.data();
}

DesktopMatchPlanView::~DesktopMatchPlanView() {
    if (!m_reportedEditing.isEmpty() && m_onCardEditingChange)
        m_onCardEditingChange(false);
}

void DesktopMatchPlanView::reportEditing() {
    const auto editing = m_editingCard.value();
    const QString now = editing ? editing->id() : QString();
    if (now == m_reportedEditing)
        return;
    m_reportedEditing = now;
    if (m_onCardEditingChange)
        m_onCardEditingChange(!now.isEmpty());
}

void DesktopMatchPlanView::apply(const Model& model) {
    setWindowTitle(model.title);
    setProperty("navigationTitle", model.title);
    setProperty("navigationSubtitle", model.subtitle);
    emit titlesChanged(model.title, model.subtitle);
    switch (model.state) {
    case State::loading:
        m_states->setCurrentIndex(0);
        break;
    case State::failed:
        m_failed->messageLabel()->setText(model.loadError.value_or(QString()));
        m_states->setCurrentIndex(1);
        break;
    case State::noPlan:
        m_noPlan->messageLabel()->setText(model.canManage
                                              ? tr("Prepare the team for this opponent: serve targets, attackers and block.")
                                              : tr("Your coach hasn’t shared a plan for this match."));
        m_startButton->setVisible(model.canManage);
        m_states->setCurrentIndex(2);
        break;
    case State::loaded:
        m_states->setCurrentIndex(3);
        break;
    }
    m_errorLine->setVisible(model.actionError.has_value());
    m_errorLine->setText(model.actionError.value_or(QString()));

    if (model.showsInspector && !m_evidence) {
        m_evidence = new DesktopScoutEvidence(m_store, m_eventID, model.focus);
        m_evidence->setMinimumWidth(280);
        m_evidence->setMaximumWidth(380);
        m_split->addWidget(m_evidence);
        m_split->setSizes({qMax(0, m_split->width() - 320), 320});
    } else if (!model.showsInspector && m_evidence) {
        delete m_evidence;
    }
    if (m_evidence)
        m_evidence->setFocus(model.focus);
}

void DesktopMatchPlanView::runAction(Operation operation) {
    m_actionError = std::nullopt;
    matchViewTasks().keep(runOperation(QPointer(this), std::move(operation)));
}

QCoro::Task<void> DesktopMatchPlanView::runOperation(QPointer<DesktopMatchPlanView> self, Operation operation) {
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    // The store keeps what succeeded; an editor that is gone shows nothing.
    if (!self || !failure || storesupport::isCancelled(failure))
        co_return;
    self->m_actionError = APIError::userMessage(failure);
}

void DesktopMatchPlanView::retryLoad() {
    AppStore* s = &m_store;
    const QString id = m_eventID;
    matchViewTasks().keep([](AppStore* store, QString eventID) -> QCoro::Task<void> {
        co_await store->loadMatchPlan(eventID);
    }(s, id));
}

void DesktopMatchPlanView::startPlan() {
    if (m_sheet)
        return;
    auto* sheet = new StartMatchPlanSheet(m_store, m_eventID, this);
    sheet->setMinimumSize(480, 560);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void DesktopMatchPlanView::editNumber() {
    if (m_sheet)
        return;
    const auto read = m_store.matchPlans().value(m_eventID);
    const std::optional<QString> number = read.plan ? read.plan->matchNumber : std::nullopt;
    auto* sheet = new MatchPlanNumberSheet(m_store, m_eventID, number, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void DesktopMatchPlanView::confirmDeleteCard(const MatchPlan::Card& card) {
    const QString name = card.label && !card.label->trimmed().isEmpty() ? *card.label : card.playerSummary();
    const QString cardID = card.id;
    QPointer<DesktopMatchPlanView> self(this);
    m_confirmation = BCAlert::make(
        this, tr("Delete this card?"),
        tr("The card for ") + name + tr(" is deleted from this plan. The opponent’s players stay saved."),
        {{tr("Cancel"), BCAlert::Role::cancel, {}},
         {tr("Delete card"), BCAlert::Role::destructive, [self, cardID] {
              if (!self)
                  return;
              self->setItem(MatchPlan::SectionKey::mainAttackers);
              AppStore* store = &self->m_store;
              const QString eventID = self->m_eventID;
              self->runAction([store, eventID, cardID]() -> QCoro::Task<void> {
                  co_await store->deleteMatchPlanCard(eventID, cardID);
              });
          }}});
    m_confirmation->open();
}

void DesktopMatchPlanView::confirmDeletePlan() {
    const auto read = m_store.matchPlans().value(m_eventID);
    const QString opponent = read.plan ? read.plan->opponent.name : tr("this opponent");
    QPointer<DesktopMatchPlanView> self(this);
    m_confirmation = BCAlert::make(
        this, tr("Delete this match plan?"),
        tr("The plan against ") + opponent + tr(" is deleted for everyone. The opponent stays saved."),
        {{tr("Cancel"), BCAlert::Role::cancel, {}},
         {tr("Delete plan"), BCAlert::Role::destructive, [self] {
              if (!self)
                  return;
              AppStore* store = &self->m_store;
              const QString eventID = self->m_eventID;
              self->runAction([store, eventID]() -> QCoro::Task<void> { co_await store->deleteMatchPlan(eventID); });
          }}});
    m_confirmation->open();
}

void DesktopMatchPlanView::confirmUnshare() {
    QPointer<DesktopMatchPlanView> self(this);
    m_confirmation = BCAlert::make(this, tr("Unshare this match plan?"),
                                   tr("Players can’t open it until you share it again."),
                                   {{tr("Cancel"), BCAlert::Role::cancel, {}},
                                    {tr("Unshare"), BCAlert::Role::confirm, [self] {
                                         if (!self)
                                             return;
                                         AppStore* store = &self->m_store;
                                         const QString eventID = self->m_eventID;
                                         self->runAction([store, eventID]() -> QCoro::Task<void> {
                                             co_await store->unshareMatchPlan(eventID);
                                         });
                                     }}});
    m_confirmation->open();
}
