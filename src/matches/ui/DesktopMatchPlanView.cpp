/*
 * Shows the match plan of one event as a loading, failed, empty or loaded page, and lets a coach
 * edit, share and delete it. Two paths draw it: m_render runs compute() over the store and the
 * view's properties and gives the model to apply(), which picks the page and the inspector, while
 * scheduleContent() leads to refreshContent(), which rebuilds toolbar, outline and detail.
 * arrange() then places the columns by the width at hand. Writes go through runAction() as
 * coroutines that hold the view by QPointer, and their failures return as m_actionError. Editors
 * holding typed text are kept across rebuilds by an identity string.
 */
#include "matches/ui/DesktopMatchPlanView.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCMenuButton.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BCUnsavedText.h"
#include "matches/ui/MatchViewTasks.h"
#include "matches/ui/DesktopScoutEvidence.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "design/BCAnnouncer.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCSideArea.h"
#include "matches/ui/DesktopMatchPlanOutline.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCWordFlow.h"
#include "design/BCFillArea.h"

#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QStackedLayout>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The inspector's least width beside the detail.
constexpr int kInspectorWidth = 280;
// The inspector's width as it first stands beside the detail.
constexpr int kInspectorStartWidth = 320;
// The room around the card editor in its scroll area.
constexpr int kCardEditorPadding = 24;
} // namespace

// A coach sees up to three parts, for example the date, then "Match 7", then "Draft, only coaches
// see it" while sharedAt is empty. For a player the sharing part is left out, and a plan without a
// number skips the middle one.
QString DesktopMatchPlanView::subtitleText(const MatchPlan& plan, bool canManage, const QLocale& locale) {
    QStringList parts{formatDateFields(plan.event.date, "EEEdMMMjmm", QTimeZone::systemTimeZone(), locale)};
    if (plan.matchNumber)
        parts << tr("Match %1").arg(*plan.matchNumber);
    if (canManage)
        parts << (plan.sharedAt ? tr("Shared with the team") : tr("Draft, only coaches see it"));
    return parts.join(QStringLiteral(" · "));
}

// The card being edited wins over the selected one. An editing value without a card therefore
// gives an empty list, even if a saved card is selected. A card with players 7 and 12 gives 7, 12
// in the card's own order; a selected section gives none.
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
    // A plan that was read outranks an error, so a failed reload leaves the loaded page standing.
    // The failed page needs an error and no read at all: a read without a plan is noPlan, and
    // neither read nor error means loading.
    model.state = plan ? State::loaded : hasRead ? State::noPlan : model.loadError ? State::failed : State::loading;
    model.title = plan ? tr("Match plan vs %1").arg(plan->opponent.name) : tr("Match plans");
    model.subtitle = plan ? subtitleText(*plan, model.canManage) : QString();
    model.showsInspector = model.canManage && plan && inspector;
    model.focus = focusOf(plan, item, editing);
    return model;
}

namespace {

// The states one over another, asking the height the state shown needs at a width: a hidden
// one (the empty or the failed state, its text wrapped at the largest size) asks none, or the
// editor grew past a short window and its toolbar scrolled away.
class ShownStateLayout : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;
    // -1 is Qt's answer for "height does not depend on width". A page with a layout is asked
    // through that layout, a page without one directly.
    int heightForWidth(int width) const override {
        const QWidget* shown = currentWidget();
        if (!shown || !shown->hasHeightForWidth())
            return -1;
        return shown->layout() ? shown->layout()->totalHeightForWidth(width) : shown->heightForWidth(width);
    }
};

} // namespace

