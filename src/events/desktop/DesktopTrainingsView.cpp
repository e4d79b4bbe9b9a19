#include "events/desktop/DesktopTrainingsView.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "base/DateFieldFormat.h"

#include "base/async/SharedTask.h"
#include "design/BCDateTile.h"
#include "design/BCElidedLabel.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCStacking.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

constexpr int trainingsIdRole = Qt::UserRole + 1;

QWidget* trainingsRow(const Event& training, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    layout->setContentsMargins(12, 6, 12, 6);
    // The tile beside the texts; above them at the accessibility sizes, where beside it the title
    // was left a word a line.
    BCKit::stackAtAccessibilitySizes(layout, row, 12, 4);
    const QLocale locale;
    const QDateTime local = training.date.toLocalTime();
    // The design system's date tile, as the event cards have it.
    auto* tile = new BCDateTile(training.date, QTimeZone::systemTimeZone(), BCDateTile::Tone::quiet,
                                BCDateTile::Size::compact, row);
    tile->setObjectName(QStringLiteral("macTrainings-tile"));
    layout->addWidget(tile, 0,
                      BCEnvironment::instance().isAccessibilitySize() ? Qt::AlignLeading : Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // One line in the list's width, elided with its whole title as its tool tip ("First Tean"
    // was cut at the list's edge); at the accessibility sizes, where a line holds a word or
    // two, the title wraps onto as many lines as it needs ("First T…" told nothing).
    BCTextLabel* title = nullptr;
    if (BCEnvironment::instance().isAccessibilitySize()) {
        title = new BCTextLabel(training.title, [] { return BC::Typography::body(); }, BC::Colors::ink, row);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
    } else {
        title = new BCElidedLabel(training.title, [] { return BC::Typography::body(); }, BC::Colors::ink, row);
    }
    title->setObjectName(QStringLiteral("macTrainings-title"));
    title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::Medium); });
    auto* time = new BCTextLabel(shortTimeText(local, locale),
                                 [] { return BC::Typography::caption(); }, BC::Colors::muted, row);
    texts->addWidget(title);
    texts->addWidget(time);
    layout->addLayout(texts, 1);
    for (QWidget* child : row->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}


