/*
 * Builds the page of one event and keeps it in step with the store. The load coroutines write
 * nothing to the widgets: they fill the store, m_render turns it into a Model for apply(), and
 * apply() ends its common part in applyExtras(), which the store's change signals also call
 * directly. Most widgets are made once in the constructor and then shown or hidden, while the plan
 * preview, ratings, attendee rows and menu entries come and go with the event. boundEventPart()
 * limits the event's height when a training plan stands under it. A deletion runs from a question
 * through deleteEvent() to runDelete(), which ends in a request to close the screen or in an error
 * that offers the question again.
 */
#include "events/ui/EventDetailView.h"
#include "base/async/Cancellation.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefresh.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"
#include "club/guests/InviteGuestsSheet.h"
#include "design/BCMenuButton.h"
#include "design/BCDivider.h"
#include "design/BCComponentKit.h"

#include "api/AccountRecords.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/ResponseControls.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCSurface.h"
#include "events/ui/AttendeeRow.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/FeaturedEventView.h"
#include "events/ui/HallClosureNoteView.h"
#include "design/views/DisclosureRow.h"
#include "matches/ui/MatchPlanEntry.h"
#include "matches/ui/MatchRatingsSection.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QHBoxLayout>
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/ScreenContent.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QLocale>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

// The event's own part of the page: shown whole, as tall as it is at its width, up to a cap
// where one is set; past the cap it keeps that height and scrolls inside itself.
class EventDetailView::EventPart : public QScrollArea {
public:
    explicit EventPart(QWidget* parent) : QScrollArea(parent) {
        setObjectName("event-part");
        // Without a frame the viewport is as wide as the part, so wholeHeight() can measure the
        // content at the part's own width.
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Off until followCap() finds the content taller than the cap.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes to the card's answers, scrolled into view; the part itself shows no focus.
        setFocusPolicy(Qt::NoFocus);
        BC::scrollFollowsFocus(this);
        viewport()->setAutoFillBackground(false);
        // The host asks no height of its own beyond its column's height for its width: a
        // word-wrapped note measured at its narrowest asked some thousand pixels.
        auto* host = new QWidget;
        auto* hostLayout = new BCColumnLayout(QWIDGETSIZE_MAX, true, host);
        m_content = new QWidget;
        m_content->setAutoFillBackground(false);
        m_layout = new QVBoxLayout(m_content);
        // Room for the focus rings of the answers at the edges, which the part clips.
        const int ring = BC::focusRingReach;
        m_layout->setContentsMargins(ring, ring, ring, ring);
        hostLayout->addWidget(m_content);
        setWidget(host);
        host->setAutoFillBackground(false); // setWidget turns it on; the page shows through
        // The content's own layout ends at the viewport: the part asks its new height itself.
        host->installEventFilter(this);
    }

    // A changed text or a shown block inside the host posts a LayoutRequest to the host and goes
    // no further up. updateGeometry() passes it on to the column's layout, which then asks
    // heightForWidth() again. The event itself still goes to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    QVBoxLayout* contentLayout() const { return m_layout; }
    std::optional<int> cap() const { return m_cap; }
    // An equal cap must return early: updateGeometry() leads to a LayoutRequest at the screen,
    // whose event() calls boundEventPart() and so comes back here. The unchanged value is what
    // ends that round.
    void setCap(std::optional<int> cap) {
        if (cap == m_cap)
            return;
        m_cap = cap;
        // The bar policy depends on the cap, so it is set before the layout asks for the new size.
        followCap();
        updateGeometry();
    }
    // Whether the part is shorter than its content and scrolls.
    bool capped() const { return m_cap && wholeHeight(width()) > *m_cap; }

    // Makes the layouts around the part ask heightForWidth() instead of relying on the size hint's
    // height.
    bool hasHeightForWidth() const override { return true; }
    // The content's height at this width, cut at the cap. With content of 500 pixels, a cap of 300
    // gives 300 and a cap of 600 gives 500; no cap gives 500. A negative cap counts as 0.
    int heightForWidth(int width) const override {
        const int whole = wholeHeight(width);
        return m_cap ? std::min(whole, std::max(*m_cap, 0)) : whole;
    }
    QSize sizeHint() const override { return {widget()->sizeHint().width(), shownHeight()}; }
    // As tall as it shows at its width: a window holding the screen keeps the event whole.
    QSize minimumSizeHint() const override {
        // A capped part shows its bar beside the content, so the bar's width is added to the
        // content's narrowest width.
        const int bar = capped() ? verticalScrollBar()->sizeHint().width() : 0;
        return {widget()->minimumSizeHint().width() + bar, shownHeight()};
    }

protected:
    // width() already holds the new width here. The bar policy is settled first, so that the base
    // class lays the content out with the right one.
    void resizeEvent(QResizeEvent* event) override {
        followCap();
        QScrollArea::resizeEvent(event);
    }

private:
    // Only a part cut at its cap scrolls: one shown whole never shows a bar, which narrowed
    // its content, made it taller than the part and kept the bar.
    void followCap() { setVerticalScrollBarPolicy(capped() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff); }
    // Measured at the full width, as if no bar were there, so the answer does not depend on
    // whether the bar shows at the moment. It is 0 as long as the area holds no widget.
    int wholeHeight(int width) const { return widget() ? widget()->heightForWidth(width) : 0; }
    // Before the first layout the part may have no width yet; the content's preferred width stands
    // in for it.
    int shownHeight() const { return heightForWidth(width() > 0 ? width() : widget()->sizeHint().width()); }

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    std::optional<int> m_cap;
};