DesktopMatchPlanView::DesktopMatchPlanView(AppStore& store, QString eventID,
                                           std::function<void(bool)> onCardEditingChange, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_onCardEditingChange(std::move(onCardEditingChange)),
      m_render(this,
               [this] {
                   // compute() is static and works from its arguments alone, so the one value it
                   // does not take, the action error, is added here.
                   Model model = compute(m_store, m_eventID, m_item.value(), m_inspector.value(), m_editingCard.value());
                   model.actionError = m_actionError.value();
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("desktopMatchPlan"));
    m_states = new ShownStateLayout(this);

    m_loading = new BCProgressBar(tr("Loading match plan…"), std::nullopt);
    auto* loadingHost = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingHost);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    // The order in which pages are added is the index that apply() uses: loading 0, failed 1, no
    // plan 2, loaded 3. A page put in between would shift those numbers.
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
    m_loadedColumn = new QVBoxLayout(m_loaded);
    m_loadedColumn->setContentsMargins(0, 0, 0, 0);
    m_loadedColumn->setSpacing(0);
    // The plan's controls: the shell's bar has no toolbar slots, so they stand above the editor,
    // at its trailing end, flowing onto a second line where the pane is narrower than one.
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("matchPlanToolbar"));
    auto* bar = new BCWordFlow(6, m_toolbar);
    bar->setTrailing(true);
    bar->setContentsMargins(16, 6, 16, 6);
    m_planMenu = new BCMenuButton(tr("Plan"));
    m_planMenu->setObjectName(QStringLiteral("matchPlanMenu"));
    m_planMenu->setMenu(new QMenu(m_planMenu));
    bar->addWidget(m_planMenu);
    m_share = new BCButton(tr("Share with team"), QString(), BCButton::Variant::primary, BCButton::Size::small, false, false,
                           [this] { shareWithTeam(); });
    m_share->setObjectName(QStringLiteral("shareMatchPlan"));
    bar->addWidget(m_share);
    m_fromScout = new BCButton(tr("From the scout"), QStringLiteral("sidebar.trailing"), BCButton::Variant::ghost,
                               BCButton::Size::small, false, false, [this] { setInspectorShown(!inspectorShown()); });
    m_fromScout->setObjectName(QStringLiteral("matchPlanFromScout"));
    m_fromScout->setToolTip(tr("From the scout"));
    bar->addWidget(m_fromScout);
    m_loadedColumn->addWidget(m_toolbar);
    // What stands under the toolbar scrolls on its own where the window is shorter than it, so
    // that the toolbar stays in view above it.
    m_body = new BCFillArea;
    m_body->setObjectName(QStringLiteral("matchPlanBody"));
    auto* scrolled = new QWidget;
    scrolled->setAutoFillBackground(false);
    m_bodyColumn = new QVBoxLayout(scrolled);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    m_body->setWidget(scrolled);
    m_loadedColumn->addWidget(m_body, 1);
    // The outline keeps its width; the detail takes what the outline and the inspector leave.
    // Where the pane is too narrow for them side by side, they stand one under another.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    m_bodyColumn->addLayout(m_columns, 1);
    m_outlineScroll = new BCSideArea;
    m_outlineScroll->setObjectName(QStringLiteral("matchPlanOutlineColumn"));
    m_columns->addWidget(m_outlineScroll);
    m_outlineDivider = new QFrame;
    m_outlineDivider->setFrameShape(QFrame::VLine);
    m_columns->addWidget(m_outlineDivider);
    m_split = new QSplitter(Qt::Horizontal);
    // Dragging the handle can then narrow the detail or the inspector to its least width, but not
    // fold it away.
    m_split->setChildrenCollapsible(false);
    m_split->installEventFilter(this);
    m_columns->addWidget(m_split, 1);
    // The detail column: the failed-action notice, the offline notice, then the detail.
    m_detailColumn = new QWidget;
    auto* detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_errorLine = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::danger);
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setObjectName(QStringLiteral("matchPlanActionError"));
    m_errorLine->setContentsMargins(12, 12, 12, 12);
    m_errorLine->setAutoFillBackground(true);
    QPalette dangerFill = m_errorLine->palette();
    dangerFill.setColor(QPalette::Window, BC::Colors::dangerSurface.resolve(BCColorScheme::light));
    m_errorLine->setPalette(dangerFill);
    detailLayout->addWidget(m_errorLine);
    m_offline = new QWidget;
    m_offline->setObjectName(QStringLiteral("matchPlanOffline"));
    m_offline->setAutoFillBackground(true);
    QPalette warningFill = m_offline->palette();
    warningFill.setColor(QPalette::Window, BC::Colors::warningSurface.resolve(BCColorScheme::light));
    m_offline->setPalette(warningFill);
    auto* offlineRow = new QHBoxLayout(m_offline);
    offlineRow->setContentsMargins(12, 12, 12, 12);
    offlineRow->addWidget(new BCSymbolLabel(QStringLiteral("wifi.slash"), [] { return BC::Typography::subheadline(); },
                                            BC::Colors::ink));
    m_offlineText = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::ink);
    m_offlineText->setTextFormat(Qt::PlainText);
    m_offlineText->setWordWrap(true);
    offlineRow->addWidget(m_offlineText, 1);
    detailLayout->addWidget(m_offline);
    m_detailHost = new QWidget;
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(m_detailHost, 1);
    m_split->addWidget(m_detailColumn);
    // The detail is the first widget in the splitter and takes the width gained or lost on a
    // resize; placeInspectorBeside() relies on that position when it gives the second one no
    // stretch.
    m_split->setStretchFactor(0, 1);
    m_states->addWidget(m_loaded);
    // The filter watches this page for resizes and layout requests, both of which can change which
    // columns fit; eventFilter() answers them with arrange().
    m_loaded->installEventFilter(this);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { arrange(); });

    // The notifier is stored in a member because Qt drops the callback when the notifier object
    // dies. The owner is told at once, while the widgets wait for the scheduled rebuild.
    m_editingNotifier = m_editingCard.addNotifier([this] {
        reportEditing();
        scheduleContent();
    });
    m_itemNotifier = m_item.addNotifier([this] {
        // A save's overwrite notice goes when another section or a card is chosen.
        m_sectionNotices.clear();
        scheduleContent();
    });
    // One action in the store may raise more than one of these signals; scheduleContent() merges
    // those that arrive before the event loop turns into one rebuild.
    for (auto signal : {&AppStore::matchPlansChanged, &AppStore::matchPlanWritesChanged, &AppStore::offlineMatchPlansChanged})
        connect(&m_store, signal, this, [this] { scheduleContent(); });

    QPointer<DesktopMatchPlanView> self(this);
    AppStore* s = &m_store;
    const QString id = m_eventID;
    m_tasks = new BCViewTasks(this);
    // The task captures the store and the event id, not the view. Its name is what Refresh
    // restarts below, so both strings must stay equal.
    m_tasks->task(QStringLiteral("load"), [s, id](CancellationToken) { return s->loadMatchPlan(id); });
    // The window's Refresh: the plan as the server holds it now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // The first drawing happens here instead of waiting for a change: the model first, which
    // chooses the page and may create the inspector, then the content, whose arrange() takes that
    // inspector into account.
    m_render.flush();
    refreshContent();
}

