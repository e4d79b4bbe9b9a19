/*
 * Runs the planning screen of one training: a toolbar, a court area beside or above an inspector,
 * a sync banner, and a court editor that takes the whole screen. What it shows comes from the
 * planner store, the app store and a few members such as the chosen page; handlers change that
 * state first, then refresh() brings every part in line with it. Signals go through
 * scheduleRefresh(), which gathers several changes into one pass. Waiting work runs as coroutines
 * that hold the workspace by QPointer and check it again after each wait.
 */
#include "planner/desktop/DesktopTrainingWorkspace.h"
#include "design/BCLink.h"

#include "design/BCFillArea.h"

#include "base/DateFieldFormat.h"
#include "base/async/Sleep.h"
#include "design/BCPanes.h"
#include "design/BCAlert.h"
#include "design/BCFillArea.h"
#include "design/BCArrangedLayout.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCTicker.h"
#include "design/BCViewTasks.h"
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/EditCommands.h"
#include "planner/desktop/DesktopDrillsSidebar.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "planner/desktop/DesktopPlannerPhases.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/desktop/TrainingEventInspector.h"
#include "planner/desktop/TrainingInspectorPages.h"
#include "planner/store/CourtInteraction.h"
#include "planner/store/TrainingPlannerStore.h"
#include "design/BCWordFlow.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The three holders here are local statics: each is made on first use, so a setter may run early
// in the program's start, and one value serves all workspaces. An empty one means that the
// built-in behaviour applies.
DesktopTrainingWorkspace::PageBuilder& workspacePageBuilder() {
    static DesktopTrainingWorkspace::PageBuilder builder;
    return builder;
}

DesktopTrainingWorkspace::PointAwardsOpener& workspacePointAwards() {
    static DesktopTrainingWorkspace::PointAwardsOpener opener;
    return opener;
}

DesktopTrainingWorkspace::RunSheetBuilder& workspaceRunSheetBuilder() {
    static DesktopTrainingWorkspace::RunSheetBuilder builder;
    return builder;
}

// The run sheet of the plan: the court opens over the workspace, the library as its sheet.
QWidget* workspaceRunSheet(DesktopTrainingWorkspace& workspace, QWidget* parent) {
    // This runs inside the workspace's constructor, so app(), planner() and event() have to work
    // that early. The callbacks hold a QPointer because the sheet may call them when the workspace
    // is going away.
    const QPointer<DesktopTrainingWorkspace> self(&workspace);
    return new DesktopRunSheetView(
        workspace.app(), workspace.planner(), workspace.event(),
        [self] { return self ? DesktopTrainingWorkspace::goingSummary(self->app(), self->event().id) : QString(); },
        [self](const QString& id) {
            if (self)
                self->editDiagram(id);
        },
        [self] {
            if (self && self->planner()->canEdit())
                self->openLibrary();
        },
        parent);
}

// The last resort for a page that neither the set builder nor makeTrainingInspectorPage()
// provides: its title alone.
QWidget* workspacePlaceholderPage(TrainingSidebar page, QWidget* parent) {
    auto* widget = new BCEmptyState(trainingsidebar::title(page), std::nullopt, std::nullopt, nullptr, parent);
    return widget;
}

// The toolbar's row: the first item (the way back, when there is one) on the left and the
// others on the right, on one line where they fit. Where they don't (inline in an event, at
// large text), the first item keeps the top line and the others wrap onto lines of their
// own, each still on the right. Its minimum height is that of the lines at the width it was
// last given, for the layouts above it that ask for no height for a width.
class WorkspaceToolbarFlow : public BCBarLayout {
public:
    // `leads` says whether the first item is the way back. Without it the save status, first in a
    // toolbar that has no way back, would be pulled to the left edge.
    WorkspaceToolbarFlow(bool leads, int spacing, QWidget* parent) : BCBarLayout(spacing, parent), m_leads(leads) {
        setKeepsLaidOutHeight(true);
    }
    // The width asked for is that of the widest single item, not the sum, because each item can
    // move to a line of its own.
    QSize minimumSize() const override {
        QSize size;
        for (const QLayoutItem* item : shown())
            size = size.expandedTo(item->sizeHint());
        size += QSize(horizontal(), vertical());
        size.setHeight(std::max(size.height(), laidOutHeight()));
        return size;
    }

protected:
    // Both measures and places: with `apply` false it moves nothing and returns the height the
    // same pass would use, so the two uses can't drift apart.
    int arrange(const QRect& rect, bool apply) const override {
        const QRect area = rect.marginsRemoved(contentsMargins());
        // The first of all items, hidden ones included: when the way back is hidden, no other item
        // takes its place on the left.
        const QLayoutItem* first = m_items.isEmpty() ? nullptr : m_items.first();
        QLayoutItem* lead = nullptr;
        QList<QLayoutItem*> others;
        for (QLayoutItem* item : m_items) {
            if (item->isEmpty())
                continue;
            if (m_leads && item == first)
                lead = item;
            else
                others.append(item);
        }
        const auto widthOf = [this](const QList<QLayoutItem*>& line) {
            int width = 0;
            for (const QLayoutItem* item : line)
                width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
            return width;
        };
        const auto heightOf = [](const QList<QLayoutItem*>& line) {
            int height = 0;
            for (const QLayoutItem* item : line)
                height = std::max(height, item->sizeHint().height());
            return height;
        };
        // An item wider than the whole line is offered no more than the line.
        const auto sizeOf = [&area](const QLayoutItem* item) {
            return QSize(std::min(item->sizeHint().width(), area.width()), item->sizeHint().height());
        };
        int y = area.y();
        QList<QList<QLayoutItem*>> lines;
        // With a gap of 6, a lead of 80 and others of 100, 90 and 70 need 80 + 6 + 272 = 358. At a
        // width of 400 that is one line; at 300 the lead gets the top line, and the others, 272
        // together, share the next.
        const bool oneLine = (lead ? lead->sizeHint().width() + (others.isEmpty() ? 0 : m_gap) : 0) +
                                 widthOf(others) <= area.width();
        if (oneLine) {
            const int height = std::max(heightOf(others), lead ? lead->sizeHint().height() : 0);
            if (apply && lead)
                lead->setGeometry(QRect(QPoint(area.x(), y + (height - sizeOf(lead).height()) / 2), sizeOf(lead)));
            lines.append(others);
            if (lead && others.isEmpty())
                return height + contentsMargins().top() + contentsMargins().bottom();
        } else {
            if (lead) {
                if (apply)
                    lead->setGeometry(QRect(QPoint(area.x(), y), sizeOf(lead)));
                y += lead->sizeHint().height() + m_gap;
            }
            QList<QLayoutItem*> line;
            for (QLayoutItem* item : others) {
                // A line is only closed when something is in it, so an item wider than the area
                // gets its own line without an empty one before it.
                if (!line.isEmpty() && widthOf(line) + m_gap + item->sizeHint().width() > area.width()) {
                    lines.append(line);
                    line.clear();
                }
                line.append(item);
            }
            lines.append(line);
        }
        for (const QList<QLayoutItem*>& line : lines) {
            const int height = oneLine && lead ? std::max(heightOf(line), lead->sizeHint().height()) : heightOf(line);
            // QRect::right() is x + width - 1, so one is added to reach the edge. The line is
            // walked from its last item back, which keeps the reading order: in an area of 300
            // from 0, items of 100, 90 and 70 with a gap of 6 land at 28, 134 and 230.
            int x = area.right() + 1;
            for (auto it = line.crbegin(); it != line.crend(); ++it) {
                const QSize size = sizeOf(*it);
                x -= size.width();
                if (apply)
                    (*it)->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
                x -= m_gap;
            }
            y += height + m_gap;
        }
        // The loop adds a gap after the last line as well, taken off here: two lines of 24 with a
        // gap of 6 move y by 60 and use 54.
        const int used = y == area.y() ? 0 : y - area.y() - m_gap;
        return used + contentsMargins().top() + contentsMargins().bottom();
    }

private:
    const bool m_leads;
};

// The kit's plain button of the planner's bars: its symbol and title, or its symbol alone.
BCButton* workspaceButton(const QString& id, const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new BCButton(title, symbol, BCButton::Variant::ghost, BCButton::Size::small, false, false, {}, parent);
    button->setObjectName(id);
    return button;
}

BCButton* workspaceSymbolButton(const QString& id, const QString& symbol, const QString& name, QWidget* parent) {
    auto* button = BCButton::iconOnly(symbol, name, BCButton::Variant::ghost, BCButton::Size::small, parent);
    button->setObjectName(id);
    return button;
}

} // namespace