// The list's page asks a height for its width only while it shows: out of sight under the
// planner, its preview of a plan asked its own, and the window's page scrolled the planner's
// toolbar away by it (a stack asks every page it holds). Shown, it asks only its least: the
// list and the preview scroll on their own, and a height from their size hints made the
// window's page scroll round the list.
class TrainingsListPage : public QWidget {
public:
    using QWidget::QWidget;
    int heightForWidth(int width) const override {
        if (isHidden())
            return 0;
        return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

QCoro::Task<void> trainingsIgnoreFailure(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

DesktopTrainingsView::DesktopTrainingsView(AppStore& store, PlannerSeam seam, QWidget* parent)
    : QWidget(parent), m_store(store), m_seam(std::move(seam)) {
    setObjectName(QStringLiteral("macTrainings"));
    setProperty("navigationTitle", QStringLiteral("Trainings"));
    setWindowTitle(QStringLiteral("Trainings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_listPage = new TrainingsListPage(m_pages);
    auto* listPage = new QVBoxLayout(m_listPage);
    listPage->setContentsMargins(0, 0, 0, 0);
    listPage->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 8);
    bar->addStretch(1);
    m_new = new BCButton(QStringLiteral("New training"), QStringLiteral("plus"), BCButton::Variant::primary,
                         BCButton::Size::small, false, false, {}, m_listPage);
    m_new->setObjectName(QStringLiteral("macTrainings-newTraining"));
    m_new->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_new, &QAbstractButton::clicked, this, [this] { newTraining(); });
    bar->addWidget(m_new);
    listPage->addLayout(bar);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_list = new QListWidget(m_listPage);
    m_list->setObjectName(QStringLiteral("macTrainings-list"));
    m_list->setAccessibleName(QStringLiteral("Trainings"));
    m_list->setFixedWidth(300);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    BCKit::useSoftSelection(m_list);
    // Week headers and the empty note are rows no one chooses.
    BCKit::skipHeadersOnJumps(m_list);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (m_syncingList || !item)
            return;
        const QString id = item->data(trainingsIdRole).toString();
        if (!id.isEmpty())
            select(id);
    });
    body->addWidget(m_list);
    auto* divider = new QFrame(m_listPage);
    divider->setFrameShape(QFrame::VLine);
    body->addWidget(divider);
    m_detail = new QStackedWidget(m_listPage);
    m_noSelection = new BCEmptyState(QStringLiteral("No training selected"),
                                     QStringLiteral("Choose a training to see its plan."),
                                     QStringLiteral("figure.volleyball"), nullptr, m_detail);
    m_noSelection->setObjectName(QStringLiteral("macTrainings-noSelection"));
    m_loadingPlan = eventsui::progressLine(QString::fromUtf8("Loading training plan…"), m_detail);
    m_loadingPlan->setObjectName(QStringLiteral("macTrainings-loadingPlan"));
    m_detail->addWidget(m_noSelection);
    m_detail->addWidget(m_loadingPlan);
    body->addWidget(m_detail, 1);
    listPage->addLayout(body, 1);
    m_pages->addWidget(m_listPage);

    for (auto signal : {&AppStore::eventsChanged, &AppStore::eventsLoadedChanged, &AppStore::pastEventsChanged,
                        &AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });
    // The rows are built at the text size: a change builds them again, at their new heights.
    BCKit::onTypeSizeChanged(this, [this] {
        m_listShown.clear();
        scheduleRender();
    });
    // Queued: the store renews the scope before it sets the new team.
    connect(&m_store, &AppStore::scopeChanged, this, [this] { teamChanged(); }, Qt::QueuedConnection);

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [this](CancellationToken token) { return loadTrainings(std::move(token)); },
                  m_store.scope().toString());
    m_tasks->task(QStringLiteral("preview"),
                  [this](CancellationToken token) { return preparePreview(std::move(token)); }, previewKey());
    // The window's Refresh loads the trainings again.
    BCRefresh::provide(this, [this] {
        m_tasks->remove(QStringLiteral("load"));
        m_tasks->task(QStringLiteral("load"), [this](CancellationToken token) { return loadTrainings(std::move(token)); },
                      m_store.scope().toString());
    });
    render();
}

DesktopTrainingsView::~DesktopTrainingsView() {
    // Leaving with a plan store that is not in the full planner: its edits are sent.
    if (m_planner && !m_planning)
        eventsui::detachedTasks().keep(closePlanner(m_planner));
    // Pages left behind read this screen's store: none outlives the screen.
    for (const QPointer<QWidget>& page : std::as_const(m_discarded))
        delete page.data();
}

// A page leaves the screen at once and is deleted after the current turn of the loop, or
// with the screen, whichever comes first.
void DesktopTrainingsView::discard(QWidget* page) {
    page->hide();
    page->setParent(nullptr);
    page->deleteLater();
    m_discarded.removeIf([](const QPointer<QWidget>& gone) { return gone.isNull(); });
    m_discarded.append(page);
}

QVariant DesktopTrainingsView::previewKey() const {
    return QStringList{m_selection.value_or(QString()), m_selection ? QStringLiteral("1") : QStringLiteral("0"),
                       m_store.scope().toString(), m_planning ? QStringLiteral("1") : QStringLiteral("0")};
}

void DesktopTrainingsView::select(const std::optional<QString>& trainingID) {
    if (!trainingID || m_selection == trainingID)
        return;
    m_selection = trainingID;
    render();
    m_tasks->setKey(QStringLiteral("preview"), previewKey());
}

std::optional<Event> DesktopTrainingsView::selectedTraining() const {
    if (!m_selection)
        return std::nullopt;
    for (const Event& training : desktopevents::upcomingTrainings(m_store.events()))
        if (training.id == *m_selection)
            return training;
    for (const Event& training : desktopevents::pastTrainings(m_store.pastEvents()))
        if (training.id == *m_selection)
            return training;
    return std::nullopt;
}