namespace {

// The load helpers are free coroutines that take the store and the id as values and touch no
// widget, so they can run on after the screen that started them is gone. Ordinary failures end
// here, which lets a caller go on with its next load; a cancellation passes through and stops the
// caller too.
QCoro::Task<void> loadDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
        // The store keeps the failure in its detail errors; the screen shows it from there.
    }
}

QCoro::Task<void> loadAttendance(AppStore* store, QString eventID) {
    try {
        co_await store->loadAttendance(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
        // Kept by the store and shown by the views of the attendance.
    }
}

// A failed plan load ends quietly here, so loadOnAppear() still goes on to wait for the
// attendance.
QCoro::Task<void> loadMatchPlan(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchPlan(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
    }
}

// refresh() loads the plan after the ratings; since a failure is swallowed here, the plan is still
// fetched when the ratings could not be.
QCoro::Task<void> loadMatchRatings(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchRatings(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
    }
}

QCoro::Task<void> loadGuestInvitation(AppStore* store, QString eventID) {
    try {
        co_await store->loadGuestInvitation(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
        // The coach's invitation tools read it when it is there; a failure here says nothing.
    }
}

QCoro::Task<void> loadEventCards(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventCards(std::move(eventID));
    } catch (const CancelledError&) {
        throw; // the store ended: nothing after this load may touch it
    } catch (...) {
    }
}

// One builder shared by every event screen, made at the first call and empty until
// setPlanPreviewBuilder() fills it. applyExtras() tests it before calling, so without a builder a
// training is shown with its own notes and attendees.
EventDetailView::PlanPreviewBuilder& planPreviewBuilder() {
    static EventDetailView::PlanPreviewBuilder builder;
    return builder;
}

// A flat button whose labels lie in a layout on top of it. The button has no text of its own,
// hence the accessible name. An empty subtitle adds no second line.
QPushButton* eventDetailLinkRow(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* row = new QPushButton(parent);
    row->setFlat(true);
    row->setMinimumHeight(44);
    row->setAccessibleName(title);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(2);
    layout->addWidget(new BCTextLabel(title, [] { return BC::Typography::body(); }, BC::Colors::ink, row));
    if (!subtitle.isEmpty())
        layout->addWidget(new BCTextLabel(subtitle, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
    return row;
}

// No value while the store has no detail for the event, for instance after a failed first load.
// Comparing that with a type name gives false, so the callers then skip the loads that depend on
// the type.
std::optional<QString> storedType(const AppStore& store, const QString& eventID) {
    const auto details = store.details();
    const auto found = details.constFind(eventID);
    if (found == details.cend())
        return std::nullopt;
    return found->event.type;
}

// Listed among the upcoming events, or (not listed) a stored detail that starts later than now.
bool isUpcoming(const AppStore& store, const QString& eventID) {
    const QList<Event> events = store.events();
    for (const Event& e : events)
        if (e.id == eventID)
            return true;
    const auto details = store.details();
    const auto found = details.constFind(eventID);
    return found != details.cend() && found->event.date > QDateTime::currentDateTime();
}

} // namespace

// The error and the event are independent: a failed reload leaves both set, and apply() then shows
// the refresh error above the old event. The title comes from the stored detail, else from the
// event list so that the heading is right while the detail loads, else it is the plain word Event.
EventDetailView::Model EventDetailView::compute(const AppStore& store, const QString& eventID) {
    Model model;
    const auto details = store.details();
    const auto errors = store.detailErrors();
    if (const auto e = errors.constFind(eventID); e != errors.cend())
        model.error = *e;
    if (const auto d = details.constFind(eventID); d != details.cend()) {
        const Event& event = d->event;
        model.event = event;
        model.title = event.title;
        model.training = event.type == QLatin1String("TRAINING");
        if (event.team)
            model.teamName = event.team->name;
        // A blank description is left out, so the model has either a text worth showing or none.
        if (event.description && nonBlank(*event.description))
            model.description = *event.description;
        return model;
    }
    model.title = QStringLiteral("Event");
    const QList<Event> events = store.events();
    for (const Event& e : events)
        if (e.id == eventID) {
            model.title = e.title;
            break;
        }
    return model;
}

// The order in which blocks are added to the column is their order on the page. Visibility is
// decided later, by apply() and applyExtras(), which use most of these widgets without a null
// check, so the blocks must exist before the first render.
EventDetailView::EventDetailView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_render(this, [this] { return compute(m_store, m_eventID); }, [this](const Model& m) { apply(m); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName("event-detail");
    m_responseSheets = new ResponseSheetPresenter(m_store, this);
    auto* outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(20, 4, 20, 24);
    auto* column = new QWidget(this);
    column->setObjectName("event-column");
    column->setMaximumWidth(600);
    BCKit::addCentredColumn(outer, column);
    // Keeps the column at the top of a tall page. applyExtras() finds this spacer again by its
    // kind and takes its stretch away when a plan fills the page.
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    m_loading = eventsui::progressLine(QString::fromUtf8("Loading event…"), column);
    m_loading->setObjectName("event-loading");
    layout->addWidget(m_loading);

    // Both error blocks share this retry. The result reaches the screen through the store and
    // m_render, so nothing here waits for the load.
    const auto retry = [this] { eventsui::detachedTasks().keep(loadDetail(&m_store, m_eventID)); };
    m_loadError = new eventsui::RecoveryBlock(QString::fromUtf8("Event couldn’t load"), column);
    m_loadError->setObjectName("event-load-error");
    m_loadError->setRetry(retry);
    layout->addWidget(m_loadError);
    m_refreshError = new eventsui::RecoveryBlock(QString::fromUtf8("Event couldn’t refresh"), column);
    m_refreshError->setObjectName("event-refresh-error");
    m_refreshError->setRetry(retry);
    layout->addWidget(m_refreshError);

    m_team = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, column);
    m_team->setObjectName("event-team");
    // Names and notes are text that people typed. With Qt's automatic format, a text that looks
    // like markup would be drawn as formatting, so these labels are fixed to plain text.
    m_team->setTextFormat(Qt::PlainText);
    layout->addWidget(m_team);

    m_eventPart = new EventPart(column);
    // The blocks inside the part keep the same 24 pixel gap as those below it, so the page reads
    // as one column.
    m_eventPart->contentLayout()->setSpacing(layout->spacing());
    layout->addWidget(m_eventPart);
    m_card = new QWidget(column);
    m_card->setObjectName("event-card");
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(8);
    m_cardTitle = new BCTextLabel(QString(), [] { return BC::Typography::title2(); }, BC::Colors::ink, m_card);
    m_cardTitle->setObjectName("event-card-title");
    m_cardWhen = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_card);
    m_cardWhen->setObjectName("event-card-when");
    m_cardPlace = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_card);
    m_cardPlace->setObjectName("event-card-place");
    for (auto* label : {m_cardTitle, m_cardWhen, m_cardPlace}) {
        label->setTextFormat(Qt::PlainText);
        m_cardLayout->addWidget(label);
    }
    // The blocks made with the column as their parent move into the part's content when its layout
    // takes them, and so count toward the height that the part measures and caps.
    m_eventPart->contentLayout()->addWidget(m_card);
    m_featuredHolder = new QWidget(column);
    m_featuredHolder->setLayout(new QVBoxLayout);
    m_featuredHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_eventPart->contentLayout()->addWidget(m_featuredHolder);

    m_hallNote = new QWidget(column);
    m_hallNote->setLayout(new QVBoxLayout);
    m_hallNote->layout()->setContentsMargins(0, 0, 0, 0);
    m_eventPart->contentLayout()->addWidget(m_hallNote);

    m_descriptionBlock = new QWidget(column);
    m_descriptionBlock->setObjectName("event-description-block");
    auto* description = new QVBoxLayout(m_descriptionBlock);
    description->setContentsMargins(0, 0, 0, 0);
    description->setSpacing(14);
    description->addWidget(new BCDivider(m_descriptionBlock));
    m_description = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::ink, m_descriptionBlock);
    m_description->setObjectName("event-description");
    m_description->setTextFormat(Qt::PlainText);
    description->addWidget(m_description);
    m_eventPart->contentLayout()->addWidget(m_descriptionBlock);

    // The training's plan, from the planner.
    m_trainingBlock = new QWidget(column);
    m_trainingLayout = new QVBoxLayout(m_trainingBlock);
    m_trainingLayout->setContentsMargins(0, 0, 0, 0);
    // The plan takes the height the event leaves under it (applyExtras).
    layout->addWidget(m_trainingBlock, 1);

    // Makes a heading above a raised card and returns the block around both, so that one
    // setVisible() hides the whole section. The card's layout comes back through the second
    // argument for the caller to fill; its parent widget is the card, which rebuildAttendees()
    // uses as the parent of its rows.
    const auto section = [column](const QString& title, QVBoxLayout** inner) {
        auto* block = new QWidget(column);
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(8);
        auto* heading = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, block);
        heading->setAccessibleName(title);
        blockLayout->addWidget(heading);
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, block);
        *inner = new QVBoxLayout(card);
        (*inner)->setContentsMargins(0, 0, 0, 0);
        (*inner)->setSpacing(0);
        blockLayout->addWidget(card);
        return block;
    };
    // The match section: each row is a card of its own.
    m_matchSection = new QWidget(column);
    m_matchSection->setObjectName("event-match-section");
    auto* matchLayout = new QVBoxLayout(m_matchSection);
    matchLayout->setContentsMargins(0, 0, 0, 0);
    matchLayout->setSpacing(8);
    auto* matchHeading = new BCTextLabel(QStringLiteral("Match"), [] { return BC::Typography::headline(); },
                                         BC::Colors::ink, m_matchSection);
    matchHeading->setAccessibleName(QStringLiteral("Match"));
    matchLayout->addWidget(matchHeading);
    // Moves the row into a card of its own and returns the card. Hiding has to be done on the
    // card, as for the import and scout rows: hiding just the row would leave an empty raised
    // surface.
    const auto rowCard = [this](QWidget* row) {
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_matchSection);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        row->setParent(card);
        inner->addWidget(row);
        return card;
    };
    auto* planEntry = new MatchPlanEntry(m_store, m_eventID, m_matchSection);
    connect(planEntry, &MatchPlanEntry::planRequested, this,
            [this](const QString& id) { emit destinationRequested(QStringLiteral("matchPlan"), id); });
    matchLayout->addWidget(planEntry);
    // The subtitle given here stands until applyExtras() sets it for a game, by whether the match
    // has begun.
    m_matchPage = new DisclosureButton(new DisclosureRow(QStringLiteral("Video, statistics and your touches"),
                                                         QStringLiteral("Watch the match and relive your own touches"),
                                                         QStringLiteral("play.rectangle.on.rectangle"), false,
                                                         std::nullopt));
    m_matchPage->setObjectName("event-match-page");
    connect(m_matchPage, &QAbstractButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("match"), m_eventID); });
    matchLayout->addWidget(rowCard(m_matchPage));
    auto* videoImport = new QPushButton;
    videoImport->setObjectName("event-match-video-import");
    videoImport->setFlat(true);
    videoImport->setAccessibleName(QStringLiteral("Import and upload match video"));
    auto* videoRow = new QHBoxLayout(videoImport);
    videoRow->setContentsMargins(16, 12, 16, 12);
    videoRow->setSpacing(8);
    videoRow->addWidget(new BCSymbolLabel(QStringLiteral("video.badge.plus"), [] { return BC::Typography::body(); },
                                          BC::Colors::accent, videoImport));
    videoRow->addWidget(new BCTextLabel(QStringLiteral("Import and upload match video"),
                                        [] { return BC::Typography::body(); }, BC::Colors::ink, videoImport), 1);
    videoImport->setMinimumHeight(44);
    connect(videoImport, &QPushButton::clicked, this,
            [this] { emit screenRequested(QStringLiteral("matchVideoImport"), m_eventID); });
    m_videoImportCard = rowCard(videoImport);
    matchLayout->addWidget(m_videoImportCard);
    auto* scout = new DisclosureButton(new DisclosureRow(QStringLiteral("Scout this match"),
                                                         QStringLiteral("Enter every Touch from the video"),
                                                         QStringLiteral("sportscourt"), false, std::nullopt));
    scout->setObjectName("scoutMatch");
    connect(scout, &QAbstractButton::clicked, this,
            [this] { emit screenRequested(QStringLiteral("matchScouts"), m_eventID); });
    m_scoutCard = rowCard(scout);
    matchLayout->addWidget(m_scoutCard);
    layout->addWidget(m_matchSection);

    // The ratings of a match once it has begun.
    m_ratingsHolder = new QWidget(column);
    m_ratingsHolder->setLayout(new QVBoxLayout);
    m_ratingsHolder->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ratingsHolder);

    m_attendeesSection = section(QStringLiteral("Attendees"), &m_attendeesLayout);
    m_attendeesSection->setObjectName("event-attendees-section");
    layout->addWidget(m_attendeesSection);

    // Filled by section() in the next statement, before the first row is added.
    QVBoxLayout* toolsLayout = nullptr;
    m_coachTools = section(QStringLiteral("Coach tools"), &toolsLayout);
    m_coachTools->setObjectName("event-coach-tools");
    auto* groups = eventDetailLinkRow(QStringLiteral("Make groups"), QString(), m_coachTools);
    connect(groups, &QPushButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("trainingGroups"), m_eventID); });
    toolsLayout->addWidget(groups);
    toolsLayout->addWidget(new BCDivider(m_coachTools, 16));
    auto* points = eventDetailLinkRow(QStringLiteral("Award Team Points"), QString(), m_coachTools);
    connect(points, &QPushButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("pointAwards"), m_eventID); });
    toolsLayout->addWidget(points);
    layout->addWidget(m_coachTools);

    m_deleteErrorBlock = new eventsui::RecoveryBlock(QStringLiteral("Event not deleted"), column);
    m_deleteErrorBlock->setObjectName("event-delete-error");
    // Trying again puts the question a second time instead of deleting at once. The flag remembers
    // which of the two questions led to the failed attempt.
    m_deleteErrorBlock->setRetry([this] { m_deletionCancelsTraining ? confirmCancelTraining() : confirmDelete(); });
    layout->addWidget(m_deleteErrorBlock);
    m_deletingLine = eventsui::progressLine(QString::fromUtf8("Deleting event…"), column);
    m_deletingLine->setObjectName("event-deleting");
    layout->addWidget(m_deletingLine);

    // The "Event actions" menu, in the screen's toolbar row.
    m_actions = new BCMenuButton(QStringLiteral("Event actions"), this);
    m_actions->setObjectName("event-actions");
    m_actions->setAccessibleName(QStringLiteral("Event actions"));
    m_actionsMenu = new QMenu(m_actions);
    m_actions->setMenu(m_actionsMenu);
    // Inserted at the front because the column and the spacer are already in the layout. It is a
    // plain widget item, so the stretch loop in applyExtras() passes over it.
    outer->insertWidget(0, m_actions, 0, Qt::AlignRight);

    // A braced list in a loop needs one common type, so the signals named here must share one
    // signature. They go straight to applyExtras(), which reads the store afresh and leaves the
    // heading, the error lines and the answer card to apply().
    for (auto signal : {&AppStore::attendeesChanged, &AppStore::attendeeErrorsChanged, &AppStore::eventWritesChanged,
                        &AppStore::savingChanged, &AppStore::activeTeamChanged, &AppStore::bootstrapChanged,
                        &AppStore::detailsChanged})
        connect(&m_store, signal, this, [this] { applyExtras(); });

    // A refresh runs detached from the screen, and may finish after it has closed.
    BCRefresh::provide(this, [this] { eventsui::detachedTasks().keep(refresh()); });

    m_tasks = new BCViewTasks(this);
    // Bound to the view through its task holder, whose token tells loadOnAppear() to stop.
    m_tasks->task("load", [this](CancellationToken token) { return loadOnAppear(std::move(token)); });
    // Last, since a render needs the widgets, the menu and the presenter made above.
    m_render.flush();
}

