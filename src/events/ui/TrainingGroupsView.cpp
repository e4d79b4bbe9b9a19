/*
 * Builds the screen's widgets once, then keeps them in step with one model computed from the
 * store, the selection, the size and the last groups. Data goes from runLoad() to the store and
 * through takeLineup() into the selection; the first function given to m_render turns all of it
 * into a Model, and apply() puts that on the widgets. Presses change the properties, not the
 * widgets, and a changed selection or size also drops the groups formed from the old one. Loading
 * and generating are coroutines that may finish after the view is gone, so they hold a QPointer
 * and test it after waiting.
 */
#include "events/ui/TrainingGroupsView.h"
#include "design/BCRefresh.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/NameOrder.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "design/views/ShareMenuButton.h"
#include "events/ui/EventViewSupport.h"
#include "planner/data/TrainingGroupsDraft.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

// The list is taken by value, so sorting leaves the store's own lineup in its order.
QList<TrainingPlayer> TrainingGroupsView::sortedLineup(QList<TrainingPlayer> lineup) {
    const QCollator collator = nameCollator();
    std::stable_sort(lineup.begin(), lineup.end(), [&](const TrainingPlayer& a, const TrainingPlayer& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return lineup;
}

// Serves as the accessible name of the row's button, the one place where a screen reader learns
// whether the player is selected, since the mark itself is hidden from it.
QString TrainingGroupsView::rowLabel(const Row& row) {
    return row.player.name + QStringLiteral(", ") + (row.selected ? tr("selected") : tr("not selected")) +
           QStringLiteral(", ") + counted(row.player.points, QLocale(), tr("point"), tr("points"));
}

// m_render is the last member declared, so the properties read by its functions are constructed
// before it and destroyed after it. Keep it last when adding members.
TrainingGroupsView::TrainingGroupsView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_render(this,
               [this] {
                   Model model;
                   // Kept apart from the rows: when the store holds both an error and a lineup,
                   // the error block shows above the usable lineup.
                   if (const auto error = m_store.trainingPlayerErrors().constFind(m_eventID);
                       error != m_store.trainingPlayerErrors().cend())
                       model.lineupError = *error;
                   // One copy of the selection serves the rows, the excluded names and the count,
                   // so they agree within a model.
                   const QSet<QString> selected = m_selected.value();
                   model.size = m_size.value();
                   model.selectedCount = selected.size();
                   model.generating = m_store.generatingGroups().contains(m_eventID);
                   model.generationError = m_generationError.value();
                   model.groups = m_groups.value();
                   const auto detail = m_store.details().constFind(m_eventID);
                   model.shareTitle = detail != m_store.details().cend() ? detail->event.title : tr("Groups");
                   // Without a lineup, `rows` stays unset, which apply() tells apart from an empty
                   // list: unset means still loading or failed, empty means that nobody is going.
                   if (const auto lineup = m_store.trainingPlayers().constFind(m_eventID);
                       lineup != m_store.trainingPlayers().cend()) {
                       QList<Row> rows;
                       for (const TrainingPlayer& player : sortedLineup(*lineup))
                           rows.append(Row{player, selected.contains(player.id)});
                       model.rows = rows;
                       // Goes through the store's list, so the excluded names stand in the store's
                       // order while the rows are sorted by name.
                       for (const TrainingPlayer& player : *lineup)
                           if (!selected.contains(player.id))
                               model.excluded.append(player.name);
                       // Compares counts rather than ids, which works because takeLineup() cuts
                       // the selection down to ids in the lineup.
                       model.allSelected = model.selectedCount == lineup->size();
                   }
                   // With 7 selected the note shows for pairs, as 7 % 2 is 1, but not for trios or
                   // quartets.
                   model.oddPairs = model.size == 2 && model.selectedCount % 2 == 1;
                   model.overLimit = model.selectedCount > 100;
                   // Both ends are included: 2 and 100 selected can generate, 1 and 101 can't. A
                   // running generation also turns the button off, so a second press can't start
                   // another.
                   model.canGenerate = model.selectedCount >= 2 && model.selectedCount <= 100 && !model.generating;
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setWindowTitle(tr("Groups"));
    setProperty("navigationTitle", windowTitle());
    setObjectName(QStringLiteral("trainingGroups"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The share control of the navigation bar's primary place, above the column.
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(20, 8, 20, 0);
    actions->addStretch(1);
    // The text is handed over as a function, so it is built from the groups held when it is
    // called, not from those at construction, when there are none.
    m_share = new ShareMenuButton(tr("Share groups"), QStringLiteral("square.and.arrow.up"), [this] { return shareText(); });
    actions->addWidget(m_share);
    outer->addLayout(actions);

    m_content = new ScreenContent(16, 600, false);
    outer->addWidget(m_content, 1);

    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    auto* title = new BCTextLabel(tr("Make groups"), [] { return BC::Typography::title1(); }, BC::Colors::ink);
    title->setFontAdjustment([](QFont& font) { font.setBold(true); });
    BCAccessible::setHeading(title);
    headerColumn->addWidget(title);
    headerColumn->addWidget(new BCTextLabel(
        tr("Start with Going attendees. Deselect fixed setters or anyone you want to exclude from generation."),
        [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
    m_content->addWidget(header);

    // The tasks below can outlive the view, so they capture a guarded pointer and copies instead
    // of `this`. The store is a plain pointer and has to outlive them.
    QPointer<TrainingGroupsView> self(this);
    AppStore* s = &m_store;
    const QString id = m_eventID;
    m_lineupError = new eventsui::RecoveryBlock(tr("Lineup couldn’t refresh"));
    m_lineupError->setRetryTask([self, s, id] { return runLoad(self, s, id); });
    m_content->addWidget(m_lineupError);
    m_progress = new BCProgressBar(tr("Loading lineup…"), std::nullopt);
    m_content->addWidget(m_progress);
    m_empty = new BCEmptyState(tr("No one going yet"), tr("Record Going responses in Attendance to make groups."),
                               QStringLiteral("person.2"));
    m_content->addWidget(m_empty);

    m_lineupBody = new QWidget;
    auto* body = new QVBoxLayout(m_lineupBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    // The initial choice of 2 matches the default of m_size; change both together.
    m_sizeControl = BCSegmentedControl::create<qint64>(
        tr("Maximum group size"), {2, 3, 4}, 2,
        [](const qint64& size) {
            return size == 2 ? tr("Pairs") : size == 3 ? tr("Trios") : tr("Quartets");
        });
    connect(m_sizeControl, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& size) { setSize(size.value<qint64>()); });
    body->addWidget(new SurfaceSection(tr("Group size"), {m_sizeControl}));

    auto* lineupBox = new QWidget;
    auto* lineupColumn = new QVBoxLayout(lineupBox);
    lineupColumn->setContentsMargins(0, 0, 0, 0);
    lineupColumn->setSpacing(12);
    m_toggleAll = new BCButton(tr("Select all"), QString(), BCButton::Variant::ghost, BCButton::Size::small, false,
                               false, [this] {
                                   // Read at the press, so the lineup held by then counts and not
                                   // the one from when the button was made. value() gives an empty
                                   // list when the store has none.
                                   const auto lineup = m_store.trainingPlayers().value(m_eventID);
                                   toggleAll(lineup);
                               });
    lineupColumn->addWidget(m_toggleAll, 0, Qt::AlignLeading);
    auto* rowsSurface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    // Holds nothing but player rows and dividers, as applyRows() empties it completely before
    // refilling it.
    m_rows = new QVBoxLayout(rowsSurface);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    lineupColumn->addWidget(rowsSurface);
    m_lineupSection = new SurfaceSection(QString(), {lineupBox});
    body->addWidget(m_lineupSection);

    auto* excludedBox = new QWidget;
    m_excludedNames = new QVBoxLayout(excludedBox);
    m_excludedNames->setContentsMargins(0, 0, 0, 0);
    m_excludedNames->setSpacing(6);
    // This explanation has to stay the first item of the layout: apply() removes everything from
    // index 1 on and leaves index 0.
    m_excludedNames->addWidget(
        new BCTextLabel(tr("These players stay outside generated groups, for example as fixed setters."),
                        [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    m_excludedSection = new SurfaceSection(QString(), {excludedBox});
    m_excludedSection->setObjectName(QStringLiteral("group-excluded"));
    body->addWidget(m_excludedSection);

    m_oddNote = new QWidget;
    auto* odd = new QHBoxLayout(m_oddNote);
    odd->setContentsMargins(0, 0, 0, 0);
    odd->addWidget(new BCSymbolLabel(QStringLiteral("info.circle"), [] { return BC::Typography::footnote(); },
                                     BC::Colors::muted), 0, Qt::AlignTop);
    odd->addWidget(new BCTextLabel(tr("An odd lineup leaves one unpaired person. Select another player or choose trios."),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted), 1);
    body->addWidget(m_oddNote);
    m_limitNote = new BCTextLabel(tr("Select up to 100 people to generate groups."),
                                  [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    body->addWidget(m_limitNote);
    m_generationErrorBlock = new eventsui::RecoveryBlock(tr("Groups not generated"));
    m_generationErrorBlock->setRetry([self] {
        if (self)
            self->generate();
    });
    body->addWidget(m_generationErrorBlock);

    auto* groupsBox = new QWidget;
    auto* groupsColumn = new QVBoxLayout(groupsBox);
    groupsColumn->setContentsMargins(0, 0, 0, 0);
    groupsColumn->setSpacing(12);
    groupsColumn->addWidget(new BCTextLabel(
        tr("Based on team points. Active teammate choices stay together. Regenerate after changing the lineup."),
        [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    // A layout of its own for the cards: applyGroups() empties it, and the note above must survive
    // that.
    m_groupCards = new QVBoxLayout;
    m_groupCards->setSpacing(12);
    groupsColumn->addLayout(m_groupCards);
    m_groupsSection = new SurfaceSection(QString(), {groupsBox});
    body->addWidget(m_groupsSection);
    m_content->addWidget(m_lineupBody);

    // The bottom bar: the content scrolls above it.
    m_bottomBar = new QWidget;
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(20, 8, 20, 8);
    m_generateButton = new BCButton(tr("Generate groups"), QString(), BCButton::Variant::primary,
                                    BCButton::Size::medium, true, false, [this] { generate(); });
    m_generateButton->setObjectName(QStringLiteral("generate-groups"));
    bar->addWidget(m_generateButton);
    outer->addWidget(m_bottomBar);

    m_tasks = new BCViewTasks(this);
    // The cancellation token is left unused; runLoad() relies on the QPointer to notice that the
    // view has gone.
    m_tasks->task(QStringLiteral("load"), [self, s, id](CancellationToken) { return runLoad(self, s, id); });
    BCRefresh::provide(this, [self, s, id] { eventsui::detachedTasks().keep(runLoad(self, s, id)); });
    // Comes after all widgets are made, because apply() uses them without null checks.
    m_render.flush();
}

// The title comes from the last computed model, which holds the fallback for missing event
// details, while the groups are read straight from the property.
QString TrainingGroupsView::shareText() const {
    return trainingGroupsShareText(m_render.model().shareTitle, m_groups.value());
}

QCoro::Task<void> TrainingGroupsView::loadLineup() {
    return runLoad(QPointer(this), &m_store, m_eventID);
}

// Static, with every argument by value: after a co_await the view may be destroyed, and the
// coroutine may then use only what its own frame holds.
QCoro::Task<void> TrainingGroupsView::runLoad(QPointer<TrainingGroupsView> self, AppStore* store, QString eventID) {
    // A reload takes away an old generation error. Before the first lineup there can be no such
    // error to clear.
    if (self && self->m_initialized)
        self->m_generationError = std::nullopt;
    // The details give the share title. They are fetched only when the store lacks them, and the
    // lineup is requested after that call has finished.
    if (!store->details().contains(eventID))
        co_await store->loadEventDetail(eventID);
    co_await store->loadTrainingPlayers(eventID);
    // The screen may have closed meanwhile: its selection went with it.
    if (!self)
        co_return;
    // With no lineup in the store the selection stays untouched and m_initialized stays false, so
    // a later successful load still selects everyone.
    if (const auto lineup = store->trainingPlayers().constFind(eventID); lineup != store->trainingPlayers().cend())
        self->takeLineup(*lineup);
}

// After a first lineup of A, B and C all three are selected. If the next one is B, C and D, the
// selection becomes B and C: A is dropped, and D arrives unselected for the coach to add.
void TrainingGroupsView::takeLineup(const QList<TrainingPlayer>& lineup) {
    QSet<QString> ids;
    for (const TrainingPlayer& player : lineup)
        ids.insert(player.id);
    // A flag marks the first lineup, not an empty selection: a coach who has cleared the selection
    // would otherwise get everyone selected again on refresh.
    if (!m_initialized) {
        m_initialized = true;
        m_selected = ids;
        return;
    }
    const QSet<QString> kept = m_selected.value() & ids;
    // Groups are dropped only if a selected player left. A reload that merely adds people keeps
    // the selection, and with it the groups on screen.
    if (kept != m_selected.value()) {
        m_selected = kept;
        clearResults();
    }
}

// Changes a copy and assigns it once, so the property goes from the old set to the new one in a
// single step.
void TrainingGroupsView::toggle(const TrainingPlayer& player) {
    QSet<QString> selected = m_selected.value();
    // remove() returns false when the id was not in the set, which is the case where the player
    // has to be added.
    if (!selected.remove(player.id))
        selected.insert(player.id);
    m_selected = selected;
    clearResults();
}

// Clears the selection only when it is complete: with a lineup of 12, 9 selected becomes 12, and
// 12 becomes none. The count test is the one behind the button's title, so the action matches its
// label.
void TrainingGroupsView::toggleAll(const QList<TrainingPlayer>& lineup) {
    QSet<QString> all;
    if (m_selected.value().size() != lineup.size())
        for (const TrainingPlayer& player : lineup)
            all.insert(player.id);
    m_selected = all;
    clearResults();
}

void TrainingGroupsView::setSize(qint64 size) {
    // Choosing the size already held must not drop the groups. This also covers apply() writing
    // the model's size back to the control, should that report a change.
    if (size == m_size.value())
        return;
    m_size = size;
    clearResults();
}

// Called after each change of selection or size, since the groups and the error belong to the
// inputs they came from.
void TrainingGroupsView::clearResults() {
    m_groups = QList<TrainingGroup>();
    m_generationError = std::nullopt;
}

// Passes copies of the size and selection as they are now. The range of 2 to 100 people is not
// tested here but in the model, which enables the button. Earlier groups stay visible until new
// ones arrive.
void TrainingGroupsView::generate() {
    m_generationError = std::nullopt;
    eventsui::detachedTasks().keep(runGenerate(QPointer(this), &m_store, m_eventID, m_size.value(), m_selected.value()));
}

QCoro::Task<void> TrainingGroupsView::runGenerate(QPointer<TrainingGroupsView> self, AppStore* store, QString eventID,
                                                  qint64 size, QSet<QString> ids) {
    QList<TrainingGroup> groups;
    // The exception is stored rather than handled in the catch block, so that the one test of
    // `self` below covers success and failure alike.
    std::exception_ptr failure;
    try {
        groups = co_await store->generateGroups(eventID, size, ids);
    } catch (...) {
        failure = std::current_exception();
    }
    // The generation outlives the screen; a closed screen is left alone.
    if (!self)
        co_return;
    if (!failure) {
        // Only a success replaces the groups; after a failed regeneration the earlier ones stay
        // beside the error.
        self->m_groups = groups;
        co_return;
    }
    // A cancelled request is no failure to the coach, so it ends without a message.
    if (!storesupport::isCancelled(failure))
        self->m_generationError = APIError::userMessage(failure);
}

// Picks one of four states: progress with neither lineup nor error, the error block alone with an
// error and no lineup, the empty state for an empty lineup, and the body with its bottom bar for a
// filled one. The error block can also accompany the last two.
void TrainingGroupsView::apply(const Model& model) {
    m_share->setVisible(!model.groups.isEmpty());
    m_lineupError->setVisible(model.lineupError.has_value());
    if (model.lineupError)
        m_lineupError->setMessage(*model.lineupError);
    const bool hasLineup = model.rows.has_value();
    const bool filled = hasLineup && !model.rows->isEmpty();
    m_progress->setVisible(!hasLineup && !model.lineupError);
    m_empty->setVisible(hasLineup && model.rows->isEmpty());
    m_lineupBody->setVisible(filled);
    m_bottomBar->setVisible(filled);
    // The hidden body is left as it was. applyRows() dereferences `rows`, so nothing below may run
    // without a lineup.
    if (!filled)
        return;

    m_sizeControl->setSelection(QVariant::fromValue(model.size));
    // The size, the select-all button and the rows are all disabled during a generation, so the
    // coach can't alter the inputs of a request under way.
    m_sizeControl->setEnabled(!model.generating);
    m_lineupSection->header()->titleLabel()->setText(
        tr("Lineup · %1 selected").arg(QLocale().toString(qsizetype(model.selectedCount))));
    m_toggleAll->setTitle(model.allSelected ? tr("Clear selection") : tr("Select all"));
    m_toggleAll->setEnabled(!model.generating);
    applyRows(model);

    m_excludedSection->setVisible(!model.excluded.isEmpty());
    m_excludedSection->header()->titleLabel()->setText(
        tr("Excluded · %1").arg(QLocale().toString(qsizetype(model.excluded.size()))));
    // The name labels are rebuilt only when the names differ, not on each model change.
    if (m_shownExcluded != model.excluded) {
        m_shownExcluded = model.excluded;
        while (m_excludedNames->count() > 1) {
            // takeAt() hands the item to the caller but does not delete its widget, so both have
            // to be deleted here.
            QLayoutItem* item = m_excludedNames->takeAt(1);
            delete item->widget();
            delete item;
        }
        for (const QString& name : model.excluded) {
            auto* line = new BCTextLabel(name, [] { return BC::Typography::body(); }, BC::Colors::ink);
            // Names are data: as plain text, one that contains markup shows as typed instead of
            // being formatted.
            line->setTextFormat(Qt::PlainText);
            m_excludedNames->addWidget(line);
        }
    }
    m_oddNote->setVisible(model.oddPairs);
    m_limitNote->setVisible(model.overLimit);
    m_generationErrorBlock->setVisible(model.generationError.has_value());
    if (model.generationError)
        m_generationErrorBlock->setMessage(*model.generationError);
    applyGroups(model);

    m_generateButton->setTitle(model.groups.isEmpty() ? tr("Generate groups") : tr("Regenerate groups"));
    m_generateButton->setPending(model.generating);
    m_generateButton->setEnabled(model.canGenerate);
}

void TrainingGroupsView::applyRows(const Model& model) {
    // `generating` counts as well as the rows, because the row buttons get their enabled state
    // only when they are built.
    if (m_shownRows == model.rows && m_shownGenerating == model.generating)
        return;
    m_shownRows = model.rows;
    m_shownGenerating = model.generating;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bool first = true;
    // Needs a model with rows, which apply() ensures by returning early without them.
    for (const Row& row : *model.rows) {
        if (!first)
            m_rows->addWidget(new BCDivider(nullptr, 52));
        first = false;
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        auto* mark = new BCSymbolLabel(row.selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                       [] { return BC::Typography::title3(); },
                                       row.selected ? BC::Colors::accent : BC::Colors::muted);
        BCAccessible::setHidden(mark);
        line->addWidget(mark);
        auto* name = new BCTextLabel(row.player.name, [] { return BC::Typography::body(); }, BC::Colors::ink);
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        line->addSpacing(8);
        line->addWidget(new BCTextLabel(counted(row.player.points, QLocale(), tr("Team Point"), tr("Team Points")),
                                        [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
        auto* button = new DisclosureButton(content);
        button->setObjectName(QStringLiteral("group-player-") + row.player.id);
        button->setAccessibleName(rowLabel(row));
        button->setEnabled(!model.generating);
        // The handler runs long after this loop, when `row` and the model it refers to may be
        // gone, so it captures a copy of the player.
        const TrainingPlayer player = row.player;
        connect(button, &QAbstractButton::clicked, this, [this, player] { toggle(player); });
        m_rows->addWidget(button);
    }
}

// The section is hidden and its title set on each call, but the cards are rebuilt only when the
// groups differ from those last shown.
void TrainingGroupsView::applyGroups(const Model& model) {
    m_groupsSection->setVisible(!model.groups.isEmpty());
    m_groupsSection->header()->titleLabel()->setText(
        tr("On court · ") + counted(model.groups.size(), QLocale(), tr("group"), tr("groups")));
    if (m_shownGroups == model.groups)
        return;
    m_shownGroups = model.groups;
    while (QLayoutItem* item = m_groupCards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TrainingGroup& group : model.groups) {
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        card->setObjectName(QStringLiteral("group-card"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        auto* heading = new QHBoxLayout;
        heading->addWidget(new BCTextLabel(tr("Group %1").arg(group.id), [] { return BC::Typography::headline(); },
                                           BC::Colors::ink), 1);
        // The total is added up here from the players: 12, 8 and 5 points show as 25.
        qint64 points = 0;
        for (const TrainingPlayer& player : group.players)
            points += player.points;
        heading->addWidget(new BCTextLabel(counted(points, QLocale(), tr("Team Point"), tr("Team Points")),
                                           [] { return BC::Typography::subheadline(); }, BC::Colors::muted));
        column->addLayout(heading);
        for (const TrainingPlayer& player : group.players) {
            auto* name = new BCTextLabel(player.name, [] { return BC::Typography::body(); }, BC::Colors::ink);
            name->setTextFormat(Qt::PlainText);
            column->addWidget(name);
        }
        // A group can hold one person when an odd number is split into pairs; the label tells the
        // coach that nobody is missing from the card.
        if (group.players.size() == 1)
            column->addWidget(new BCTextLabel(tr("Unpaired"), [] { return BC::Typography::footnote(); },
                                              BC::Colors::muted));
        m_groupCards->addWidget(card);
    }
}