QMessageBox* DesktopMatchPlanView::confirmation() const {
    return m_confirmation.data();
}

// Null when no sheet is open: the sheets delete themselves on close and the guarded pointer clears
// with them. startPlan() and editNumber() use the same pointer to keep to one sheet at a time.
QDialog* DesktopMatchPlanView::presentedSheet() const {
    return m_sheet.data();
}

DesktopScoutEvidence* DesktopMatchPlanView::inspector() const {
    return m_evidence.data();
}

// An owner that was told a card is being edited is told that this has ended, so it does not stay
// in that state after the view is gone.
DesktopMatchPlanView::~DesktopMatchPlanView() {
    if (!m_reportedEditing.isEmpty() && m_onCardEditingChange)
        m_onCardEditingChange(false);
}

// The id last reported is compared, so setting the same card again stays silent. Going from none
// to card "a" reports true, "a" once more reports nothing, and back to none reports false.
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

    // The inspector exists just while it is shown. A new one is placed in the splitter first, and
    // arrange() then moves it below if the width is too small.
    if (model.showsInspector && !m_evidence) {
        m_evidence = new DesktopScoutEvidence(m_store, m_eventID, model.focus);
        placeInspectorBeside();
        arrange();
    } else if (!model.showsInspector && m_evidence) {
        // The guarded pointer clears with the deletion, so arrange() no longer reserves room for
        // the inspector.
        delete m_evidence;
        arrange();
    }
    if (m_evidence)
        m_evidence->setFocus(model.focus);
}

// Also undoes what arrange() sets while the inspector stands below: the stacked mode and the open
// width range. It is marked unsized each time, so on its return beside the detail it starts at
// kInspectorStartWidth again and not at an earlier dragged width.
void DesktopMatchPlanView::placeInspectorBeside() {
    m_evidence->setStacked(false);
    m_evidence->setMinimumWidth(kInspectorWidth);
    m_evidence->setMaximumWidth(380);
    m_split->addWidget(m_evidence);
    m_split->setStretchFactor(1, 0);
    m_inspectorUnsized = true;
    sizeInspector();
}