// Loading, load error and refresh error follow from two facts. No event and no error shows the
// progress line; an error without an event shows the load error; an error with an event shows the
// refresh error while the event stays on the page.
void EventDetailView::apply(const Model& model) {
    setProperty("navigationTitle", model.title);
    setWindowTitle(model.title);
    const bool loaded = model.event.has_value();
    m_loading->setVisible(!loaded && !model.error);
    m_loadError->setVisible(!loaded && model.error.has_value());
    m_refreshError->setVisible(loaded && model.error.has_value());
    if (model.error) {
        m_loadError->setMessage(*model.error);
        m_refreshError->setMessage(*model.error);
    }
    m_team->setVisible(loaded && !model.training && model.teamName.has_value());
    m_team->setText(model.teamName.value_or(QString()));
    m_card->setVisible(loaded);
    m_eventPart->setVisible(loaded);
    // Hidden until the type is known below; without a loaded event the function returns early and
    // it stays hidden.
    m_featuredHolder->setVisible(false);
    m_description->setText(model.description.value_or(QString()));
    // Runs before the early return, so that the extra blocks are hidden as well when no event is
    // loaded.
    applyExtras();
    if (!loaded)
        return;
    // A training keeps its short card with the answer under its heading, as the training
    // inspector shows it; every other event gets the featured card.
    m_card->setVisible(model.training);
    if (model.training) {
        // The short card and the featured card exclude each other. The one not needed is deleted
        // and its pointer cleared, so that an event whose type changes gets a new one when it
        // changes back. Deleting a null pointer does nothing.
        delete m_featured;
        m_featured = nullptr;
        m_cardTitle->setText(model.event->title);
        m_cardWhen->setText(completeDateShortTimeText(model.event->date));
        const std::optional<QString> place = nonBlank(model.event->location.value_or(QString()));
        m_cardPlace->setVisible(place.has_value());
        m_cardPlace->setText(place.value_or(QString()));
        // Built once and kept over later renders, so that a store change does not replace the
        // answer buttons under the user's hand.
        if (!m_controls) {
            m_controls = new ResponseControls(m_store, *model.event, true, m_card, m_responseSheets);
            m_cardLayout->addWidget(m_controls);
        }
    } else {
        delete m_controls;
        m_controls = nullptr;
        if (!m_featured) {
            m_featured = new FeaturedEventView(m_store, *model.event, m_featuredHolder, m_responseSheets);
            m_featuredHolder->layout()->addWidget(m_featured);
        } else {
            // The existing card takes the new event in place, which spares a rebuild at every
            // render.
            m_featured->setEvent(*model.event);
        }
    }
    m_featuredHolder->setVisible(!model.training);
}