void DesktopTrainingsView::setPlanning(bool planning) {
    if (planning == m_planning)
        return;
    if (planning && (!m_planner || !selectedTraining()))
        return;
    m_planning = planning;
    if (m_plannerPage) {
        discard(m_plannerPage);
        m_plannerPage = nullptr;
    }
    if (m_planning && m_seam.plannerView) {
        QPointer<DesktopTrainingsView> self(this);
        m_plannerPage = m_seam.plannerView(m_planner, *selectedTraining(), [self] {
            if (self)
                self->setPlanning(false);
        }, m_pages);
        m_plannerPage->setObjectName(m_plannerPage->objectName().isEmpty() ? QStringLiteral("macPlanner")
                                                                           : m_plannerPage->objectName());
        m_pages->addWidget(m_plannerPage);
        m_pages->setCurrentWidget(m_plannerPage);
        // The planner's own way back reads "Trainings": the title above it names the plan.
        setProperty("navigationTitle", selectedTraining()->title);
    } else {
        m_pages->setCurrentWidget(m_listPage);
        setProperty("navigationTitle", QStringLiteral("Trainings"));
    }
    m_tasks->setKey(QStringLiteral("preview"), previewKey());
}

void DesktopTrainingsView::newTraining() {
    if (!m_editor)
        m_editor = EventEditorView::openNewEvent(m_store, this);
}

void DesktopTrainingsView::teamChanged() {
    // Another team: the plan store is suspended (it keeps its draft on the device), the
    // planner is left and the new team's first training is chosen once it has loaded.
    if (m_planner)
        m_planner->suspend();
    m_planner.reset();
    setPlanning(false);
    m_selection.reset();
    render();
    m_tasks->setKey(QStringLiteral("load"), m_store.scope().toString());
    m_tasks->setKey(QStringLiteral("preview"), previewKey());
}

void DesktopTrainingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_planner && !m_planning)
        eventsui::detachedTasks().keep(closePlanner(m_planner));
}

QCoro::Task<void> DesktopTrainingsView::closePlanner(std::shared_ptr<TrainingPlanner> planner) {
    planner->cancelAutosave();
    while (!planner->suspended() && planner->hasSaveInFlight())
        co_await planner->saveInFlightEnded();
    if (planner->suspended())
        co_return;
    co_await planner->saveNow();
    planner->suspend();
}

QCoro::Task<void> DesktopTrainingsView::loadTrainings(CancellationToken token) {
    QPointer<DesktopTrainingsView> self(this);
    AppStore* store = &m_store;
    const QUuid scope = store->scope();
    auto events = trainingsIgnoreFailure(store->loadEvents());
    auto past = trainingsIgnoreFailure(store->loadPastEvents(false));
    co_await std::move(events);
    co_await std::move(past);
    if (!self || token.isCancelled() || store->scope() != scope || self->m_selection)
        co_return;
    const QList<Event> upcoming = desktopevents::upcomingTrainings(store->events());
    const QList<Event> older = desktopevents::pastTrainings(store->pastEvents());
    if (!upcoming.isEmpty())
        self->select(upcoming.constFirst().id);
    else if (!older.isEmpty())
        self->select(older.constFirst().id);
}

QCoro::Task<void> DesktopTrainingsView::preparePreview(CancellationToken token) {
    if (m_planning)
        co_return;
    QPointer<DesktopTrainingsView> self(this);
    AppStore* store = &m_store;
    const QUuid scope = store->scope();
    std::shared_ptr<TrainingPlanner> old = std::move(m_planner);
    m_planner.reset();
    renderDetail();
    if (old) {
        // The close runs on by itself: a newer selection never stops it before the save.
        SharedTask<void> closing(closePlanner(old));
        try {
            co_await closing.result(token);
        } catch (...) {
        }
    }
    if (!self || token.isCancelled() || store->scope() != scope || self->m_planning)
        co_return;
    const auto training = self->selectedTraining();
    if (!training || !self->m_seam.makeTrainingPlanner)
        co_return;
    std::shared_ptr<TrainingPlanner> planner = self->m_seam.makeTrainingPlanner(*store, *training);
    if (!planner)
        co_return;
    self->m_planner = planner;
    self->renderDetail();
    co_await planner->load();
    const bool keep = self && !token.isCancelled() && store->scope() == scope &&
                      self->m_selection == training->id && self->m_planner == planner;
    if (!keep)
        planner->suspend();
}