namespace trainingsidebar {

const QList<TrainingSidebar>& allCases() {
    static const QList<TrainingSidebar> cases{TrainingSidebar::drills, TrainingSidebar::attendance,
                                              TrainingSidebar::guests, TrainingSidebar::teams, TrainingSidebar::event};
    return cases;
}

// These words are more than labels: the actions menu builds its object names from them, and each
// page carries its title as a property. A change here changes those too.
QString title(TrainingSidebar page) {
    switch (page) {
    case TrainingSidebar::drills: return QStringLiteral("Drills");
    case TrainingSidebar::attendance: return QStringLiteral("Attendance");
    case TrainingSidebar::guests: return QStringLiteral("Guests");
    case TrainingSidebar::teams: return QStringLiteral("Team Generator");
    case TrainingSidebar::event: return QStringLiteral("Training details");
    }
    return {};
}

// coachChanged() uses this to move someone who is no longer coach off such a page; attendance and
// the event's details stay open to everyone.
bool coachOnly(TrainingSidebar page) {
    return page == TrainingSidebar::drills || page == TrainingSidebar::guests || page == TrainingSidebar::teams;
}

} // namespace trainingsidebar

// Asked each time refreshInspector() has to make a page, so a builder set later counts for pages
// made from then on, not for those already standing.
void DesktopTrainingWorkspace::setPageBuilder(PageBuilder builder) { workspacePageBuilder() = std::move(builder); }
void DesktopTrainingWorkspace::setPointAwardsOpener(PointAwardsOpener opener) {
    workspacePointAwards() = std::move(opener);
}
// Read once, in the constructor: a workspace that already exists keeps the run sheet it has.
void DesktopTrainingWorkspace::setRunSheetBuilder(RunSheetBuilder builder) {
    workspaceRunSheetBuilder() = std::move(builder);
}