void DesktopMatchPlanView::arrange() {
    if (m_arranging)
        return;
    // The steps below change sizes and parents, which brings resize and layout events back through
    // eventFilter(); the flag makes those nested calls return. The announcing guard is declared
    // after this one and so runs before it: a receiver of arranged() that calls arrange() gets an
    // immediate return.
    const QScopedValueRollback guard(m_arranging, true);
    const auto announce = qScopeGuard([this] { emit arranged(); });
    fitToolbar();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QWidget* outlinePage = m_outlineScroll->isHidden() ? nullptr : m_outlineScroll->widget();
    // Beside the detail the outline is as wide as its titles on one line where there is room,
    // and 200 at least; it gives way down to where its titles wrap.
    const int divider = outlinePage ? m_outlineDivider->sizeHint().width() : 0;
    const int outlineOneLine = outlinePage ? std::max(200, outlinePage->sizeHint().width() + bar) : 0;
    const int outlineNarrowest = outlinePage ? std::max(200, outlineLeast() + bar) : 0;
    const int detail = m_detailColumn->minimumSizeHint().width();
    const int inspector = m_evidence ? m_evidence->leastWidth() : 0;
    // The inspector's scroll bar and the splitter handle are counted in. With a least width of
    // 250, a bar of 16 and a handle of 5 this is max(280, 266) + 5 = 285.
    const int inspectorBeside = m_evidence ? std::max(kInspectorWidth, inspector + bar) + m_split->handleWidth() : 0;
    // A card being edited asks room for its players' line whole beside the evidence as wide as
    // it stands there (as the splitter first gives it, or as it was dragged): at a large text
    // the evidence goes below sooner rather than leave the line scrolled in its field.
    const int evidenceTaken = m_evidence && m_evidence->parentWidget() == m_split && m_evidence->isVisible()
                                  ? m_evidence->width()
                                  : kInspectorStartWidth;
    // With a players' line of 300, a bar of 16, the evidence at 320 and a handle of 5, the card
    // asks 300 + 48 + 16 + 325 = 689. It is 0 when no card editor is open, and then the second
    // width test below adds nothing.
    const int cardBeside = m_cardEditor ? m_cardEditor->playersLineWidth() + 2 * kCardEditorPadding + bar +
                                              std::max(inspectorBeside, evidenceTaken + m_split->handleWidth())
                                        : 0;
    // The body's own scroll bar, where it shows, takes its width from the columns.
    const int width = m_loaded->width() - (m_body->verticalScrollBar()->isVisible() ? bar : 0);
    Arrangement next = Arrangement::stacked;
    // Take an outline of 200, a divider of 1, a detail of 400, an inspector of 285 and no card
    // editor. From 886 on they all stand side by side, from 601 to 885 the inspector goes below,
    // and under 601 everything is stacked.
    if (width >= outlineNarrowest + divider + detail + inspectorBeside && width >= outlineNarrowest + divider + cardBeside)
        next = Arrangement::beside;
    else if (width >= outlineNarrowest + divider + detail)
        next = Arrangement::inspectorBelow;
    m_arrangement = next;
    const bool stacked = next == Arrangement::stacked;
    m_columns->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_outlineDivider->setFrameShape(stacked ? QFrame::HLine : QFrame::VLine);
    m_outlineScroll->setBelow(stacked);
    if (stacked) {
        // setFixedWidth() in the other branch sets both the minimum and the maximum, so both have
        // to be released before the outline can span the pane.
        m_outlineScroll->setMinimumWidth(0);
        m_outlineScroll->setMaximumWidth(QWIDGETSIZE_MAX);
    } else if (outlinePage) {
        const int room = width - divider - detail - (next == Arrangement::beside ? inspectorBeside : 0);
        // With those numbers and 260 for titles on one line, a width of 1000 leaves room for 314
        // and the outline gets 260; a width of 900 leaves 214 and it gets 214. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp requires.
        m_outlineScroll->setFixedWidth(std::clamp(room, outlineNarrowest, std::max(outlineNarrowest, outlineOneLine)));
    }
    if (!m_evidence)
        return;
    // The parent tells where the inspector stands now, and it is moved just when that differs from
    // where it belongs. Moving it on every call would throw away the width the user dragged.
    const bool below = next != Arrangement::beside;
    if (below && m_evidence->parentWidget() != m_body->widget()) {
        // Under the outline and the detail, as wide as the editor and as tall as its content.
        m_evidence->setStacked(true);
        m_evidence->setMinimumWidth(0);
        m_evidence->setMaximumWidth(QWIDGETSIZE_MAX);
        m_bodyColumn->addWidget(m_evidence);
        // Changing the parent hides a widget in Qt, so it is shown explicitly.
        m_evidence->show();
    } else if (!below && m_evidence->parentWidget() != m_split) {
        placeInspectorBeside();
    }
}

int DesktopMatchPlanView::outlineLeast() const {
    const QWidget* page = m_outlineScroll->isHidden() ? nullptr : m_outlineScroll->widget();
    // The page's set minimum width is compared too, as a minimum size hint does not include it. A
    // hidden outline, as during card editing, needs 0.
    return page ? std::max(page->minimumSizeHint().width(), page->minimumWidth()) : 0;
}

// What its widest part needs with the parts one under another, so that a narrow pane lays it out
// narrower than them side by side, and then it stacks them.
int DesktopMatchPlanView::leastWidth() const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The parts are compared, not added, because they stand one under another here: 200, 400 and
    // 250 with a bar of 16 ask 416, unless the toolbar or the layout's own minimum is wider.
    const int parts = std::max({outlineLeast(), m_detailColumn->minimumSizeHint().width(),
                                m_evidence ? m_evidence->leastWidth() : 0});
    return std::max({minimumSizeHint().width(), m_toolbar->minimumSizeHint().width(), parts + bar});
}

void DesktopMatchPlanView::sizeInspector() {
    // A page the stack has not shown yet has no width of its own: size the inspector at
    // the first real one, so the detail is not left with what a default width spares.
    if (!m_inspectorUnsized || !m_evidence || !m_split->isVisible() || m_split->width() <= 0)
        return;
    // Cleared once a real width is known, so later resizes leave a dragged divider alone. At a
    // splitter width of 1000 the request is 680 for the detail and 320 for the inspector.
    m_inspectorUnsized = false;
    m_split->setSizes({qMax(0, m_split->width() - kInspectorStartWidth), kInspectorStartWidth});
}

bool DesktopMatchPlanView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_split && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        sizeInspector();
    // Another width, or parts that ask other widths: the columns are placed again.
    if (watched == m_loaded && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        arrange();
    // The event is passed on after the reaction, so the watched widgets still handle their own
    // resizes and layout requests.
    return QWidget::eventFilter(watched, event);
}