// The detail comes first because the event's type, which decides the further loads, is read from
// it.
QCoro::Task<void> EventDetailView::loadOnAppear(CancellationToken token) {
    QPointer<EventDetailView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await loadDetail(store, eventID);
    // The view may have been destroyed during the wait. Past this check the function uses its
    // local copies and no member, so later waits need no further check.
    if (!self || token.isCancelled())
        co_return;
    // The attendance loads alongside what the event's type needs.
    QCoro::Task<void> attendance = loadAttendance(store, eventID);
    // Read from the store, not from the view. If the detail failed to load there is no type,
    // neither branch is taken, and only the attendance remains.
    const std::optional<QString> type = storedType(*store, eventID);
    if (type == QStringLiteral("GAME")) {
        co_await loadMatchPlan(store, eventID);
    } else if (type == QStringLiteral("TRAINING") && store->isCoach() && isUpcoming(*store, eventID)) {
        co_await loadGuestInvitation(store, eventID);
    }
    // The task began to run when it was called above; waiting for it here makes the whole load
    // last until the attendance is in too.
    co_await attendance;
}

// Reads the members before the first wait and then works on its copies, because it is kept outside
// the view and may outlive it. The loads run one after the other, the detail first for its type.
// The event cards and match ratings are fetched here, while loadOnAppear() does not ask for them.
QCoro::Task<void> EventDetailView::refresh() {
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await loadDetail(store, eventID);
    co_await loadAttendance(store, eventID);
    const std::optional<QString> type = storedType(*store, eventID);
    if (type == QStringLiteral("TRAINING")) {
        co_await loadEventCards(store, eventID);
    } else if (type == QStringLiteral("GAME")) {
        co_await loadMatchRatings(store, eventID);
        co_await loadMatchPlan(store, eventID);
    }
}