// The arguments are moved into the members, so the body reads m_planner, m_event and m_onBack.
// m_sleep is the wait playPhases() makes between phases, by default one in real time.
DesktopTrainingWorkspace::DesktopTrainingWorkspace(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner,
                                                   Event event, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_app(app), m_planner(std::move(planner)), m_event(std::move(event)),
      m_onBack(std::move(onBack)), m_interaction(std::make_unique<CourtInteraction>(m_planner)),
      m_sleep([](std::chrono::milliseconds duration, CancellationToken token) {
          return sleepFor(duration, std::move(token));
      }) {
    setObjectName(QStringLiteral("inlineTrainingPlanner"));
    // Who may change the plan starts at the drills; for others the first page is attendance.
    m_sidebar = m_planner->canManage() ? TrainingSidebar::drills : TrainingSidebar::attendance;
    m_wasCoach = m_app.isCoach();
    // Noted before the first refresh(), which would otherwise take the selection found here for a
    // change and announce it.
    m_seenBlockID = m_planner->selectedBlockID();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_content = new QStackedWidget(this);
    root->addWidget(m_content);

    // The planning frame: toolbar, the court area and inspector, the sync banner.
    m_frame = new QWidget(m_content);
    auto* frame = new QVBoxLayout(m_frame);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(makeToolbar());
    // What stands under the toolbar scrolls on its own where the planner is shorter than it
    // (the event's page in a small window), so that the toolbar stays in view above it.
    m_body = new BCFillArea(m_frame);
    m_body->setObjectName(QStringLiteral("plannerBody"));
    m_split = new QSplitter(Qt::Horizontal);
    // Dragging the handle can't fold the court or the inspector away to nothing.
    m_split->setChildrenCollapsible(false);
    m_courtArea = new QStackedWidget(m_split);
    m_courtArea->setObjectName(QStringLiteral("plannerCourtArea"));
    const RunSheetBuilder& sheet = workspaceRunSheetBuilder();
    m_runSheet = sheet ? sheet(*this, m_courtArea) : workspaceRunSheet(*this, m_courtArea);
    m_emptyPlan = new BCEmptyState(QStringLiteral("No training blocks yet"),
                                   QStringLiteral("Your Coach hasn\u2019t added a plan for this Training."),
                                   QStringLiteral("sportscourt"), nullptr, m_courtArea);
    m_emptyPlan->setObjectName(QStringLiteral("plannerNoBlocks"));
    m_runView = makeRunView();
    for (QWidget* page : {m_runSheet, m_emptyPlan, m_runView})
        m_courtArea->addWidget(page);
    // Layout requests of the run view and the inspector reach eventFilter(), which then works out
    // the compact heights again.
    m_runView->installEventFilter(this);
    m_split->addWidget(m_courtArea);
    m_inspector = new QWidget(m_split);
    m_inspector->setObjectName(QStringLiteral("plannerInlineInspector"));
    m_inspector->installEventFilter(this);
    auto* inspector = new QVBoxLayout(m_inspector);
    inspector->setContentsMargins(0, 0, 0, 0);
    m_inspectorHeader = new QWidget(m_inspector);
    m_inspectorHeader->setObjectName(QStringLiteral("plannerInspectorHeader"));
    auto* inspectorHeader = new QHBoxLayout(m_inspectorHeader);
    inspectorHeader->setContentsMargins(16, 12, 16, 12);
    inspectorHeader->setSpacing(8);
    m_sidebarBack = workspaceButton(QStringLiteral("plannerSidebarBack"), QString::fromUtf8("‹ Drills"), QString(),
                                    m_inspectorHeader);
    connect(m_sidebarBack, &QAbstractButton::clicked, this, [this] { showPage(TrainingSidebar::drills); });
    inspectorHeader->addWidget(m_sidebarBack);
    m_inspectorTitle = new QLabel(m_inspectorHeader);
    m_inspectorTitle->setObjectName(QStringLiteral("plannerInspectorTitle"));
    BCKit::followTextSize(m_inspectorTitle, [] { return BC::font(BC::TextStyle::subheadline, QFont::Bold); });
    inspectorHeader->addWidget(m_inspectorTitle);
    inspectorHeader->addStretch(1);
    inspector->addWidget(m_inspectorHeader);
    auto* inspectorRule = new QFrame(m_inspector);
    inspectorRule->setObjectName(QStringLiteral("plannerInspectorRule"));
    inspectorRule->setFrameShape(QFrame::HLine);
    inspector->addWidget(inspectorRule);
    m_pages = new QStackedWidget(m_inspector);
    inspector->addWidget(m_pages, 1);
    m_split->addWidget(m_inspector);
    BCPanes::mark(m_inspector);
    m_body->setWidget(m_split);
    // Watched because the viewport can change height while the workspace keeps its size, as when
    // the sync banner appears.
    m_body->viewport()->installEventFilter(this);
    frame->addWidget(m_body, 1);
    m_syncBanner = new QWidget(m_frame);
    m_syncBanner->setObjectName(QStringLiteral("plannerSyncBanner"));
    auto* banner = new QHBoxLayout(m_syncBanner);
    banner->setContentsMargins(10, 10, 10, 10);
    banner->setSpacing(10);
    m_syncTitle = new QLabel(m_syncBanner);
    m_syncTitle->setObjectName(QStringLiteral("plannerSyncTitle"));
    BCKit::followTextSize(m_syncTitle, [] { return BC::font(BC::TextStyle::callout, QFont::DemiBold); });
    banner->addWidget(m_syncTitle);
    m_syncText = new QLabel(m_syncBanner);
    m_syncText->setTextFormat(Qt::PlainText);
    m_syncText->setWordWrap(true);
    banner->addWidget(m_syncText, 1);
    m_retrySync = new BCButton(QStringLiteral("Retry sync"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, m_syncBanner);
    m_retrySync->setObjectName(QStringLiteral("plannerRetrySync"));
    connect(m_retrySync, &BCButton::clicked, this, [this] { retrySave(); });
    banner->addWidget(m_retrySync);
    // What was set aside can be looked at where it lies.
    m_showNoticeFolder = new BCButton(QStringLiteral("Show Folder"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, m_syncBanner);
    m_showNoticeFolder->setObjectName(QStringLiteral("plannerShowNoticeFolder"));
    connect(m_showNoticeFolder, &BCButton::clicked, this, [this] {
        // Asked at the click and not when the button was made, as the notice and its folder come
        // and go with the store. openURL, where one is set, takes the link in place of BCLink.
        if (const auto folder = m_planner->draftNoticeFolder()) {
            const QUrl url = QUrl::fromLocalFile(*folder);
            if (openURL)
                openURL(url);
            else
                BCLink::open(this, url);
        }
    });
    banner->addWidget(m_showNoticeFolder);
    // A notice that asks nothing of the user (a damaged draft set aside) is only acknowledged.
    m_dismissNotice = new BCButton(QStringLiteral("OK"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, m_syncBanner);
    m_dismissNotice->setObjectName(QStringLiteral("plannerDismissNotice"));
    connect(m_dismissNotice, &BCButton::clicked, this, [this] { m_planner->dismissDraftNotice(); });
    banner->addWidget(m_dismissNotice);
    frame->addWidget(m_syncBanner);
    m_content->addWidget(m_frame);
    m_editorHost = new QWidget(m_content);
    auto* editorLayout = new QVBoxLayout(m_editorHost);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_content->addWidget(m_editorHost);

    m_tasks = new BCViewTasks(this);
    const QPointer<DesktopTrainingWorkspace> self(this);
    // Keyed by who answered what, so the key changes when an attendee or an answer does, and not
    // when the same list arrives in another order.
    m_tasks->task(QStringLiteral("participants"),
                  [self](CancellationToken token) { return refreshParticipants(self, std::move(token)); },
                  attendanceKey(m_app, m_event.id));
    // Without an active team the key is an invalid QVariant; coachChanged() sets it again when the
    // team changes.
    m_tasks->task(QStringLiteral("grants"),
                  [self](CancellationToken token) { return loadRecordingGrants(self, std::move(token)); },
                  m_app.activeTeam() ? QVariant(m_app.activeTeam()->id) : QVariant());
    // The key is the playing flag. setPlaying() changes it, and playPhases() returns at once while
    // the flag is false.
    m_tasks->task(QStringLiteral("playback"),
                  [self](CancellationToken token) { return playPhases(self, std::move(token)); }, false);

    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopTrainingWorkspace::scheduleRefresh);
    connect(&m_app, &AppStore::attendeesChanged, this, [this] {
        m_tasks->setKey(QStringLiteral("participants"), attendanceKey(m_app, m_event.id));
        scheduleRefresh();
    });
    connect(&m_app, &AppStore::detailsChanged, this, &DesktopTrainingWorkspace::scheduleRefresh);
    // detailsChanged goes both to scheduleRefresh() and to followEvent(): the second returns early
    // when the event itself is the same, yet other details, such as the number going, may still
    // need drawing.
    for (auto signal : {&AppStore::detailsChanged, &AppStore::eventsChanged, &AppStore::pastEventsChanged})
        connect(&m_app, signal, this, &DesktopTrainingWorkspace::followEvent);
    connect(&m_app, &AppStore::bootstrapChanged, this, &DesktopTrainingWorkspace::coachChanged);
    connect(&m_app, &AppStore::activeTeamChanged, this, &DesktopTrainingWorkspace::coachChanged);
    connect(&m_app, &AppStore::scopeChanged, this, &DesktopTrainingWorkspace::scopeChanged);
    // The Edit menu steps through the plan's history as the toolbar's Undo and Redo do.
    TrainingPlannerStore* store = m_planner.get();
    // The entry holds a bare store pointer, good for as long as this workspace shares the store.
    // The destructor removes the entry in its body, before m_planner is released.
    DesktopUndoRegistry::add(this, {[store] { return store->canEdit() && !store->draft().undo.isEmpty(); },
                                    [store] { return store->canEdit() && !store->draft().redo.isEmpty(); },
                                    [store] { store->undo(); }, [store] { store->redo(); }, store});
    // The window's Refresh reads the plan again: another coach's changes show in the run
    // sheet, and what this person has not saved yet stays.
    const std::weak_ptr<TrainingPlannerStore> weak = m_planner;
    // The weak pointer keeps this handler from holding the store alive by itself; a reload that
    // has begun is kept by plannerTasks().
    BCRefresh::provide(this, [weak] {
        if (const std::shared_ptr<TrainingPlannerStore> planner = weak.lock())
            plannerTasks().keep(planner->reload());
    });
    // Direct and not queued, so the right pages and sizes are set by the time the constructor
    // returns.
    refresh();
}

// The library sheet and the merge question have the window as parent, not the workspace, so Qt
// would leave them open after it. Both pointers are null again once their dialog was deleted.
DesktopTrainingWorkspace::~DesktopTrainingWorkspace() {
    DesktopUndoRegistry::remove(this);
    if (m_palette)
        delete m_palette.data();
    if (m_mergePrompt)
        delete m_mergePrompt.data();
}

void DesktopTrainingWorkspace::followEvent() {
    const std::optional<Event> stored = eventsui::storedEvent(m_app, m_event.id);
    if (!stored || *stored == m_event)
        return;
    // Only these fields cost the event's page its life. A change elsewhere in the event updates
    // m_event and leaves the page standing.
    const bool shownChanged = stored->title != m_event.title || stored->date != m_event.date ||
                              stored->location != m_event.location || stored->team != m_event.team ||
                              stored->description != m_event.description;
    m_event = *stored;
    if (shownChanged)
        if (QWidget* built = m_builtPages.take(TrainingSidebar::event)) {
            // take() has removed the page from the map, so the coming refresh finds none and
            // builds it from the new m_event. removeWidget() alone would not delete it.
            m_pages->removeWidget(built);
            built->deleteLater();
        }
    scheduleRefresh();
}

// Each time handed to m_clock comes from here, so a set now() governs the timer and its readout
// alike.
QDateTime DesktopTrainingWorkspace::currentTime() const { return now ? now() : QDateTime::currentDateTime(); }

// --- Derived --------------------------------------------------------------------------------

QString DesktopTrainingWorkspace::attendanceKey(const AppStore& app, const QString& eventID) {
    // Each attendee gives "id:status", sorted and joined with "|". The sort makes the key
    // independent of the order of the list, so the same answers always give the same key.
    QStringList parts;
    for (const Attendee& attendee : app.attendees().value(eventID))
        parts << attendee.user.id + QLatin1Char(':') + ResponseStatuses::rawValue(attendee.status);
    std::sort(parts.begin(), parts.end());
    return parts.join(QLatin1Char('|'));
}

QString DesktopTrainingWorkspace::goingSummary(const AppStore& app, const QString& eventID) {
    // A local, because the iterator found and the end it is compared with must belong to one and
    // the same container. Details that have no YES count fall through to counting the attendees.
    const auto details = app.details();
    if (const auto detail = details.constFind(eventID); detail != details.constEnd()) {
        const auto yes = detail->rsvpSummary.find(QStringLiteral("YES"));
        if (yes != detail->rsvpSummary.end())
            return QString::number(yes->second) + QStringLiteral(" going");
    }
    const auto attendees = app.attendees();
    if (const auto found = attendees.constFind(eventID); found != attendees.constEnd()) {
        const auto going = std::count_if(found->begin(), found->end(),
                                         [](const Attendee& a) { return a.status == ResponseStatus::going; });
        return QString::number(going) + QStringLiteral(" going");
    }
    // Neither details nor attendees are there for this event. An attendee list that is there but
    // has nobody going reads "0 going" instead.
    return QStringLiteral("Loading attendance\u2026");
}

// The court's share of a stacked layout: what the inspector leaves, counted as at least 180, held
// between 100 and 450. A height of 700 with an inspector of 200 leaves 500 and gives 450; 400 with
// 120 gives 220; 250 with 120 leaves 70 and gives 100.
int DesktopTrainingWorkspace::compactCourtMinimumHeight(int height, int inspector) {
    return std::clamp(height - std::max(180, inspector), 100, 450);
}

std::optional<TrainingBlock> DesktopTrainingWorkspace::selectedBlock() const { return m_planner->selectedBlock(); }

// m_editingDiagram is only the wish. The editor gives way while a run is on, without the right to
// manage or without a selected block, and returns when the conditions hold again, since none of
// them clears the wish.
bool DesktopTrainingWorkspace::showsDiagramEditor() const {
    return m_editingDiagram && !m_planner->isRunning() && m_planner->canManage() && selectedBlock().has_value();
}

// A run without blocks has nothing to step through, so refreshCourtArea() then shows the sheet or
// the empty plan.
bool DesktopTrainingWorkspace::showsRunView() const {
    return m_planner->isRunning() && !m_planner->blocks().isEmpty();
}

// Strictly below: a workspace exactly compactBelow wide still stands its parts side by side.
bool DesktopTrainingWorkspace::isCompact() const { return width() < compactBelow; }

// The end of the schedule of the present blocks, which the library sheet gets as the time for what
// it adds.
QDateTime DesktopTrainingWorkspace::addingAt() const {
    return TrainingSchedule::make(m_planner->blocks(), m_event.date, m_planner->categories()).end;
}

// --- Actions --------------------------------------------------------------------------------

void DesktopTrainingWorkspace::setSidebarVisible(bool visible) {
    m_sidebarVisible = visible;
    refresh();
}

// Choosing a page also opens a closed inspector. The page itself is made, if need be, by
// refreshInspector() within refresh().
void DesktopTrainingWorkspace::showPage(TrainingSidebar page) {
    m_sidebar = page;
    m_sidebarVisible = true;
    refresh();
}

void DesktopTrainingWorkspace::setPlaying(bool playing) {
    // Stops are asked for from many places, on hiding, on another block or another scope, so an
    // unchanged value must not send the signal or touch the task.
    if (m_playing == playing)
        return;
    // Set before the key changes, because playPhases() checks it first and would leave at once.
    m_playing = playing;
    m_tasks->setKey(QStringLiteral("playback"), playing);
    emit runStateChanged();
    scheduleRefresh();
}

void DesktopTrainingWorkspace::editDiagram(const QString& blockID) {
    // Selected first: refresh() builds the editor for the block the store has selected, and throws
    // away one made for another block.
    m_planner->selectBlock(blockID);
    m_editingDiagram = true;
    refresh();
}

void DesktopTrainingWorkspace::closeDiagramEditor() {
    m_editingDiagram = false;
    refresh();
}

void DesktopTrainingWorkspace::toggleRun() {
    // Phase playback from before doesn't carry over into the run or out of it.
    setPlaying(false);
    m_planner->setRunning(!m_planner->isRunning());
    // Asked again after setRunning(), so the clock is only set up when the store did begin a run.
    if (m_planner->isRunning())
        m_clock.select(selectedBlock(), currentTime());
    refresh();
}

void DesktopTrainingWorkspace::retrySave() {
    // A question put off is asked again.
    m_mergeDeferred.reset();
    refreshMergeQuestion();
    // While a merge question is open, the save waits: the question has just been put to the user,
    // and this returns.
    if (!m_planner->mergeQuestions().isEmpty())
        return;
    // The save started below takes the place of the pending automatic one.
    m_planner->cancelAutosave();
    const std::shared_ptr<TrainingPlannerStore> planner = m_planner;
    plannerTasks().start([planner](CancellationToken) -> QCoro::Task<void> { co_await planner->saveNow(); });
}

void DesktopTrainingWorkspace::openLibrary() {
    // One library at a time: m_palette stays set until the sheet has been deleted.
    if (!m_planner->canEdit() || m_palette)
        return;
    const QPointer<DesktopTrainingWorkspace> self(this);
    m_palette = new DesktopLibraryPalette(m_planner, addingAt(),
                                          [self](const QString& blockID, bool openCourt) {
                                              // The sheet may be gone; the workspace hears only while it stands.
                                              if (!self)
                                                  return;
                                              if (openCourt) {
                                                  self->m_planner->selectBlock(blockID);
                                                  self->m_editingDiagram = true;
                                                  self->refresh();
                                              } else {
                                                  self->showAddedBlock(blockID);
                                              }
                                          },
                                          window());
    // Closing only hides a dialog. Deleting it is what empties m_palette and lets openLibrary()
    // open the next one.
    connect(m_palette, &QDialog::finished, m_palette, [palette = m_palette] { palette->deleteLater(); });
    m_palette->open();
}

void DesktopTrainingWorkspace::showAddedBlock(const QString& blockID) {
    m_planner->selectBlock(blockID);
    // The sheet that had the keyboard is gone (the library closed) or rebuilt its card: the
    // keyboard goes to the run sheet, on the added block, once the sheet shows it (the plan's
    // first block brings the sheet in place of the empty plan in the next render).
    const QPointer<QWidget> sheet = qobject_cast<DesktopRunSheetView*>(m_runSheet);
    // A run sheet from a set builder may be of another class; the cast then gave null, and the
    // keyboard stays where it is.
    QMetaObject::invokeMethod(
        this,
        [sheet] {
            if (sheet && sheet->isVisible() && sheet->isEnabled())
                sheet->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

// Filled anew each time the menu is about to open, so role, rights and recording grants are those
// of that moment.
void DesktopTrainingWorkspace::fillActionsMenu(QMenu& menu) {
    menu.clear();
    const bool coach = m_app.isCoach();
    const auto addPage = [&](TrainingSidebar page, const QString& title, const QString& symbol) {
        QAction* action = menu.addAction(BCIcon::icon(symbol, 14, BC::Desktop::Colors::text), title);
        action->setObjectName(QStringLiteral("plannerShow-") + trainingsidebar::title(page));
        // The page is captured by value, since the click comes long after this helper and its
        // arguments are gone.
        connect(action, &QAction::triggered, this, [this, page] { showPage(page); });
    };
    if (coach)
        addPage(TrainingSidebar::drills, QStringLiteral("Drills"), QStringLiteral("books.vertical"));
    addPage(TrainingSidebar::attendance, QStringLiteral("Attendance"), QStringLiteral("person.2"));
    if (coach && m_event.type == QStringLiteral("TRAINING"))
        addPage(TrainingSidebar::guests, QStringLiteral("Guests"), QStringLiteral("person.badge.plus"));
    if (coach)
        addPage(TrainingSidebar::teams, QStringLiteral("Team Generator"), QStringLiteral("person.3.sequence"));
    addPage(TrainingSidebar::event, QStringLiteral("Event Details and Your Response"), QStringLiteral("calendar"));
    if (!coach)
        return;
    menu.addSeparator();
    QAction* search = menu.addAction(BCIcon::icon(QStringLiteral("magnifyingglass"), 14, BC::Desktop::Colors::text),
                                     QStringLiteral("Search Library\u2026"));
    search->setObjectName(QStringLiteral("plannerSearchLibrary"));
    search->setEnabled(m_planner->canEdit());
    connect(search, &QAction::triggered, this, &DesktopTrainingWorkspace::openLibrary);
    // The entry exists only where an opener has been set, and the click asks for it again before
    // calling it.
    if (workspacePointAwards()) {
        QAction* points = menu.addAction(BCIcon::icon(QStringLiteral("star.circle"), 14, BC::Desktop::Colors::text),
                                         QStringLiteral("Award Team Points"));
        points->setObjectName(QStringLiteral("plannerAwardPoints"));
        connect(points, &QAction::triggered, this, [this] {
            if (const PointAwardsOpener& open = workspacePointAwards())
                open(this, m_event.id);
        });
    }
    if (const auto grant = recordingGrant()) {
        QAction* record = menu.addAction(BCIcon::icon(QStringLiteral("video.badge.plus"), 14, BC::Desktop::Colors::text),
                                         QStringLiteral("Record and Review Attempts"));
        record->setObjectName(QStringLiteral("plannerRecordAttempts"));
        // The grant is captured as it was when the menu opened; grants loaded meanwhile count from
        // the next opening.
        connect(record, &QAction::triggered, this, [this, grant] {
            TrainingEventInspector::openLink(this, m_app, TrainingEventInspector::Link::trainingVideo, m_event, grant);
        });
    }
}

std::optional<LocalVideoGrant> DesktopTrainingWorkspace::recordingGrant() const {
    return TrainingEventInspector::videoGrant(m_app, m_event, m_recordingGrants);
}

void DesktopTrainingWorkspace::showGuests() {
    m_sidebarVisible = true;
    showPage(TrainingSidebar::guests);
}

QCoro::Task<void> DesktopTrainingWorkspace::loadRecordingGrants(QPointer<DesktopTrainingWorkspace> self,
                                                                CancellationToken token) {
    if (!self)
        co_return;
    // The app is reached through self before the wait; afterwards self is checked before anything
    // is stored.
    AppStore* app = &self->m_app;
    QList<LocalVideoGrant> grants;
    try {
        grants = co_await app->localVideos().activeGrants();
    } catch (...) {
        // Without grants the menu offers no recording.
    }
    if (!self || token.isCancelled())
        co_return;
    // After a failed load this stores an empty list, so grants from an earlier load don't linger.
    self->m_recordingGrants = std::move(grants);
}

// Looks a page up without building it: null for a page not opened yet, and for guests or the
// event's page once another was chosen.
QWidget* DesktopTrainingWorkspace::page(TrainingSidebar page) const { return m_builtPages.value(page); }

// --- Toolbar and run view ------------------------------------------------------------------

QWidget* DesktopTrainingWorkspace::makeToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("plannerToolbar"));
    // The flow treats the first item as the way back only when there is one, so the back button
    // has to be the first widget added.
    auto* row = new WorkspaceToolbarFlow(bool(m_onBack), 6, bar);
    row->setContentsMargins(8, 4, 8, 4);
    // Without a way back m_back stays null, which fitToolbar() allows for.
    if (m_onBack) {
        m_back = workspaceButton(QStringLiteral("plannerBack"), QStringLiteral("Trainings"), QStringLiteral("chevron.left"),
                                 bar);
        m_back->setToolTip(QStringLiteral("Back to trainings"));
        connect(m_back, &QAbstractButton::clicked, this, [this] { m_onBack(); });
        row->addWidget(m_back);
    }
    m_saveStatus = new QLabel(bar);
    m_saveStatus->setObjectName(QStringLiteral("plannerSaveStatus"));
    BCKit::followTextSize(m_saveStatus, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); });
    m_saveStatus->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_saveStatus);
    // A failed save: the kit's danger button, its words the status and the way to try again.
    m_retry = new BCButton(QString(), QStringLiteral("arrow.clockwise"), BCButton::Variant::danger, BCButton::Size::small,
                           false, false, {}, bar);
    m_retry->setObjectName(QStringLiteral("plannerRetrySave"));
    m_retry->setToolTip(QStringLiteral("Retry saving"));
    connect(m_retry, &QAbstractButton::clicked, this, [this] { retrySave(); });
    row->addWidget(m_retry);
    m_undo = workspaceSymbolButton(QStringLiteral("plannerUndo"), QStringLiteral("arrow.uturn.backward"),
                                   QStringLiteral("Undo"), bar);
    m_undo->setToolTip(QStringLiteral("Undo (Ctrl+Z)"));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_planner->undo(); });
    row->addWidget(m_undo);
    m_redo = workspaceSymbolButton(QStringLiteral("plannerRedo"), QStringLiteral("arrow.uturn.forward"),
                                   QStringLiteral("Redo"), bar);
    m_redo->setToolTip(QStringLiteral("Redo (Shift+Ctrl+Z)"));
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_planner->redo(); });
    row->addWidget(m_redo);
    // The pane's toggle as every screen's inspector toggle.
    m_toggleInspector = workspaceButton(QStringLiteral("plannerToggleInspector"), QString(),
                                        QStringLiteral("sidebar.trailing"), bar);
    m_toggleInspector->setCheckable(true);
    // For a checkable button the signal carries the state after the click, so that is the
    // visibility wanted.
    connect(m_toggleInspector, &QAbstractButton::clicked, this, [this](bool on) { setSidebarVisible(on); });
    row->addWidget(m_toggleInspector);
    m_run = workspaceButton(QStringLiteral("plannerRun"), QString(), QStringLiteral("play.fill"), bar);
    m_run->setVariant(BCButton::Variant::secondary);
    connect(m_run, &QAbstractButton::clicked, this, [this] { toggleRun(); });
    row->addWidget(m_run);
    m_actions = workspaceSymbolButton(QStringLiteral("plannerActions"), QStringLiteral("ellipsis"),
                                      QStringLiteral("Training actions"), bar);
    m_actions->setToolTip(QStringLiteral("Training actions"));
    auto* menu = new QMenu(m_actions);
    menu->setObjectName(QStringLiteral("plannerActionsMenu"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillActionsMenu(*menu); });
    BCMenuOpener::opensMenu(m_actions, menu);
    row->addWidget(m_actions);
    return bar;
}