// An older failure message goes when a new action starts. The task is handed to matchViewTasks()
// and not to the view's m_tasks, and it knows the view just through a QPointer.
void DesktopMatchPlanView::runAction(Operation operation) {
    m_actionError = std::nullopt;
    matchViewTasks().keep(runOperation(QPointer(this), std::move(operation)));
}

// The operation is taken by value on purpose. It is a lambda coroutine, and its captures live in
// the lambda object, not in the coroutine it starts; this frame keeps that object alive until the
// await has finished.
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
    // This lambda has no captures and receives the store and the id as parameters. The lambda is a
    // temporary that is gone after this statement, while parameters are copied into the
    // coroutine's own frame.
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
    // value() gives a default entry when the event has no read yet, so the sheet then opens
    // without a number instead of failing.
    const auto read = m_store.matchPlans().value(m_eventID);
    const std::optional<QString> number = read.plan ? read.plan->matchNumber : std::nullopt;
    auto* sheet = new MatchPlanNumberSheet(m_store, m_eventID, number, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void DesktopMatchPlanView::confirmDeleteCard(const MatchPlan::Card& card) {
    // The same rule as the outline's title: a label of blanks counts as none, and the players are
    // named instead.
    const QString name = card.label && !card.label->trimmed().isEmpty() ? *card.label : card.playerSummary();
    // The button's handler runs long after this function has returned, so it holds the id as a
    // copy and not the card reference.
    const QString cardID = card.id;
    QPointer<DesktopMatchPlanView> self(this);
    m_confirmation = BCAlert::make(
        this, tr("Delete this card?"),
        tr("The card for ") + name + tr(" is deleted from this plan. The opponent’s players stay saved."),
        {{tr("Cancel"), BCAlert::Role::cancel, {}},
         {tr("Delete card"), BCAlert::Role::destructive, [self, cardID] {
              if (!self)
                  return;
              // The selection leaves the card before the deletion starts; otherwise the detail
              // would turn to "Card deleted" as soon as the store drops it.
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
              // The view is used here to get the store and the id, and the operation then carries
              // just these two. It can finish without the view.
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

// ---- Outline and detail ----------------------------------------------------------------

DesktopMatchPlanSectionEditor* DesktopMatchPlanView::sectionEditor() const {
    return m_sectionEditor.data();
}

MatchPlanCardEditor* DesktopMatchPlanView::cardEditor() const {
    return m_cardEditor.data();
}

QWidget* DesktopMatchPlanView::outline() const {
    return m_outlineScroll->widget();
}

void DesktopMatchPlanView::scheduleContent() {
    if (m_contentScheduled)
        return;
    m_contentScheduled = true;
    // The delay lets the handler that caused the change return before its widget is replaced, for
    // instance a click in the outline that is about to be rebuilt. The view is the timer's
    // context, so the call is dropped if the view dies first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the rebuild, so a change made during it schedules another round instead
        // of being lost.
        m_contentScheduled = false;
        refreshContent();
    });
}

void DesktopMatchPlanView::chooseItem(const Item& item) {
    if (item == m_item.value())
        return;
    // Without a section editor, or with its text as saved, the switch is immediate. Otherwise the
    // selection stays until Discard is pressed, and the new item then makes showDetail() replace
    // the editor together with its text.
    if (!m_sectionEditor || !m_sectionEditor->hasUnsavedChanges()) {
        setItem(item);
        return;
    }
    // Typed section text is never dropped without asking.
    QPointer<DesktopMatchPlanView> self(this);
    m_confirmation = BCAlert::make(this, tr("Discard your changes?"), tr("The text you typed in this section isn’t saved."),
                                   {{tr("Keep editing"), BCAlert::Role::cancel, {}},
                                    {tr("Discard"), BCAlert::Role::destructive, [self, item] {
                                         if (self)
                                             self->setItem(item);
                                     }}});
    m_confirmation->setObjectName(QStringLiteral("matchPlanDiscard"));
    m_confirmation->open();
}

void DesktopMatchPlanView::shareWithTeam() {
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    runAction([store, eventID]() -> QCoro::Task<void> { co_await store->shareMatchPlan(eventID); });
}

void DesktopMatchPlanView::refreshToolbar(const MatchPlanContracts::Read* read) {
    // The toolbar belongs to coaches with a plan to act on. The early return also protects the
    // lines below, which read the plan without another test.
    const bool shown = read && read->plan && read->canManage;
    m_toolbar->setVisible(shown);
    if (!shown)
        return;
    const bool saving = m_store.matchPlanWrites().contains(m_eventID);
    const bool editing = m_editingCard.value().has_value();
    QMenu* menu = m_planMenu->menu();
    // The actions are made anew on each refresh, since "Unshare…" is present just for a shared
    // plan. clear() deletes the old actions the menu owns, and their connections go with them.
    menu->clear();
    QPointer<DesktopMatchPlanView> self(this);
    QAction* number = menu->addAction(tr("Edit match number…"));
    number->setObjectName(QStringLiteral("editMatchNumber"));
    connect(number, &QAction::triggered, this, [self] {
        if (self)
            self->editNumber();
    });
    if (read->plan->sharedAt) {
        QAction* unshare = menu->addAction(tr("Unshare…"));
        unshare->setObjectName(QStringLiteral("unshareMatchPlan"));
        connect(unshare, &QAction::triggered, this, [self] {
            if (self)
                self->confirmUnshare();
        });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Delete plan…"));
    remove->setObjectName(QStringLiteral("deleteMatchPlan"));
    remove->setProperty("destructive", true);
    connect(remove, &QAction::triggered, this, [self] {
        if (self)
            self->confirmDeletePlan();
    });
    // Plan actions wait for a running write and for an open card editor. The inspector's button is
    // not disabled, so the evidence can be opened while a card is edited.
    m_planMenu->setEnabled(!saving && !editing);
    m_share->setVisible(!read->plan->sharedAt.has_value());
    m_share->setEnabled(!saving && !editing);
    fitToolbar();
}

// The toolbar in two lines at most: where its buttons with their words would take a third (the
// largest text in a pane beside the match list), "From the scout" shows its symbol alone, as the
// planner's toolbar does.
void DesktopMatchPlanView::fitToolbar() {
    // static_cast checks nothing at run time, so the toolbar's layout must remain a BCBarLayout;
    // the constructor installs it.
    const auto* bar = static_cast<const BCBarLayout*>(m_toolbar->layout());
    const QMargins margins = bar->contentsMargins();
    const int room = m_loaded->width() - margins.left() - margins.right();
    int lines = 0;
    int used = 0;
    for (const QWidget* button : {static_cast<QWidget*>(m_planMenu), static_cast<QWidget*>(m_share),
                                  static_cast<QWidget*>(m_fromScout)}) {
        if (button != m_fromScout && button->isHidden())
            continue;
        // The button is measured with its words even while it shows the symbol alone. Measuring
        // its present width would make the answer depend on the last one, and the button could
        // flip between both forms.
        const int width = button == m_fromScout ? m_fromScout->widthWithTitle() : button->sizeHint().width();
        // This replays the wrapping. With a gap of 6 and buttons of 120, 160 and 150, a room of
        // 300 takes 286 on the first line and 150 on the second, so the words stay. In a room of
        // 200 each button needs its own line, and three lines drop the words.
        if (lines == 0 || used + bar->gap() + width > room) {
            ++lines;
            used = width;
        } else {
            used += bar->gap() + width;
        }
    }
    m_fromScout->setIconOnly(lines > 2);
}

// Empties the detail, or with true spares the live section or card editor. Removed editors are
// deleted later, so callers that pass false clear m_sectionEditor and m_cardEditor themselves
// where needed; until then those pointers would still reach the old widgets.
void DesktopMatchPlanView::clearDetail(bool keepSectionEditor) {
    // Counting down keeps the remaining indexes valid while entries are taken out.
    for (int i = m_detailLayout->count() - 1; i >= 0; --i) {
        QLayoutItem* item = m_detailLayout->itemAt(i);
        QWidget* w = item->widget();
        if (keepSectionEditor && w && w == m_sectionEditor.data())
            continue;
        // The card editor sits in a scroll area of its own: keep that, with the typed card.
        if (keepSectionEditor && w && m_cardEditor && (w == m_cardEditor.data() || w->isAncestorOf(m_cardEditor.data())))
            continue;
        m_detailLayout->takeAt(i);
        if (w) {
            // Off the screen at once, deleted once any handler it runs has returned.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete the
        // widget, which goes its own way above.
        delete item;
    }
}

// Redraws everything that depends on the store's plan and the chosen item. read and plan refer to
// the store's own data, so nothing called from here may change the plans before it returns; the
// callbacks that do are run later by the user.
void DesktopMatchPlanView::refreshContent() {
    const auto found = m_store.matchPlans().constFind(m_eventID);
    const MatchPlanContracts::Read* read = found != m_store.matchPlans().cend() ? &*found : nullptr;
    refreshToolbar(read);
    const auto offline = m_store.offlineMatchPlans().constFind(m_eventID);
    const bool isOffline = offline != m_store.offlineMatchPlans().cend();
    m_offline->setVisible(isOffline);
    if (isOffline)
        m_offlineText->setText(QStringLiteral("You’re offline. Showing the plan saved on this computer from ") +
                               abbreviatedDateShortTimeText(*offline) + QStringLiteral("."));
    if (!read || !read->plan) {
        // Without a plan no editor may survive. Both pointers are cleared at once, because the
        // widgets themselves are deleted after this call.
        clearDetail(false);
        m_sectionEditor.clear();
        m_cardEditor.clear();
        return;
    }
    const MatchPlan& plan = *read->plan;
    const bool saving = m_store.matchPlanWrites().contains(m_eventID);
    const bool editing = m_editingCard.value().has_value();
    QPointer<DesktopMatchPlanView> self(this);
    // The outline holds no typed input, so it is simply built again, with the selection taken from
    // m_item. A click comes back through chooseItem(), which may ask first.
    auto* outline = new DesktopMatchPlanOutline(
        plan, read->canManage, saving, m_item.value(),
        [self](const Item& item) {
            if (self)
                self->chooseItem(item);
        },
        [self] {
            if (self)
                self->setEditingCard(MatchPlanCardEditing::newCard());
        });
    m_outlineScroll->setPage(outline);
    // The outline gives the editor the whole width while a card is edited.
    m_outlineScroll->setVisible(!editing);
    // Outline and divider are switched before arrange(), which asks whether the outline is hidden
    // and then counts no width for either.
    m_outlineDivider->setVisible(!editing);
    arrange();
    showDetail(*read, plan);
    // The card editor, opened or closed, asks its own room beside the evidence.
    arrange();
}

// Decides what fills the detail: a card being edited comes first, then the selected section, then
// the selected card. The two editors stay in place while their identity is unchanged, so a store
// signal does not reset what is being typed.
void DesktopMatchPlanView::showDetail(const MatchPlanContracts::Read& read, const MatchPlan& plan) {
    const bool saving = m_store.matchPlanWrites().contains(m_eventID);
    QPointer<DesktopMatchPlanView> self(this);
    if (const auto editing = m_editingCard.value()) {
        if (m_cardEditor && m_cardEditorIdentity == editing->id()) {
            clearDetail(true);
            return;
        }
        clearDetail(false);
        m_sectionEditor.clear();
        // Copied because the callbacks outlive this call, while the optional ends with the if
        // block.
        const MatchPlanCardEditing value = *editing;
        auto* editor = new MatchPlanCardEditor(
            m_store, m_eventID, value,
            [self, value](std::optional<MatchPlan::Person> person) {
                if (self)
                    self->cardSaved(value, person);
            },
            [self] {
                if (self)
                    self->setEditingCard(std::nullopt);
            });
        auto* scroll = new BCSideArea;
        scroll->setObjectName(QStringLiteral("macMatchPlanCardEditorScroll"));
        auto* padded = new QWidget;
        auto* paddedLayout = new QVBoxLayout(padded);
        paddedLayout->setContentsMargins(kCardEditorPadding, kCardEditorPadding, kCardEditorPadding,
                                         kCardEditorPadding);
        paddedLayout->addWidget(editor);
        paddedLayout->addStretch(1);
        scroll->setPage(padded);
        m_detailLayout->addWidget(scroll);
        // Recorded after the editor is in place: the second arrange() in refreshContent() reads
        // m_cardEditor for its width, and the next rebuild compares the identity to decide whether
        // to keep it.
        m_cardEditor = editor;
        m_cardEditorIdentity = value.id();
        // A card typed and not saved: every way of leaving the plan asks first; Discard closes it.
        QPointer<MatchPlanCardEditor> card(editor);
        BCUnsavedText::watch(
            editor, MatchPlanCardEditor::title(value), [card] { return card && !card->isSaving() && card->hasChanges(); },
            [self] {
                if (self)
                    self->setEditingCard(std::nullopt);
            });
        return;
    }
    // No card is being edited from here on. With the pointer cleared, clearDetail() has no card
    // editor to spare and arrange() stops asking room for its players' line.
    m_cardEditor.clear();
    m_cardEditorIdentity.clear();
    const Item item = m_item.value();
    if (const auto* key = std::get_if<MatchPlan::SectionKey>(&item)) {
        const auto section = plan.section(*key);
        if (!section) {
            clearDetail(false);
            m_sectionEditor.clear();
            return;
        }
        const bool isOffline = m_store.offlineMatchPlans().contains(m_eventID);
        // A plan shown from the saved copy is read-only for coaches as well.
        const bool editable = read.canManage && !isOffline;
        // One editor per section revision: a new revision starts it again from the stored text.
        const QString identity = QString::number(int(*key)) + QLatin1Char('-') + QString::number(section->revision) +
                                 (editable ? QStringLiteral("-e") : QStringLiteral("-r"));
        if (m_sectionEditor && m_sectionIdentity == identity) {
            clearDetail(true);
            return;
        }
        clearDetail(false);
        const int noticeKey = int(*key);
        std::optional<MatchPlan::Person> notice;
        // The notice was stored by sectionSaved() for the previous editor and is passed to the new
        // one, which takes it in its constructor.
        if (m_sectionNotices.contains(noticeKey))
            notice = m_sectionNotices.value(noticeKey);
        const MatchPlan::SectionKey sectionKey = *key;
        auto* editor = new DesktopMatchPlanSectionEditor(m_store, m_eventID, *section, editable, notice,
                                                         [self, sectionKey](std::optional<MatchPlan::Person> person) {
                                                             if (self)
                                                                 self->sectionSaved(sectionKey, person);
                                                         });
        m_detailLayout->addWidget(editor);
        m_sectionEditor = editor;
        m_sectionIdentity = identity;
        // Typed section text: every way of leaving the plan (a Refresh, which starts the editor
        // again from the server's text, too) asks first; Discard puts the stored text back.
        QPointer<DesktopMatchPlanSectionEditor> typed(editor);
        BCUnsavedText::watch(
            editor, matchPlanSectionTitle(sectionKey),
            [typed] { return typed && !typed->isSaving() && typed->hasUnsavedChanges(); },
            [typed] {
                if (typed)
                    typed->setText(typed->section().text);
            });
        return;
    }
    m_sectionEditor.clear();
    m_sectionIdentity.clear();
    clearDetail(false);
    // The variant holds either a section key or a card id, and the key case has returned above, so
    // std::get cannot throw here.
    const QString cardID = std::get<QString>(item);
    const auto card = plan.card(cardID);
    // The selection can name a card that is no longer in the plan, for example after somebody else
    // deleted it. It is kept, and this state is shown until another item is chosen.
    if (!card) {
        auto* gone = new BCEmptyState(tr("Card deleted"), std::nullopt, QStringLiteral("rectangle.slash"));
        gone->setObjectName(QStringLiteral("matchPlanCardDeleted"));
        m_detailLayout->addWidget(gone);
        return;
    }
    // The position counts from 0: the third of five cards is passed on as 2 with a count of 5.
    int position = 0;
    for (int i = 0; i < plan.cards.size(); ++i)
        if (plan.cards.at(i).id == cardID) {
            position = i;
            break;
        }
    DesktopMatchPlanCardPane::Actions actions;
    // The actions capture this copy, because they run later, when the plan that card came from may
    // have been replaced in the store.
    const MatchPlan::Card shown = *card;
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    actions.edit = [self, shown] {
        if (!self)
            return;
        // Opening the editor counts as having seen the notice, so it does not return when editing
        // ends without a save.
        self->m_cardNotices.remove(shown.id);
        self->setEditingCard(MatchPlanCardEditing::existing(shown));
    };
    actions.duplicate = [self, store, eventID, cardID] {
        if (!self)
            return;
        self->runAction([store, eventID, cardID]() -> QCoro::Task<void> {
            // The inner operation is a local of this coroutine and so stays alive until
            // writeMatchPlanCard() has finished with it.
            const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> operation =
                [store, eventID, cardID] { return store->duplicateMatchPlanCard(eventID, cardID); };
            co_await store->writeMatchPlanCard(eventID, operation);
        });
    };
    actions.move = [self, store, eventID, cardID](int offset) {
        if (!self)
            return;
        self->runAction([store, eventID, cardID, offset]() -> QCoro::Task<void> {
            co_await store->moveMatchPlanCard(eventID, cardID, offset);
        });
    };
    actions.remove = [self, shown] {
        if (self)
            self->confirmDeleteCard(shown);
    };
    std::optional<MatchPlan::Person> notice;
    if (m_cardNotices.contains(cardID))
        notice = m_cardNotices.value(cardID);
    // The pane holds nothing typed, so it is built anew on each refresh and gets the current
    // saving state, position and time that way.
    auto* pane = new DesktopMatchPlanCardPane(shown, position, int(plan.cards.size()), read.canManage, saving, notice,
                                              QDateTime::currentDateTimeUtc(), actions);
    auto* scroll = new BCSideArea;
    scroll->setObjectName(QStringLiteral("matchPlanCardScroll"));
    scroll->setPage(pane);
    m_detailLayout->addWidget(scroll);
}

void DesktopMatchPlanView::sectionSaved(MatchPlan::SectionKey key, std::optional<MatchPlan::Person> person) {
    // Kept here so that the notice stays on the editor that restarts for the saved revision.
    if (person)
        m_sectionNotices.insert(int(key), *person);
    else
        m_sectionNotices.remove(int(key));
    // The editor of the saved revision shows the notice (or no longer shows it).
    m_sectionIdentity.clear();
    scheduleContent();
}

void DesktopMatchPlanView::cardSaved(const MatchPlanCardEditing& editing, std::optional<MatchPlan::Person> person) {
    if (editing.isNew()) {
        // The new card is taken to be the last one in the plan, so it must already have been
        // appended to the store's plan when this runs. Selecting it schedules the rebuild through
        // the item's notifier, and no notice is recorded.
        const auto read = m_store.matchPlans().value(m_eventID);
        if (read.plan && !read.plan->cards.isEmpty())
            setItem(read.plan->cards.last().id);
        return;
    }
    if (person) {
        // Stored under the card's id, so the notice survives rebuilds and, unlike a section's,
        // also the choice of another item. It goes when the card is opened for editing again or
        // saved without anybody's change in between.
        m_cardNotices.insert(editing.card->id, *person);
        BCAnnouncer::announce(QStringLiteral("Changed by ") + person->name +
                                  QStringLiteral(" in the meantime. Your version was saved."),
                              this);
    } else {
        m_cardNotices.remove(editing.card->id);
    }
    scheduleContent();
}