// Reaches views already open at their next applyExtras(); a view that holds a preview keeps the
// one it has.
void EventDetailView::setPlanPreviewBuilder(PlanPreviewBuilder builder) { planPreviewBuilder() = std::move(builder); }

// These three give null when nothing is open: the sheets and the question delete themselves on
// closing, and the guarded pointers clear with them.
EventEditorView* EventDetailView::editor() const { return m_editor.data(); }
HallMoveSheet* EventDetailView::hallMoveSheet() const { return m_hallMove.data(); }
QMessageBox* EventDetailView::deleteQuestion() const { return m_deleteQuestion.data(); }

// The actions live until the next applyExtras(), which clears the menu and makes new ones, so a
// caller should not hold on to them.
QList<QAction*> EventDetailView::eventActions() const { return m_actionsMenu->actions(); }

// Brings everything that depends on the stored event, the viewer's rights or a running write up to
// date. It can run at any time and any number of times: each block is set from the current state,
// and costly ones are kept when nothing about them changed.
void EventDetailView::applyExtras() {
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    const bool loaded = found != details.cend();
    const std::optional<Event> event = loaded ? std::optional(found->event) : std::nullopt;
    const bool coach = m_store.isCoach();
    // Both flags are false without an event, so code behind either of them may read the event
    // without a further check.
    const bool training = event && event->type == QLatin1String("TRAINING");
    const bool game = event && event->type == QLatin1String("GAME");
    // Covers this screen's own deletion and any other write to the event that the store has under
    // way.
    const bool busy = m_deleting || m_store.eventWrites().contains(m_eventID);

    // The hall closure note, rebuilt only when it or the viewer's rights change.
    const std::optional<HallClosureNote> note = event ? event->hallClosure : std::nullopt;
    if (note != m_hallNoteShown || coach != m_hallNoteDecides) {
        // takeAt() hands over the layout item but not its widget, so both are deleted. Dropping
        // just the item would leave the old note drawn on the page.
        while (QLayoutItem* item = m_hallNote->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (note)
            m_hallNote->layout()->addWidget(new HallClosureNoteView(
                *note, coach, [this] { openHallMove(); }, [this] { confirmCancelTraining(); }, m_hallNote));
        // Remembered for the comparison above; otherwise each store signal would rebuild the note.
        m_hallNoteShown = note;
        m_hallNoteDecides = coach;
    }
    m_hallNote->setVisible(note.has_value());
    // Set on each call, apart from the rebuild, since a write can begin or end while the note
    // stays the same.
    m_hallNote->setEnabled(!busy);

    // The plan preview of a loaded training, when the planner provides one.
    if (!training || m_planPreviewFor != m_eventID) {
        // Also reached when a training turns into another kind of event; the preview must go then,
        // as later lines read its presence as a plan on show.
        delete m_planPreview;
        m_planPreview = nullptr;
        m_planPreviewFor.clear();
    }
    // The builder may return null for a training. The pointer then stays empty, the training shows
    // its own notes and attendees, and the builder is asked again on the next call.
    if (training && !m_planPreview && planPreviewBuilder()) {
        m_planPreview = planPreviewBuilder()(m_store, *event, m_trainingBlock);
        if (m_planPreview)
            m_trainingLayout->addWidget(m_planPreview);
        m_planPreviewFor = m_eventID;
    }
    // Has to come before boundEventPart(), which reads this block's visibility to decide whether a
    // cap applies.
    m_trainingBlock->setVisible(training && m_planPreview);
    // A training's plan fills the page under the event, so that the planner's toolbar stays in
    // view and what is under it scrolls inside the planner; any other event stands at the top
    // of the page, the room under it left empty.
    const bool planFills = training && m_planPreview;
    // The layout items are told apart by kind, not by index: the spacer gets stretch 0 and the
    // column 1 when a plan fills the page, and the reverse otherwise.
    for (int i = 0; i < m_outer->count(); ++i) {
        QLayoutItem* item = m_outer->itemAt(i);
        if (item->spacerItem())
            m_outer->setStretch(i, planFills ? 0 : 1);
        else if (item->layout())
            m_outer->setStretch(i, planFills ? 1 : 0);
    }
    boundEventPart();
    // A training shown by its plan's preview has its place, notes and answers there; any other
    // (a new training without a plan) shows them here, as every other event does.
    const bool inspected = training && m_planPreview;
    m_descriptionBlock->setVisible(loaded && !inspected && event->description && nonBlank(*event->description));

    m_matchSection->setVisible(loaded && game);
    // A start at exactly the current time counts as begun. The clock is read whenever this
    // function runs.
    const bool played = game && event->date <= QDateTime::currentDateTime();
    if (game) {
        m_matchPage->row()->subtitleLabel()->setText(
            played ? QStringLiteral("Watch the match and relive your own touches")
                   : QStringLiteral("Here after the match: watch it and relive your touches"));
        m_videoImportCard->setVisible(coach);
        m_scoutCard->setVisible(coach);
    }
    // Created when the match has begun and dropped if it no longer has, for example when an editor
    // moves the date to tomorrow. Between those two changes the same section is kept.
    if (played && !m_ratings) {
        m_ratings = new MatchRatingsSection(m_store, m_eventID, m_ratingsHolder);
        connect(m_ratings, &MatchRatingsSection::selfRatingsRequested, this,
                [this](const QString& id) { emit screenRequested(QStringLiteral("matchSelfRatings"), id); });
        m_ratingsHolder->layout()->addWidget(m_ratings);
    } else if (!played && m_ratings) {
        delete m_ratings;
        m_ratings = nullptr;
    }
    m_ratingsHolder->setVisible(played);
    m_attendeesSection->setVisible(loaded && !inspected);
    // Rows are rebuilt just for a section on show. An inspected training skips the work.
    if (loaded && !inspected)
        rebuildAttendees(*event);
    m_coachTools->setVisible(loaded && !training && coach);

    m_deleteErrorBlock->setVisible(m_deleteError.has_value());
    if (m_deleteError)
        m_deleteErrorBlock->setMessage(*m_deleteError);
    m_deletingLine->setVisible(m_deleting);

    // The actions menu: for a coach, with the event loaded and a team active.
    m_actions->setVisible(coach && loaded && m_store.activeTeam().has_value());
    // Stricter than the hall note: a save in progress greys the menu as well.
    m_actions->setEnabled(!m_deleting && !m_store.eventWrites().contains(m_eventID) &&
                          !m_store.saving().contains(m_eventID));
    // Made anew each time, since the entries depend on the closure note, the type and the date.
    // clear() deletes the actions the menu owns, and their connections with them.
    m_actionsMenu->clear();
    if (loaded) {
        QAction* edit = m_actionsMenu->addAction(QStringLiteral("Edit event"));
        edit->setObjectName("event-action-edit");
        connect(edit, &QAction::triggered, this, [this] { openEditor(); });
        if (note) {
            QAction* move = m_actionsMenu->addAction(QStringLiteral("Move to a free hall time"));
            move->setObjectName("event-action-move");
            connect(move, &QAction::triggered, this, [this] { openHallMove(); });
        }
        // An upcoming training's free places go to guests through the invite sheet.
        if (training && isUpcoming(m_store, m_eventID)) {
            QAction* invite = m_actionsMenu->addAction(QStringLiteral("Invite guests…"));
            invite->setObjectName("event-action-invite-guests");
            connect(invite, &QAction::triggered, this, [this] { InviteGuestsSheet::present(m_store, m_eventID, this); });
        }
        QAction* remove = m_actionsMenu->addAction(QStringLiteral("Delete event"));
        remove->setObjectName("event-action-delete");
        connect(remove, &QAction::triggered, this, [this] { confirmDelete(); });
    }
}

// Works out how tall the event part may be. Called after applyExtras() changes the blocks, on a
// layout request, and when the screen or the viewport around it is resized, since each of these
// can change the room left.
void EventDetailView::boundEventPart() {
    // The page this screen is shown in (it scrolls when the screen is taller than its window);
    // outside one, the screen's own height.
    auto* page = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    // In a scroll area the content's parent is the viewport and the viewport's parent is the area,
    // hence the two steps up in the search. The area must also hold this very screen; one that
    // merely lies two levels above does not count.
    QWidget* shownIn = page && page->widget() == this ? page->viewport() : nullptr;
    // The screen can be moved to another page. The filter leaves the old viewport before it goes
    // to the new one, so that resizes of the old page no longer reach this screen.
    if (shownIn != m_shownIn) {
        if (m_shownIn)
            m_shownIn->removeEventFilter(this);
        m_shownIn = shownIn;
        if (shownIn)
            shownIn->installEventFilter(this);
    }
    std::optional<int> cap;
    // Asks whether the block would show if the screen did, so the cap is already right before the
    // window first appears.
    if (m_trainingBlock->isVisibleTo(this)) {
        // The plan keeps its toolbar in view and scrolls under it: the event above it takes what
        // the rest of the page leaves, as the layout measures the rest at this width, and scrolls
        // inside itself past that. However short the window, it keeps a third of it.
        const int room = shownIn ? shownIn->height() : height();
        // The part's present height is in the total and is taken off again, so the rest does not
        // depend on the cap in force. With a total of 1000 and a part of 400 the rest is 600: a
        // room of 1200 gives a cap of 600, and the part shows whole; a room of 800 would leave
        // 200, so the third, 266, wins.
        const int rest = layout()->totalHeightForWidth(width()) - m_eventPart->heightForWidth(m_eventPart->width());
        cap = std::max(room - rest, room / 3);
    }
    // Without a visible plan the cap is empty: the part shows whole and the page around it
    // scrolls.
    m_eventPart->setCap(cap);
}

bool EventDetailView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // What stands beside the event part took another height (a text size, an error line).
    if (event->type() == QEvent::LayoutRequest)
        boundEventPart();
    return handled;
}