// Built once with the workspace. What depends on the block is filled in by refreshRunView(), so
// every widget it touches must be made here.
QWidget* DesktopTrainingWorkspace::makeRunView() {
    auto* view = new QWidget(m_courtArea);
    view->setObjectName(QStringLiteral("plannerRunView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The block header: title, focus and place in the plan.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(10);
    m_runTitle = new QLabel(view);
    m_runTitle->setObjectName(QStringLiteral("plannerRunBlockTitle"));
    m_runTitle->setTextFormat(Qt::PlainText);
    BCKit::followTextSize(m_runTitle, [] { return BC::Typography::headline(); });
    // A long title takes a second line in a narrow pane rather than widening the page.
    m_runTitle->setWordWrap(true);
    header->addWidget(m_runTitle, 1);
    // An empty holder for the focus chip, which is replaced at each refreshRunView(), so its
    // layout must hold nothing but the chip.
    m_runFocus = new QWidget(view);
    new QHBoxLayout(m_runFocus);
    m_runFocus->layout()->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_runFocus);
    header->addStretch(1);
    m_runPosition = new QLabel(view);
    m_runPosition->setObjectName(QStringLiteral("plannerBlockPosition"));
    BCKit::followTextSize(m_runPosition, [] { return BC::Typography::callout(); });
    m_runPosition->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_runPosition);
    column->addLayout(header);
    auto* rule = new QWidget(view);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    rule->setBackgroundRole(QPalette::Mid);
    column->addWidget(rule);
    auto* court = new PlannerCourtView(m_planner, *m_interaction, true, view);
    court->setObjectName(QStringLiteral("macTrainingCourtWorkspace"));
    court->setContentsMargins(12, 12, 12, 12);
    column->addWidget(court, 1);
    // The phase row.
    auto* phases = new QHBoxLayout;
    phases->setContentsMargins(16, 0, 16, 8);
    phases->setSpacing(6);
    m_runPhase = new DesktopPlannerPhases(m_planner, view);
    phases->addWidget(m_runPhase);
    m_playPhases = workspaceSymbolButton(QStringLiteral("plannerPlayPhases"), QStringLiteral("play.fill"),
                                         QStringLiteral("Play phases"), view);
    m_playPhases->setToolTip(QStringLiteral("Play phases"));
    connect(m_playPhases, &QAbstractButton::clicked, this, &DesktopTrainingWorkspace::togglePhasePlayback);
    phases->addWidget(m_playPhases);
    phases->addStretch(1);
    column->addLayout(phases);
    // Block and timer controls, on more lines where one is too narrow for them.
    auto* controls = new BCWordFlow(10);
    controls->setContentsMargins(16, 0, 16, 12);
    m_previous = workspaceButton(QStringLiteral("plannerPreviousBlock"), QStringLiteral("Previous"),
                                 QStringLiteral("backward.end"), view);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { stepBlock(-1); });
    controls->addWidget(m_previous);
    m_readout = new QLabel(view);
    m_readout->setObjectName(QStringLiteral("plannerTimerReadout"));
    BCKit::followTextSize(m_readout, [] {
        QFont digits = BC::Typography::headline();
        digits.setStyleHint(QFont::Monospace);
        return digits;
    });
    controls->addWidget(m_readout);
    m_timer = workspaceButton(QStringLiteral("plannerTimer"), QStringLiteral("Start timer"), QStringLiteral("timer"), view);
    connect(m_timer, &QAbstractButton::clicked, this, &DesktopTrainingWorkspace::toggleTimer);
    controls->addWidget(m_timer);
    m_resetTimer = workspaceSymbolButton(QStringLiteral("plannerResetTimer"), QStringLiteral("arrow.counterclockwise"),
                                         QStringLiteral("Reset timer"), view);
    m_resetTimer->setToolTip(QStringLiteral("Reset timer"));
    connect(m_resetTimer, &QAbstractButton::clicked, this, &DesktopTrainingWorkspace::resetTimer);
    controls->addWidget(m_resetTimer);
    m_next = workspaceButton(QStringLiteral("plannerNextBlock"), QStringLiteral("Next"), QStringLiteral("forward.end"),
                             view);
    connect(m_next, &QAbstractButton::clicked, this, [this] { stepBlock(1); });
    controls->addWidget(m_next);
    column->addLayout(controls);
    // A tick rewrites the readout alone; the buttons around it change with refreshRunView(). The
    // ticker is a child of the view and goes with it.
    m_ticker = new BCTicker(view, [this] { m_readout->setText(timerReadout(currentTime())); });
    return view;
}