void DesktopTrainingsView::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void DesktopTrainingsView::render() {
    m_renderQueued = false;
    m_new->setVisible(m_store.isCoach() && m_store.activeTeam().has_value());
    const QList<Event> upcoming = desktopevents::upcomingTrainings(m_store.events());
    const QList<Event> past = desktopevents::pastTrainings(m_store.pastEvents()).mid(0, 20);
    const Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek();
    const QDateTime now = QDateTime::currentDateTime();
    struct Line {
        QString header;
        std::optional<Event> training;
    };
    QList<Line> lines;
    for (const auto& week : desktopevents::trainingWeeks(upcoming, firstDay)) {
        lines.append({desktopevents::weekTitle(week.start, now, firstDay, QLocale()), std::nullopt});
        for (const Event& training : week.trainings)
            lines.append({QString(), training});
    }
    if (!past.isEmpty()) {
        lines.append({QStringLiteral("Past"), std::nullopt});
        for (const Event& training : past)
            lines.append({QString(), training});
    }
    const bool none = upcoming.isEmpty() && past.isEmpty() && m_store.eventsLoaded() && !m_store.eventsPartial();
    QString key = none ? QStringLiteral("none") : QString();
    for (const Line& line : lines)
        key += QChar(0x1F) + (line.training ? line.training->id + QChar(0x1E) + line.training->title + QChar(0x1E) +
                                                  line.training->date.toString(Qt::ISODate)
                                            : line.header);
    m_syncingList = true;
    if (key != m_listShown) {
        m_listShown = key;
        m_list->clear();
        for (const Line& line : lines) {
            auto* item = new QListWidgetItem(m_list);
            if (!line.training) {
                // A week's header lines up with the rows' tiles, with room above it.
                item->setData(Qt::AccessibleTextRole, line.header);
                item->setFlags(Qt::ItemIsEnabled);
                auto* header = new BCTextLabel(line.header, [] { return BC::Typography::footnote(); },
                                               BC::Colors::muted, m_list);
                header->setObjectName(QStringLiteral("macTrainings-header"));
                header->setTextFormat(Qt::PlainText);
                header->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
                header->setContentsMargins(12, 14, 12, 4);
                item->setSizeHint(header->sizeHint());
                m_list->setItemWidget(item, header);
                continue;
            }
            item->setData(trainingsIdRole, line.training->id);
            item->setData(Qt::AccessibleTextRole, line.training->title);
            QWidget* row = trainingsRow(*line.training, m_list);
            // As tall as its title's lines in the list's width (a wrapped title has more).
            const int width = m_list->width() - 2 * m_list->frameWidth() - m_list->verticalScrollBar()->sizeHint().width();
            QSize hint = row->sizeHint();
            if (row->hasHeightForWidth())
                hint = QSize(width, std::max(hint.height(), row->heightForWidth(width)));
            item->setSizeHint(hint);
            m_list->setItemWidget(item, row);
        }
        if (none) {
            auto* item = new QListWidgetItem(QStringLiteral("No trainings yet."), m_list);
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(BC::Colors::muted.resolve());
        }
    }
    // The list highlights the selected training, or nothing when it is not listed.
    QListWidgetItem* current = nullptr;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_selection && m_list->item(i)->data(trainingsIdRole).toString() == *m_selection)
            current = m_list->item(i);
    if (current)
        m_list->setCurrentItem(current);
    else
        m_list->clearSelection();
    m_syncingList = false;
    renderDetail();
}

void DesktopTrainingsView::renderDetail() {
    const auto training = selectedTraining();
    QWidget* shown = m_noSelection;
    if (training && m_planner && m_planner->eventID() == training->id) {
        if (!m_preview || m_preview->event().id != training->id || m_preview->planner() != m_planner.get()) {
            if (m_preview)
                discard(m_preview);
            QPointer<DesktopTrainingsView> self(this);
            m_preview = new DesktopTrainingPreview(m_store, *training, m_planner, [self] {
                if (self)
                    self->setPlanning(true);
            }, m_detail);
            if (m_seam.sessionTimeline)
                m_preview->setTimelineBuilder(m_seam.sessionTimeline);
            m_detail->addWidget(m_preview);
        }
        shown = m_preview;
    } else {
        if (m_preview) {
            discard(m_preview);
            m_preview = nullptr;
        }
        if (training)
            shown = m_loadingPlan;
    }
    m_detail->setCurrentWidget(shown);
}