// A new width changes how texts wrap and so both heights in the sum, not just the room.
void EventDetailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    boundEventPart();
}

// The screen's own resize is not enough: when the viewport gets shorter than the screen's minimum
// height, the screen keeps its size and the page scrolls, so no resize event arrives here.
bool EventDetailView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_shownIn && event->type() == QEvent::Resize)
        boundEventPart();
    return QWidget::eventFilter(watched, event);
}

// Empties the card and fills it from the store. An error and a list may both be present: the error
// then stands above the last known answers. An error without a list shows alone, and neither of
// them means that the list is still loading.
void EventDetailView::rebuildAttendees(const Event& event) {
    Q_UNUSED(event);
    while (QLayoutItem* item = m_attendeesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The card made by section(); rows are made as its children.
    QWidget* card = m_attendeesLayout->parentWidget();
    const auto errors = m_store.attendeeErrors();
    const auto lists = m_store.attendees();
    if (errors.contains(m_eventID)) {
        auto* block = new eventsui::RecoveryBlock(QString::fromUtf8("Attendees couldn’t refresh"), card);
        block->setObjectName("event-attendees-error");
        block->setMessage(errors.value(m_eventID));
        // Captures the store and the id but not this view or the block, because the reload changes
        // the store and the rebuild that follows deletes the block.
        block->setRetryTask([store = &m_store, id = m_eventID] { return loadAttendance(store, id); });
        m_attendeesLayout->addWidget(block);
    }
    if (!lists.contains(m_eventID)) {
        if (!errors.contains(m_eventID)) {
            auto* loading = eventsui::progressLine(QString::fromUtf8("Loading attendees…"), card);
            loading->setObjectName("event-attendees-loading");
            m_attendeesLayout->addWidget(loading);
        }
        return;
    }
    QList<Attendee> sorted = lists.value(m_eventID);
    // Stable, so that people who compare equal keep the store's order and do not swap places
    // between two rebuilds. The sort works on a local list.
    std::stable_sort(sorted.begin(), sorted.end(), Attendee::sortsBefore);
    // At most three rows: two answers give two, four give three. The link below counts them all.
    const qsizetype shown = sorted.size() >= 4 ? 3 : sorted.size();
    for (qsizetype i = 0; i < shown; ++i) {
        auto* row = new AttendeeRow(&m_store, sorted[i], true, std::nullopt, card);
        row->setObjectName(QStringLiteral("event-attendee-") + sorted[i].id);
        m_attendeesLayout->addWidget(row);
        // Follows the last row too, since the link always comes after it.
        m_attendeesLayout->addWidget(new BCDivider(card, 68));
    }
    QString text;
    // A coach gets the same wording with or without answers, because the link leads to managing
    // them. For others one answer has its own text, so that it does not read as all of one.
    if (m_store.isCoach())
        text = QStringLiteral("Manage attendance");
    else if (!sorted.isEmpty())
        text = sorted.size() == 1 ? QStringLiteral("View 1 response")
                                  : QStringLiteral("View all ") + counted(sorted.size(), QStringLiteral("response"),
                                                                          QStringLiteral("responses"));
    else
        text = QStringLiteral("No responses yet");
    auto* link = eventDetailLinkRow(text, QString(), card);
    link->setObjectName("event-attendance-link");
    connect(link, &QPushButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("attendance"), m_eventID); });
    m_attendeesLayout->addWidget(link);
}