void DesktopTrainingWorkspace::togglePhasePlayback() {
    if (!m_playing) {
        const std::optional<TrainingBlock> block = selectedBlock();
        // One side of the choice is a temporary, so this is a copy of the phases, kept alive by
        // the reference; it does not point into the block.
        const auto& phases = block ? block->drillContent.phases : QList<DrillContent::Phase>{};
        const std::optional<QString> last = phases.isEmpty() ? std::nullopt : std::optional<QString>(phases.last().id);
        // Playback ends on the last phase, so starting there would have nothing left to show. With
        // phases A, B and C and C selected, A is selected first, and B and C follow.
        if (m_planner->selectedPhaseID() == last)
            m_planner->setSelectedPhaseID(phases.isEmpty() ? std::nullopt : std::optional<QString>(phases.first().id));
    }
    setPlaying(!m_playing);
    // setPlaying() only queues a refresh; this one turns the play symbol into pause, or back, at
    // once.
    refreshRunView();
}

void DesktopTrainingWorkspace::stepBlock(int by) {
    const auto& blocks = m_planner->blocks();
    // No selection, or one that is not in the plan, counts as the first block, so stepping by 1
    // then goes to the second.
    qsizetype index = 0;
    if (const std::optional<QString> id = m_planner->selectedBlockID())
        for (qsizetype i = 0; i < blocks.size(); ++i)
            if (blocks[i].id == *id)
                index = i;
    const qsizetype target = index + by;
    // At either end the selection stays: with three blocks and the last one selected, index 2 + 1
    // = 3 is out of range. It does not wrap around.
    if (target >= 0 && target < blocks.size())
        m_planner->selectBlock(blocks[target].id);
    // Through refresh() and not refreshRunView() alone, because refresh() notices the new block
    // and moves the clock onto it.
    refresh();
}

void DesktopTrainingWorkspace::toggleTimer() {
    m_clock.toggle(currentTime());
    refreshRunView();
}

void DesktopTrainingWorkspace::resetTimer() {
    // Set back from the block as it is now, so a length changed since it was selected counts.
    m_clock.reset(selectedBlock());
    refreshRunView();
}

QString DesktopTrainingWorkspace::readoutText(double seconds) {
    // Rounded up, so that 0:00 appears only when the time is over: 59.2 seconds read 1:00, and 125
    // read 2:05. The tiny amount taken off keeps a rounding error from adding a second, so
    // 60.0000000001 is 1:00 and not 1:01. Negative values read 0:00.
    const qint64 whole = qint64(std::ceil(std::max(0.0, seconds) - 1e-9));
    return QString::number(whole / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString DesktopTrainingWorkspace::timerReadout(const QDateTime& at) const { return readoutText(m_clock.remaining(at)); }

QString DesktopTrainingWorkspace::blockPosition() const {
    const auto& blocks = m_planner->blocks();
    // Counted from 1 in the text. A selection that is not in the plan counts as the first block,
    // as it does in stepBlock().
    qsizetype index = 0;
    if (const std::optional<QString> id = m_planner->selectedBlockID())
        for (qsizetype i = 0; i < blocks.size(); ++i)
            if (blocks[i].id == *id)
                index = i;
    return QStringLiteral("Block ") + QString::number(index + 1) + QStringLiteral(" of ") + QString::number(blocks.size());
}

void DesktopTrainingWorkspace::refreshRunView() {
    const std::optional<TrainingBlock> block = selectedBlock();
    // Trimmed only to find out whether there is a title at all: one of mere spaces reads "Untitled
    // block", while a real one is shown as typed.
    const QString title = block && block->title ? block->title->trimmed() : QString();
    m_runTitle->setText(block ? (title.isEmpty() ? QStringLiteral("Untitled block") : *block->title) : QString());
    // takeAt() hands over the layout item but not its widget, so each has to be freed on its own.
    // Without this, a chip would be added at every refresh.
    while (QLayoutItem* item = m_runFocus->layout()->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (block)
        if (const auto focus = m_planner->focusCategory(*block))
            m_runFocus->layout()->addWidget(new DeskFocusChip(*focus, m_runFocus));
    m_runPosition->setText(blockPosition());
    const auto& phases = block ? block->drillContent.phases : QList<DrillContent::Phase>{};
    m_playPhases->setSystemImage(m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_playPhases->setAccessibleName(m_playing ? QStringLiteral("Pause phases") : QStringLiteral("Play phases"));
    // With fewer than two phases there is no step to play.
    m_playPhases->setEnabled(block && phases.size() >= 2);
    const auto& blocks = m_planner->blocks();
    qsizetype index = 0;
    for (qsizetype i = 0; block && i < blocks.size(); ++i)
        if (blocks[i].id == block->id)
            index = i;
    m_previous->setEnabled(block && index > 0);
    // The size is signed, so an empty plan compares 0 with -1 and disables the button. Without a
    // selected block the index is 0, and Next works where there is a second block, as stepBlock()
    // counts it.
    m_next->setEnabled(index < blocks.size() - 1);
    // The clock has a deadline only while it runs, so this tells running from paused.
    const bool running = m_clock.deadline().has_value();
    m_timer->setTitle(running ? QStringLiteral("Pause timer") : QStringLiteral("Start timer"));
    m_timer->setSystemImage(running ? QStringLiteral("pause") : QStringLiteral("timer"));
    // A block without a length counts as 0 minutes and has no timer to start.
    m_timer->setEnabled(block && block->durationMin.value_or(0) > 0);
    m_readout->setText(timerReadout(currentTime()));
}

// --- Refreshing -----------------------------------------------------------------------------

void DesktopTrainingWorkspace::scheduleRefresh() {
    // Several signals in one go lead to one refresh: the first queues it and the others return
    // here.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // With the workspace as its context, the queued call is dropped if the workspace is deleted
    // first.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DesktopTrainingWorkspace::refresh() {
    // Cleared at the start, so that a change made during this pass queues another one and is not
    // lost.
    m_refreshQueued = false;
    if (m_planner->selectedBlockID() != m_seenBlockID) {
        // Noted before the handler runs: it sends a signal, and a listener that led back here
        // would otherwise find the same change again.
        m_seenBlockID = m_planner->selectedBlockID();
        selectedBlockChanged();
    }
    // The court editor takes the screen while wanted and possible; it is rebuilt for
    // another block.
    if (showsDiagramEditor()) {
        // Kept for as long as the selected block is the one it was made for, so an ordinary
        // refresh doesn't disturb a drawing in progress.
        if (!m_editor || m_editorBlockID != m_planner->selectedBlockID()) {
            // Leaving the court editor gives the keyboard back to what opened it.
            if (!m_editor && window())
                m_editorFocusReturn.remember(window());
            // A change of block replaces the editor. The focus to return to was remembered only
            // when the first one opened, so it still points to the place in the planner.
            if (m_editor)
                m_editor->deleteLater();
            const QPointer<DesktopTrainingWorkspace> self(this);
            m_editor = new DesktopCourtEditor(m_planner, m_event, [self] {
                if (self)
                    self->closeDiagramEditor();
            }, m_editorHost);
            m_editorBlockID = m_planner->selectedBlockID();
            m_editorHost->layout()->addWidget(m_editor);
        }
        // The signal goes out on the change of page only, not on each refresh with the editor
        // open.
        if (m_content->currentWidget() != m_editorHost) {
            m_content->setCurrentWidget(m_editorHost);
            emit courtEditorShown(true);
        }
    } else {
        const bool left = m_editor != nullptr;
        if (m_editor) {
            // deleteLater() waits for the event loop, so the editor is hidden now and its pointer
            // and block forgotten, which lets the next opening build a new one.
            m_editor->hide();
            m_editor->deleteLater();
            m_editor = nullptr;
            m_editorBlockID.reset();
        }
        const bool wasShown = m_content->currentWidget() == m_editorHost;
        m_content->setCurrentWidget(m_frame);
        if (wasShown)
            emit courtEditorShown(false);
        // Only after the frame is the current page again, since a widget on a hidden page can't
        // take the keyboard.
        if (left)
            m_editorFocusReturn.restore();
    }
    // The page behind asks no room: the run sheet's height made the court editor's page
    // scroll in a short window, its toolbar going out of view to reach the bench.
    for (QWidget* page : {m_frame, m_editorHost})
        page->setSizePolicy(page == m_content->currentWidget() ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                                                : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    // The order counts: refreshLayout() measures the court page on show and what the inspector's
    // page needs, so both must have been chosen before it.
    refreshToolbar();
    refreshCourtArea();
    refreshInspector();
    refreshLayout();
    // One message at a time: trouble saving on this device goes before a sync error, and a notice
    // about a set-aside draft shows only when there is neither.
    const std::optional<QString> problem = m_planner->localError() ? m_planner->localError() : m_planner->syncError();
    const std::optional<QString> notice = problem ? std::nullopt : m_planner->draftNotice();
    m_syncBanner->setVisible(problem.has_value() || notice.has_value());
    m_syncTitle->setText(QString::fromUtf8("⚠ ") + (m_planner->localError() ? QStringLiteral("Not saved on this device")
                                                    : notice                 ? QStringLiteral("Local draft set aside")
                                                                             : QStringLiteral("Not synced")));
    m_syncText->setText(problem ? *problem : notice.value_or(QString()));
    m_retrySync->setVisible(problem.has_value());
    // Visible but disabled while a sync is running, so a second one isn't started on top of it.
    m_retrySync->setEnabled(m_planner->saveState() != TrainingPlannerStore::SaveState::syncing);
    m_showNoticeFolder->setVisible(notice.has_value() && m_planner->draftNoticeFolder().has_value());
    m_dismissNotice->setVisible(notice.has_value());
    refreshMergeQuestion();
}

void DesktopTrainingWorkspace::refreshMergeQuestion() {
    const QList<PlannerMerge::Question> questions = m_planner->mergeQuestions();
    const std::optional<PlannerMerge::Question> first =
        questions.isEmpty() ? std::nullopt : std::optional<PlannerMerge::Question>(questions.first());
    // The question already on screen stays as it is: refreshes come often, and building it again
    // would take it from under the user's hands.
    if (m_mergePrompt && m_mergeShown == first)
        return;
    if (m_mergePrompt) {
        QMessageBox* old = m_mergePrompt;
        // Emptied before the old dialog closes, so nothing that runs during close() takes it for
        // the current one.
        m_mergePrompt = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    m_mergeShown = first;
    if (!first) {
        // With no question left, one put off is forgotten, so that if it should come up again it
        // is asked and not kept quiet.
        m_mergeDeferred.reset();
        return;
    }
    // A question put off stays quiet until retrySave() clears m_mergeDeferred or another one comes
    // first. A hidden workspace doesn't ask either; as no prompt is set then, a refresh after it
    // is shown does.
    if (m_mergeDeferred == first || !isVisible())
        return;
    const QPointer<DesktopTrainingWorkspace> self(this);
    const std::weak_ptr<TrainingPlannerStore> weak = m_planner;
    // Makes the handler for each answer. It holds the store weakly, so a dialog left open doesn't
    // keep it alive and an answer that comes too late does nothing.
    const auto keep = [weak](PlannerMerge::Keep choice) {
        return [weak, choice] {
            if (const auto store = weak.lock())
                store->answerMergeQuestion(choice);
        };
    };
    QString here = QStringLiteral("Keep mine");
    QString there = QString::fromUtf8("Keep the server’s");
    // For a whole block, a side without a value is one where the block was removed, so keeping
    // that side means removing it. Edited here and removed on the server, the buttons read "Keep
    // my changes" and "Remove it".
    if (first->field == PlannerMerge::Field::block) {
        here = first->here ? QStringLiteral("Keep my changes") : QStringLiteral("Remove it");
        there = first->there ? QStringLiteral("Keep their changes") : QStringLiteral("Remove it");
    }
    const PlannerMerge::Question asked = *first;
    // The window is the parent, so the dialog is not a child of the workspace and the destructor
    // has to delete it.
    m_mergePrompt = BCAlert::make(window(), m_planner->mergeQuestionTitle(asked), m_planner->mergeQuestionText(asked),
                                  {{here, BCAlert::Role::confirm, keep(PlannerMerge::Keep::here)},
                                   {there, BCAlert::Role::confirm, keep(PlannerMerge::Keep::there)},
                                   {QStringLiteral("Decide later"), BCAlert::Role::cancel, [self, asked] {
                                        // Escape or the close button: nothing is decided or lost; the
                                        // banner's Retry sync asks again.
                                        if (self)
                                            self->m_mergeDeferred = asked;
                                    }}});
    m_mergePrompt->setObjectName(QStringLiteral("plannerMergeQuestion"));
    // However it is closed, the dialog deletes itself, and m_mergePrompt is then empty for the
    // next question.
    connect(m_mergePrompt, &QDialog::finished, m_mergePrompt, &QObject::deleteLater);
    m_mergePrompt->open();
}

void DesktopTrainingWorkspace::refreshToolbar() {
    const bool running = m_planner->isRunning();
    const bool failed = m_planner->saveFailed();
    // The status and the retry button take turns: exactly one of them shows, and the button
    // carries the status text itself.
    m_saveStatus->setVisible(!failed);
    m_retry->setVisible(failed);
    m_retry->setTitle(m_planner->saveStatusText() + QStringLiteral(" \u00B7 Retry"));
    QString symbol;
    switch (m_planner->saveState()) {
    case TrainingPlannerStore::SaveState::saved: symbol = QStringLiteral("checkmark"); break;
    case TrainingPlannerStore::SaveState::offline: symbol = QStringLiteral("internaldrive"); break;
    case TrainingPlannerStore::SaveState::failed: symbol = QStringLiteral("exclamationmark.triangle"); break;
    default: symbol = QStringLiteral("arrow.triangle.2.circlepath"); break;
    }
    // A run takes over symbol and words, whatever the save state, because the plan can't be edited
    // meanwhile.
    if (running)
        symbol = QStringLiteral("lock");
    m_saveStatus->setProperty("symbol", symbol);
    m_saveStatus->setText(running ? QStringLiteral("Read-only run") : m_planner->saveStatusText());
    const bool manage = m_planner->canManage();
    const PlannerDraft draft = m_planner->draft();
    m_undo->setVisible(manage);
    m_redo->setVisible(manage);
    // The same conditions as the Edit menu's entries made in the constructor; a change to one
    // belongs in the other.
    m_undo->setEnabled(m_planner->canEdit() && !draft.undo.isEmpty());
    m_redo->setEnabled(m_planner->canEdit() && !draft.redo.isEmpty());
    const QString title = trainingsidebar::title(m_sidebar);
    m_toggleInspector->setTitle(title);
    m_toggleInspector->setChecked(m_sidebarVisible);
    m_toggleInspector->setToolTip((m_sidebarVisible ? QStringLiteral("Hide the ") : QStringLiteral("Show the ")) +
                                  title + QStringLiteral(" sidebar"));
    m_run->setVisible(manage);
    m_run->setTitle(running ? QStringLiteral("Exit run") : QStringLiteral("Run session"));
    m_run->setToolTip(running ? QStringLiteral("Back to planning") : QStringLiteral("Run the session block by block"));
    // Also holds for leaving a run: the button is off while the store is busy, and for a plan
    // without blocks.
    m_run->setEnabled(!m_planner->busy() && !m_planner->blocks().isEmpty());
    // Last, because the titles and visibility set above decide how much room the buttons need.
    fitToolbar();
}

void DesktopTrainingWorkspace::fitToolbar() {
    QWidget* bar = m_run->parentWidget();
    // These can do without their words. The retry button is not among them, so the text of a
    // failed save stays readable in a narrow bar.
    QList<BCButton*> worded{m_toggleInspector, m_run};
    if (m_back)
        worded.prepend(m_back);
    // Each button's width with its words, whichever way it shows now.
    const auto withWords = [](const BCButton* button) {
        const int width = button->sizeHint().width();
        // A button showing its symbol alone gets the width of its title added back, plus 6 for the
        // space between. Measured as it stands, the bar would seem to fit once shrunk, and the
        // words would come and go at every call.
        return button->isIconOnly() ? width + button->fontMetrics().horizontalAdvance(button->title()) + 6 : width;
    };
    const QMargins margins = bar->layout()->contentsMargins();
    int needs = margins.left() + margins.right();
    int shown = 0;
    for (QWidget* item : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() and not !isVisible(): before the window is shown nothing is visible, yet the
        // items not hidden on purpose already need counting.
        if (item->isHidden())
            continue;
        auto* button = qobject_cast<BCButton*>(item);
        needs += button && worded.contains(button) ? withWords(button) : item->sizeHint().width();
        ++shown;
    }
    // Five items 400 wide together, with margins of 16 and a gap of 6, need 16 + 400 + 24 = 440,
    // so at a bar width of 420 the words go. The cast holds because makeToolbar() gives the bar a
    // WorkspaceToolbarFlow, which is a BCBarLayout.
    needs += std::max(0, shown - 1) * static_cast<BCBarLayout*>(bar->layout())->gap();
    const bool symbolOnly = needs > bar->width();
    for (BCButton* button : worded)
        if (button)
            button->setIconOnly(symbolOnly);
    // Its symbol alone stands on the toolbar as the others do, plain: on the raised grey of a
    // button it was too faint to find.
    m_run->setVariant(symbolOnly ? BCButton::Variant::ghost : BCButton::Variant::secondary);
    m_run->setSystemImage(m_planner->isRunning() ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    m_run->setAccessibleName(m_planner->isRunning() ? QStringLiteral("Exit run") : QStringLiteral("Run"));
}

void DesktopTrainingWorkspace::refreshCourtArea() {
    // Remembered for the end of the method, where a page that stayed the same keeps its scroll
    // position.
    QWidget* before = m_courtArea->currentWidget();
    if (showsRunView()) {
        // Filled before it becomes the current page, so the previous block's title doesn't show
        // for a moment.
        refreshRunView();
        m_courtArea->setCurrentWidget(m_runView);
    } else if (m_planner->blocks().isEmpty() && !m_planner->canManage()) {
        // Only for those who can't manage the plan; who can gets the run sheet even when it is
        // empty.
        m_courtArea->setCurrentWidget(m_emptyPlan);
    } else {
        m_courtArea->setCurrentWidget(m_runSheet);
    }
    // Another page (the run begun or ended) shows from its top, its court in view, wherever the
    // room under the toolbar was scrolled to in the page before.
    if (m_courtArea->currentWidget() != before)
        m_body->verticalScrollBar()->setValue(0);
}

void DesktopTrainingWorkspace::refreshInspector() {
    m_inspector->setVisible(m_sidebarVisible);
    m_inspectorTitle->setText(trainingsidebar::title(m_sidebar));
    // The drills page goes without this header and its rule, and the back button in the header
    // leads to it.
    m_inspectorHeader->setVisible(m_sidebar != TrainingSidebar::drills);
    m_inspectorHeader->parentWidget()->findChild<QFrame*>(QStringLiteral("plannerInspectorRule"))
        ->setVisible(m_sidebar != TrainingSidebar::drills);
    // It leads to the drills, a page for coaches only.
    m_sidebarBack->setVisible(m_app.isCoach());
    // Attendance, drills and the team generator stay alive while hidden; guests and the
    // event's page exist only while chosen.
    for (TrainingSidebar page : {TrainingSidebar::guests, TrainingSidebar::event})
        if (page != m_sidebar)
            if (QWidget* built = m_builtPages.take(page)) {
                // Out of the map and out of the stack, so choosing the page again builds a new one
                // with fresh contents.
                m_pages->removeWidget(built);
                built->deleteLater();
            }
    QWidget* current = m_builtPages.value(m_sidebar);
    if (!current) {
        const PageBuilder& builder = workspacePageBuilder();
        current = builder ? builder(m_sidebar, *this, m_pages) : nullptr;
        // The sources are asked in turn: the set builder, the built-in pages, the drills sidebar,
        // and last the placeholder. Each may return null to pass, so the stack always gets a page.
        if (!current)
            current = makeTrainingInspectorPage(m_sidebar, *this, m_pages);
        if (!current && m_sidebar == TrainingSidebar::drills) {
            const QPointer<DesktopTrainingWorkspace> self(this);
            auto* drills = new DesktopDrillsSidebar(m_planner, [self](const QString& blockID) {
                if (self)
                    self->showAddedBlock(blockID);
            }, m_pages);
            // Its chips wrap onto more lines in a narrower column: the inspector keeps room for them.
            connect(drills, &DesktopDrillsSidebar::leastHeightChanged, this, [this] {
                // Only the stacked layout depends on the page's height. The call is queued so that
                // it measures after the chips have settled.
                if (isCompact())
                    QMetaObject::invokeMethod(this, [this] { refreshLayout(); }, Qt::QueuedConnection);
            });
            current = drills;
        }
        if (!current)
            current = workspacePlaceholderPage(m_sidebar, m_pages);
        current->setProperty("trainingSidebarPage", trainingsidebar::title(m_sidebar));
        m_builtPages.insert(m_sidebar, current);
        m_pages->addWidget(current);
    }
    m_pages->setCurrentWidget(current);
}

void DesktopTrainingWorkspace::refreshLayout() {
    const bool compact = isCompact();
    m_split->setOrientation(compact ? Qt::Vertical : Qt::Horizontal);
    if (compact) {
        // The inspector keeps what its page needs at the text size (its search, filters and a
        // few drills), never less than 180.
        const int inspector = std::max(180, m_inspector->layout()->minimumSize().height());
        // Limits stay on a widget until they are set again, so each branch also undoes the
        // other's: here the court's width of 430 and the inspector's fixed 300, there the heights.
        m_courtArea->setMinimumWidth(0);
        // Measured on the room under the toolbar, not on the split, which is at least as tall
        // as its court asks and would never give back height once taken.
        // Never below what the page it shows needs at the width it gets (the run view's title
        // and controls take more lines in a narrow pane than its least height counts): the room
        // under the toolbar scrolls instead.
        const QWidget* shown = m_courtArea->currentWidget();
        int needs = shown ? shown->minimumSizeHint().height() : 0;
        // A page whose height depends on its width is asked at the width it will really get, which
        // is never less than the split's own minimum.
        if (shown && shown->hasHeightForWidth())
            needs = std::max(needs, shown->heightForWidth(std::max(m_body->viewport()->width(),
                                                                   m_split->minimumSizeHint().width())));
        // The session keeps at least three fifths of the room: an inspector asking more (its
        // filters at the largest text) stands below it, and the room scrolls to it.
        const int room = m_body->viewport()->height();
        // The largest of three. With a room of 600, an inspector of 200 and a page needing 320,
        // they are 400, 320 and 360, so 400; an inspector of 350 makes them 250, 320 and 360, so
        // three fifths win.
        m_courtArea->setMinimumHeight(std::max({compactCourtMinimumHeight(room, inspector), needs, room * 3 / 5}));
        // The room itself never below a few rows' worth, where the planner stands in a page that
        // scrolls (a training's page): measured on a room the page squeezed, the session kept a
        // strip of it.
        m_body->setMinimumHeight(compactLeastRoom);
        // Changed only when different, since the inspector's own layout requests lead back to this
        // method.
        if (m_inspector->minimumSize() != QSize(0, inspector))
            m_inspector->setMinimumSize(0, inspector);
        m_inspector->setMaximumWidth(QWIDGETSIZE_MAX);
        // The object name follows the layout, so a lookup by name has to expect either of the two.
        m_courtArea->setObjectName(QStringLiteral("plannerCompactSession"));
    } else {
        m_body->setMinimumHeight(0);
        m_courtArea->setMinimumHeight(0);
        m_courtArea->setMinimumWidth(430);
        m_inspector->setMinimumHeight(0);
        m_inspector->setFixedWidth(300);
        m_courtArea->setObjectName(QStringLiteral("plannerCourtArea"));
    }
}

void DesktopTrainingWorkspace::selectedBlockChanged() {
    // Playback walks the phases of the selected block, so it can't go on into another one.
    setPlaying(false);
    // The clock follows the selection. refresh() calls this method when the block differs from the
    // last one seen, so repeated refreshes of the same block leave the timer alone.
    m_clock.select(selectedBlock(), currentTime());
    emit runStateChanged();
}

void DesktopTrainingWorkspace::coachChanged() {
    // Before the early return below, because the team can change while the role stays the same,
    // and the grants belong to the team.
    m_tasks->setKey(QStringLiteral("grants"), m_app.activeTeam() ? QVariant(m_app.activeTeam()->id) : QVariant());
    const bool coach = m_app.isCoach();
    if (coach == m_wasCoach)
        return;
    m_wasCoach = coach;
    // Someone no longer coach leaves a page that is for coaches; on other pages nothing moves, nor
    // does a new coach lose the page at hand.
    if (!coach && trainingsidebar::coachOnly(m_sidebar))
        m_sidebar = TrainingSidebar::attendance;
    scheduleRefresh();
}

void DesktopTrainingWorkspace::scopeChanged() {
    m_planner->suspend();
    // Otherwise playback would go on selecting phases in a store that has just been suspended.
    setPlaying(false);
}

void DesktopTrainingWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both depend on the width alone or on the room, so a resize needs no full refresh().
    fitToolbar();
    refreshLayout();
}

bool DesktopTrainingWorkspace::eventFilter(QObject* watched, QEvent* event) {
    // The inspector's page, or the run view's lines (another block's title and focus chip, which
    // takes its size once shown).
    if ((watched == m_inspector || watched == m_runView) && event->type() == QEvent::LayoutRequest && isCompact())
        QMetaObject::invokeMethod(this, [this] { refreshLayout(); }, Qt::QueuedConnection);
    // The room under the toolbar changes without the planner resizing (the sync banner shows).
    if (m_body && watched == m_body->viewport() && event->type() == QEvent::Resize && isCompact())
        QMetaObject::invokeMethod(this, [this] { refreshLayout(); }, Qt::QueuedConnection);
    // The filter only listens: the event always goes on to the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void DesktopTrainingWorkspace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_clock.select(selectedBlock(), currentTime());
}

void DesktopTrainingWorkspace::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Showing the workspace again sets the clock to the selected block but does not start playback
    // again.
    setPlaying(false);
}

// --- Tasks ------------------------------------------------------------------------------------

QCoro::Task<void> DesktopTrainingWorkspace::playPhases(QPointer<DesktopTrainingWorkspace> self,
                                                       CancellationToken token) {
    // The task also runs for the key false, after a stop; it has nothing to do then.
    if (!self || !self->m_playing)
        co_return;
    while (self && self->m_playing && !token.isCancelled()) {
        const std::optional<TrainingBlock> block = self->selectedBlock();
        // At least 100 ms, so that a transition of 0 can't turn this into a loop without pauses:
        // 40 waits 100, 900 waits 900.
        const std::chrono::milliseconds wait =
            block ? std::chrono::milliseconds(std::max<qint64>(block->drillContent.playback.transitionMs, 100))
                  : std::chrono::milliseconds(700);
        // A copy, since the workspace may be deleted during the wait and its m_sleep with it.
        const Sleeper sleep = self->m_sleep;
        co_await sleep(wait, token);
        // Each of the three can change during the wait: the workspace may be gone, the task
        // cancelled, or playback stopped.
        if (!self || token.isCancelled() || !self->m_playing)
            co_return;
        // Read again and not reused from before the wait, as the block may have been edited or
        // another one selected meanwhile.
        const std::optional<TrainingBlock> current = self->selectedBlock();
        if (!current)
            co_return;
        const auto& phases = current->drillContent.phases;
        const std::optional<QString> phaseID = self->m_planner->selectedPhaseID();
        qsizetype index = -1;
        for (qsizetype i = 0; i < phases.size(); ++i)
            if (phaseID && phases[i].id == *phaseID)
                index = i;
        if (index < 0)
            co_return;
        // From A in a plan of A, B and C it waits, shows B, waits, shows C, waits once more and
        // then stops. So the last phase also gets its full time before the button turns back to
        // play.
        if (index + 1 < phases.size()) {
            self->m_planner->setSelectedPhaseID(phases[index + 1].id);
        } else {
            self->setPlaying(false);
            co_return;
        }
    }
}

QCoro::Task<void> DesktopTrainingWorkspace::refreshParticipants(QPointer<DesktopTrainingWorkspace> self,
                                                                CancellationToken) {
    if (!self)
        co_return;
    // A share of its own, so the store lives until the participants are loaded even if the
    // workspace closes. The result goes to the store, so self isn't needed again.
    const std::shared_ptr<TrainingPlannerStore> planner = self->m_planner;
    co_await planner->loadParticipants();
}