// One editor at a time: a second request while it is open does nothing. It also needs a stored
// detail and an active team, since the draft is made from both; without them the call ends
// quietly.
void EventDetailView::openEditor() {
    if (m_editor)
        return;
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    const auto team = m_store.activeTeam();
    if (found == details.cend() || !team)
        return;
    auto* sheet = new EventEditorView(m_store, EventDraft(*team, found->event), {}, this);
    // Closing deletes the sheet, which empties m_editor and lets the next call open a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = sheet;
    sheet->open();
}

void EventDetailView::openHallMove() {
    if (m_hallMove)
        return;
    // The sheet keeps this callback, so it holds a guarded pointer rather than the bare view.
    QPointer<EventDetailView> self(this);
    // "Other Time or Place…" closes the sheet first, then opens the editor.
    auto* sheet = new HallMoveSheet(m_store, m_eventID, [self] {
        // Queued, so that the editor opens from the event loop after the sheet's own closing code
        // has returned. The view can go away between the posting and the call, hence the second
        // check inside.
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->openEditor();
            }, Qt::QueuedConnection);
    }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_hallMove = sheet;
    sheet->open();
}

// Shares its guard with confirmCancelTraining(): while either question is open, neither can be
// opened again, so two answers cannot both start a deletion.
void EventDetailView::confirmDelete() {
    if (m_deleteQuestion || m_cancelQuestion)
        return;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Delete this event?"),
        QString::fromUtf8("Everyone’s responses, the Team Points and Squad Tokens it gave, and its plans, ratings, "
                          "scouts and videos are deleted with it. Other events in its series stay. You can’t undo this."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         {QStringLiteral("Delete event"), BCAlert::Role::destructive, [this] {
              // Set before the deletion starts, because the retry of a failed one reads it to
              // choose the question.
              m_deletionCancelsTraining = false;
              deleteEvent();
          }}});
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_deleteQuestion = box;
    box->open();
}

void EventDetailView::confirmCancelTraining() {
    if (m_cancelQuestion || m_deleteQuestion)
        return;
    // The answer leads to the same deleteEvent() as the plain question; the flag is the
    // difference, and it matters for the retry.
    m_cancelQuestion = eventsui::askToCancelTraining(this, [this] {
        m_deletionCancelsTraining = true;
        deleteEvent();
    });
}

// The flag goes up and the old error is cleared before applyExtras() runs, so the progress line
// shows and the menu and hall note are greyed by the time the request starts. A second call during
// that time returns at once.
void EventDetailView::deleteEvent() {
    if (m_deleting)
        return;
    m_deleting = true;
    m_deleteError.reset();
    applyExtras();
    // Kept outside the view, so that closing the screen does not cut off a deletion under way. The
    // guarded pointer tells runDelete() whether the screen is still there.
    eventsui::detachedTasks().keep(runDelete(QPointer(this), &m_store, m_eventID));
}

// Works on its arguments alone until the request has ended, and touches the view only after
// checking that it still exists.
QCoro::Task<void> EventDetailView::runDelete(QPointer<EventDetailView> self, AppStore* store, QString eventID) {
    // Holds the failure past the catch block, so that success, cancellation and error are told
    // apart in one place below.
    std::exception_ptr failure;
    try {
        co_await store->deleteEvent(std::move(eventID));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A cancelled deletion ends like a successful one: the screen asks to be closed and shows no
    // error.
    if (!failure || storesupport::isCancelled(failure)) {
        self->m_deleting = false;
        // A receiver may destroy the view while handling this signal, so the pointer is checked
        // again before the last update. The deleting flag is lowered first, as nothing of the view
        // may be written afterwards without that check.
        emit self->dismissRequested();
        if (self)
            self->applyExtras();
        co_return;
    }
    // The screen stays open: the message and the lowered flag are set before applyExtras(), which
    // shows the error block, hides the progress line and gives the menu back.
    self->m_deleteError = APIError::userMessage(failure);
    self->m_deleting = false;
    self->applyExtras();
}
