/*
 * Shows a club's teams in a sortable table, with its administrators beside or below it, and sends
 * changes made there to the store. Both widgets pair a compute function, which reads the store
 * into a Model, with an apply function, which redraws from that Model. Changes go the other way: a
 * button or menu wraps a store call in a coroutine, run hands it to a keeper shared by the views,
 * and a failure comes back as an alert. The new-team sheet runs its own coroutine and shows
 * failures inside itself. The widgets must exist before the first flush, because apply writes to
 * them.
 */
#include "members/DesktopClubTeamsView.h"

#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "base/async/TaskKeeper.h"
#include "design/BCMenuButton.h"
#include "design/BCButton.h"
#include "design/BCPanes.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAlert.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCCharacterLimit.h"
#include "design/BCOneLine.h"
#include "design/BCRefusal.h"
#include "design/BCSheet.h"
#include "design/BCTextField.h"
#include "base/OneLineText.h"
#include "events/TextLength.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/DesktopStatePages.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace desktopclub {

// A missing name and a blank one both read "Unnamed", so no row, menu entry or question is left
// without a label.
QString displayName(const std::optional<QString>& name) {
    return name && nonBlank(*name) ? *name : QStringLiteral("Unnamed");
}

// Until a club is loaded, the separately kept clubName stands in. With one, the count is spelled
// by number: 0 gives "0 teams", 1 gives "1 team", and 3 without the right to edit gives "3 teams ·
// View only".
QString subtitle(const std::optional<Club>& club, const QString& clubName) {
    if (!club)
        return clubName;
    const qsizetype n = club->teams.size();
    QString text = n == 1 ? QStringLiteral("1 team") : QString::number(n) + QStringLiteral(" teams");
    if (!club->canEdit)
        text += QStringLiteral(" \u00b7 View only");
    return text;
}

namespace {

// The sort key is composed first, so an accented letter stored as one code point equals the same
// letter stored as base plus accent. UTF-32 then orders by code point rather than by UTF-16 unit.
// The order knows neither case nor locale: "Zebra" (Z is 0x5A) comes before "alpha" (a is 0x61).
std::u32string clubPlainKey(const QString& text) {
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(points.begin(), points.end());
}

} // namespace

// Sorts by several comparators, the first being the main one. With members descending and then
// name ascending, teams B with 12, C with 9 and A with 12 come out as A, B, C.
QList<Club::TeamRow> sortedTeams(const QList<Club::TeamRow>& teams, const QList<SortComparator>& order) {
    struct Keys {
        std::u32string name, coach;
        qint64 members;
    };
    // Keys are built once per team, because normalising inside the comparison would repeat the
    // work for each pair compared.
    QList<Keys> keys;
    for (const Club::TeamRow& team : teams)
        keys.append(Keys{clubPlainKey(team.name), clubPlainKey(team.coachNames()), team.memberCount});
    // Positions are sorted instead of rows, so keys.at(i) and teams.at(i) keep meaning the same
    // team during the sort.
    QList<qsizetype> indices(teams.size());
    std::iota(indices.begin(), indices.end(), 0);
    // The sort is stable: teams equal under every comparator keep the order they came in, and an
    // empty order leaves the list as it was.
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        for (const SortComparator& c : order) {
            const Keys& x = keys.at(a);
            const Keys& y = keys.at(b);
            int result = 0;
            if (c.key == SortKey::name)
                result = x.name < y.name ? -1 : (y.name < x.name ? 1 : 0);
            else if (c.key == SortKey::coach)
                result = x.coach < y.coach ? -1 : (y.coach < x.coach ? 1 : 0);
            else
                result = x.members < y.members ? -1 : (y.members < x.members ? 1 : 0);
            // The first comparator that tells the two apart decides. Descending swaps the sign
            // test instead of negating the whole answer, since a negated answer would call two
            // equal teams each less than the other, which std::stable_sort does not allow.
            if (result != 0)
                return c.ascending ? result < 0 : result > 0;
        }
        return false;
    });
    QList<Club::TeamRow> sorted;
    for (qsizetype i : indices)
        sorted.append(teams.at(i));
    return sorted;
}

} // namespace desktopclub

namespace {

// A function-local static, made on first use and not tied to any view. Work handed to it can
// therefore still be running when the view that started it is gone, which is why the coroutines
// hold the view or sheet in a QPointer.
TaskKeeper& clubTeamsTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Names come from users, so the text is set as plain: a team or person called "<b>A</b>" is shown
// as typed instead of being read as markup.
BCTextLabel* clubTeamsText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- Administrators ----------------------------------------------------------------------

DesktopClubAdministrators::Model DesktopClubAdministrators::compute(const std::optional<Club>& club) {
    Model model;
    if (!club)
        return model;
    model.administrators = club->administrators;
    model.editable = club->canEdit;
    // True for exactly one administrator. It greys that person's Remove button, which keeps the
    // pane's promise that at least one stays.
    model.lastAdministrator = club->administrators.size() == 1;
    // Only people who are not yet administrators can be offered in the Make administrator menu.
    for (const Club::Member& person : club->people)
        if (!person.isAdministrator)
            model.candidates.append(person);
    return model;
}

// The pane neither asks for confirmation nor reports errors. It passes a removal to the remove
// callback and a promotion, as a coroutine still to be started, to run, so the owner handles both
// in one place.
DesktopClubAdministrators::DesktopClubAdministrators(AppStore& store, std::function<void(const Club::Person&)> remove,
                                                     std::function<void(std::function<QCoro::Task<void>()>)> run,
                                                     QWidget* parent)
    : QWidget(parent), m_store(store), m_remove(std::move(remove)), m_run(std::move(run)),
      m_render(this, [this] { return compute(m_store.club()); }, [this](const Model& model) { apply(model); }) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(8);
    auto* header = clubTeamsText(QStringLiteral("Administrators"), [] { return BC::Typography::headline(); },
                                 BC::Desktop::Colors::text);
    outer->addWidget(header);
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    outer->addWidget(rows);
    outer->addWidget(clubTeamsText(QStringLiteral("Administrators edit the club\u2019s teams, hall times, referees and "
                                                  "benchmarks. At least one always stays."),
                                   [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary));
    m_makeSection = new QWidget;
    auto* makeLayout = new QVBoxLayout(m_makeSection);
    makeLayout->setContentsMargins(0, 8, 0, 0);
    m_make = new BCMenuButton(QStringLiteral("Make administrator"));
    m_make->setObjectName(QStringLiteral("clubAdministrators-make"));
    m_make->setMenu(new QMenu(m_make));
    makeLayout->addWidget(m_make, 0, Qt::AlignLeft);
    outer->addWidget(m_makeSection);
    outer->addStretch(1);
    // Must stay last: apply fills m_rows, shows or hides m_makeSection and refills the menu of
    // m_make.
    m_render.flush();
}

// Rebuilds the rows and the menu from nothing on each call, so no pointer to a row, its button or
// a menu action may be kept from one render to the next.
void DesktopClubAdministrators::apply(const Model& model) {
    // takeAt only removes the item from the layout. The row widget and the layout item each have
    // to be deleted, or the old rows would stay on screen under the new ones.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Club::Person& person : model.administrators) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("clubAdministrator-") + person.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* icon = new QLabel;
        icon->setPixmap(BCIcon::pixmap(QStringLiteral("checkmark.shield"), 14,
                                       BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme(this))));
        line->addWidget(icon);
        const QString name = desktopclub::displayName(person.name);
        line->addWidget(clubTeamsText(name, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text), 1);
        if (model.editable) {
            auto* remove = new QPushButton(QStringLiteral("Remove"));
            remove->setObjectName(QStringLiteral("clubAdministrator-remove-") + person.id);
            remove->setFlat(true);
            remove->setEnabled(!model.lastAdministrator);
            remove->setToolTip(model.lastAdministrator ? QStringLiteral("The club needs at least one administrator.")
                                                       : QString());
            // Each row's button reads just "Remove", so the accessible name adds whom it removes
            // for people using a screen reader.
            remove->setAccessibleName(QStringLiteral("Remove ") + name + QStringLiteral(" as administrator"));
            // The person is captured by value, because the model that the loop refers to is not
            // kept by this row.
            connect(remove, &QPushButton::clicked, this, [this, person] { m_remove(person); });
            line->addWidget(remove);
        }
        m_rows->addWidget(row);
    }
    m_makeSection->setVisible(model.editable);
    QMenu* menu = m_make->menu();
    // Clearing also deletes the actions the menu owns, and their connections with them, so an
    // earlier candidate cannot be triggered again.
    menu->clear();
    AppStore* s = &m_store;
    for (const Club::Member& candidate : model.candidates) {
        QAction* action = menu->addAction(desktopclub::displayName(candidate.name));
        action->setObjectName(QStringLiteral("clubAdministrators-candidate-") + candidate.id);
        // Only the id and the store pointer go into the operation. It may run on after this pane
        // has been redrawn or closed, so it must not reach for this or the candidate.
        const QString id = candidate.id;
        connect(action, &QAction::triggered, this, [this, s, id] {
            m_run([s, id]() -> QCoro::Task<void> { co_await s->changeAdministrator(id, QStringLiteral("PUT")); });
        });
    }
    m_make->setEnabled(!model.candidates.isEmpty());
}

// ---- The teams screen --------------------------------------------------------------------

DesktopClubTeamsView::Model DesktopClubTeamsView::compute(const AppStore& store,
                                                          const QList<desktopclub::SortComparator>& order) {
    Model model;
    // A loaded club is looked at before the error, so a reload that fails while a club is still
    // held keeps the teams on screen. The failure page needs both an error and no club; with
    // neither, the Model's initial content stands.
    const std::optional<Club> club = store.club();
    model.subtitle = desktopclub::subtitle(club, store.clubName());
    if (club) {
        model.content = Content::loaded;
        model.canEdit = club->canEdit;
        model.rows = desktopclub::sortedTeams(club->teams, order);
        model.empty = club->teams.isEmpty();
    } else if (const auto error = store.clubError()) {
        model.content = Content::failed;
        model.error = *error;
    }
    return model;
}

// The render reads both the store and m_sortOrder, so the header's clicks and the store's changes
// end in the same apply.
DesktopClubTeamsView::DesktopClubTeamsView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store, m_sortOrder.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macClubTeams"));
    setProperty("navigationTitle", QStringLiteral("Teams"));
    setWindowTitle(QStringLiteral("Teams"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 12);
    bar->setSpacing(8);
    // The title and the subtitle are the window's, which the stack shows.
    bar->addStretch(1);
    // The screen's primary action in the kit's one primary look.
    m_newTeam = new BCButton(QStringLiteral("New team"), QStringLiteral("plus"), BCButton::Variant::primary,
                             BCButton::Size::small);
    m_newTeam->setObjectName(QStringLiteral("macClubTeams-new"));
    connect(m_newTeam, &QAbstractButton::clicked, this, [this] { newTeam(); });
    bar->addWidget(m_newTeam);
    // The pane's toggle in the kit's plain toolbar look, beside the kit's primary button.
    auto* inspectorButton = new BCButton(QStringLiteral("Administrators"), QStringLiteral("sidebar.trailing"),
                                         BCButton::Variant::ghost, BCButton::Size::small);
    inspectorButton->setObjectName(QStringLiteral("macClubTeams-inspector"));
    connect(inspectorButton, &QAbstractButton::clicked, this, [this] { toggleInspector(); });
    bar->addWidget(inspectorButton);
    outer->addLayout(bar);

    // The administrators are a column beside the teams, or below them where the pane is too
    // narrow for both (a small window, the largest text size).
    auto* split = new QSplitter(Qt::Horizontal);
    m_split = split;
    // Dragging the handle cannot squeeze either pane away; the administrators are hidden with
    // their button alone.
    split->setChildrenCollapsible(false);
    outer->addWidget(split, 1);
    m_content = new QStackedWidget;
    split->addWidget(m_content);
    const QString prefix = QStringLiteral("macClubTeams");
    // The order of the pages is their index in apply: 0 loading, 1 failed, 2 the teams. A page
    // inserted between them would shift those numbers.
    m_content->addWidget(DesktopStatePages::centred(
        DesktopStatePages::loadingIndicator(QStringLiteral("Loading teams\u2026"), prefix)));
    m_failed = DesktopStatePages::failedState(QStringLiteral("Teams couldn\u2019t load"), prefix, [this] { retry(); });
    m_content->addWidget(DesktopStatePages::centred(m_failed, {}));

    auto* tablePage = new QWidget;
    // An inner stack holds the table and the empty state. apply finds it as the table's parent
    // widget, so the table must stay a direct page of this stack.
    auto* tableLayout = new QStackedWidget;
    auto* pageLayout = new QVBoxLayout(tablePage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(tableLayout);
    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("macClubTeams-table"));
    m_table->setAccessibleName(QStringLiteral("Teams"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Team"), QStringLiteral("Coach"), QStringLiteral("Members")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    // At a larger text size the coaches' and teams' names wrap before the member counts leave
    // the view.
    m_tableKit = BCDesktopTable::install(m_table, {.fitRowsToContents = true,
                                                   .columnWidths = {{0, 220}, {1, 260}, {2, 80}},
                                                   .wrapColumns = {1, 0},
                                                   .keptColumns = 1,
                                                   .sortColumn = 0,
                                                   .sortOrder = Qt::AscendingOrder});
    // A Fixed section cannot be dragged by the user, though code can still set its width.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    // The stretched counts never narrow below the width their section had when the stretch
    // began (the header's default, wider than the counts need), which the wrapping names
    // took for room to give: they start at the counts' own width.
    m_table->horizontalHeader()->resizeSection(2, 80);
    // A click changes the comparators instead of letting the table sort its cells. The cells hold
    // text, which would put "10" before "9", while compute compares the member counts as numbers.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        sortBy(section == 0 ? desktopclub::SortKey::name
               : section == 1 ? desktopclub::SortKey::coach
                              : desktopclub::SortKey::members);
    });
    // A team has no page of its own to open: its main action, on Return, is the one its menu
    // offers, the coaches that can be added, shown at the row.
    BCRowMenuBinder::install(
        m_table,
        [this](const QModelIndex& index, QWidget*) -> QMenu* {
            // apply stores the team's id in the first column under Qt::UserRole. Going through the
            // id rather than the row number keeps the menu on the right team whatever the sort
            // order.
            const QTableWidgetItem* first = m_table->item(index.row(), 0);
            return contextMenuFor(first ? first->data(Qt::UserRole).toString() : QString(), this);
        },
        QStringLiteral("Add coach"));
    tableLayout->addWidget(m_table);
    m_empty = new BCEmptyState(QStringLiteral("No teams yet"), QString(), QStringLiteral("person.3.sequence"));
    m_empty->setObjectName(QStringLiteral("macClubTeams-empty"));
    tableLayout->addWidget(m_empty);
    m_content->addWidget(tablePage);

    m_inspector = new QWidget;
    m_inspector->setObjectName(QStringLiteral("macClubTeams-inspectorPane"));
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    // Both callbacks lead back into this view, so a removal is confirmed first and a failed
    // promotion shows in the same alert as a failed change of a coach.
    m_administrators = new DesktopClubAdministrators(
        store, [this](const Club::Person& person) { confirmRemoval(person); },
        [this](std::function<QCoro::Task<void>()> operation) { run(std::move(operation)); });
    inspectorLayout->addWidget(m_administrators);
    // At least 260 px, and as wide as the administrators' rows and actions need (no fixed
    // minimum, which would hide theirs); at most 380 px at the normal text size, up to 1.6
    // times that with larger text.
    inspectorLayout->addItem(new QSpacerItem(260, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The factor is held between 1.0 and 1.6: a scale of 1.25 allows 475 px, a scale of 2 stops at
    // 608 px, and one below 1 keeps 380 px. Stacked, the cap is lifted so the pane can fill the
    // width under the teams.
    const auto fitInspector = [this] {
        const double grow = std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.6);
        m_inspector->setMaximumWidth(isInspectorBeside() ? int(380 * grow) : QWIDGETSIZE_MAX);
    };
    fitInspector();
    // The environment object is shared and outlives the view. Naming m_inspector as the context
    // ends the connection when the pane is destroyed, before the lambda could use a dead view.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, m_inspector, fitInspector);
    split->addWidget(m_inspector);
    BCPanes::mark(m_inspector);
    // Only the teams have a stretch factor, so a wider window gives its extra room to them.
    split->setStretchFactor(0, 1);
    split->setSizes({600, 300});
    // A change in a pane's own contents does not resize this view, so resizeEvent alone would miss
    // it. The filters catch the panes' layout requests instead.
    m_inspector->installEventFilter(this);
    m_content->installEventFilter(this);

    AppStore* s = &m_store;
    // The first load is a named task of the view, and a refresh restarts it by that same name; the
    // two strings must match.
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> { co_await s->loadClub(); });
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    m_render.flush();
}

DesktopClubTeamsView::~DesktopClubTeamsView() = default;

// The clicked column becomes the main key and the earlier ones stay behind it as tie-breakers.
// From name ascending, a click on Members gives members ascending, then name; a second click gives
// members descending, then name; a click on Coach then puts coach ascending before both.
void DesktopClubTeamsView::sortBy(desktopclub::SortKey key) {
    QList<desktopclub::SortComparator> order = m_sortOrder.value();
    if (!order.isEmpty() && order.first().key == key) {
        order.first().ascending = !order.first().ascending;
    } else {
        // The key's older entry is dropped before it is put in front, so a column appears once and
        // the list cannot grow with each click.
        order.removeIf([key](const desktopclub::SortComparator& c) { return c.key == key; });
        order.prepend(desktopclub::SortComparator{key, true});
    }
    m_sortOrder = order;
}

// The splitter's orientation is the only record of the arrangement, so no separate flag can
// disagree with it.
bool DesktopClubTeamsView::isInspectorBeside() const {
    return m_split->orientation() == Qt::Horizontal;
}

void DesktopClubTeamsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeInspector();
}

bool DesktopClubTeamsView::eventFilter(QObject* watched, QEvent* event) {
    // The teams or the administrators ask another width (their texts grew, rows came).
    if ((watched == m_inspector || watched == m_content) && event->type() == QEvent::LayoutRequest)
        placeInspector();
    // The panes' events are only watched, not consumed: they go on to the panes as usual.
    return QWidget::eventFilter(watched, event);
}

// Chooses between side by side and stacked from what the panes need. With teams at 500, a handle
// of 5 and administrators at 280, both fit from 785 px: a view of 800 sets them beside each other,
// one of 780 stacks them, and the split's minimum is 500 in both cases.
void DesktopClubTeamsView::placeInspector() {
    const int teams = m_content->minimumSizeHint().expandedTo(m_content->minimumSize()).width();
    // isVisibleTo tells whether the pane would show along with this view, so the answer also holds
    // before the window first opens. A hidden pane counts as 0 and leaves all the room to the
    // teams.
    const int administrators =
        m_inspector->isVisibleTo(this) ? m_inspector->minimumSizeHint().expandedTo(m_inspector->minimumSize()).width() : 0;
    // The split asks only what the wider of the two needs, the least it asks stacked, so the
    // view can be laid out narrower than both side by side, and then stacks them.
    const int least = std::max(teams, administrators);
    // A new minimum asks for another layout, so it is set only when it differs.
    if (m_split->minimumWidth() != least)
        m_split->setMinimumWidth(least);
    const bool beside = width() >= teams + m_split->handleWidth() + administrators;
    // Most layout passes end here. Changing the orientation only when the answer flips keeps a
    // pass from setting off the next without end.
    if (beside == isInspectorBeside())
        return;
    m_split->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    const double grow = std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.6);
    // The same cap as fitInspector, applied again because it depends on the orientation that has
    // just changed.
    m_inspector->setMaximumWidth(beside ? int(380 * grow) : QWIDGETSIZE_MAX);
}

void DesktopClubTeamsView::toggleInspector() {
    // isHidden reads whether the pane itself was hidden, not whether the window is on screen, so
    // the toggle works in either case. The placement follows because the width needed changes with
    // the pane.
    m_inspector->setVisible(m_inspector->isHidden());
    placeInspector();
}

// Runs under the shared keeper, not as the view's "load" task, so it neither restarts that task
// nor ends with the view.
void DesktopClubTeamsView::retry() {
    clubTeamsTasks().keep(m_store.loadClub());
}

// Sets deletion on close, since these dialogs would otherwise stay as children of the view until
// it goes.
void DesktopClubTeamsView::present(QWidget* dialog) {
    m_presented = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

// Returns the reason a name is refused, or nothing when it will do. The checks run on the
// one-line, trimmed form, so a name of spaces counts as empty and outer spaces do not count
// towards the limit; 100 characters pass and 101 are refused.
std::optional<QString> DesktopClubTeamsView::newTeamRefusal(const QString& typed) {
    const QString name = oneLineText(typed).trimmed();
    if (name.isEmpty())
        return QStringLiteral("Enter a team name.");
    if (graphemeCount(name) > 100)
        return QStringLiteral("Use up to 100 characters.");
    return std::nullopt;
}

namespace {
// Shared through a shared_ptr by the sheet's handlers and the running create, so it remains valid
// for whichever of them ends last.
struct NewTeamState {
    bool creating = false;
    std::optional<QString> error;
};
} // namespace

void DesktopClubTeamsView::newTeam() {
    // The typed name is a member, so the last sheet's text has to go before refresh judges the
    // new, empty field.
    m_newTeamName.clear();
    // The kit's sheet: Escape and Cancel ask before a typed name goes; a create under way
    // finishes first.
    auto* dialog = new BCSheet(QStringLiteral("New team"), this);
    dialog->setObjectName(QStringLiteral("macClubTeams-newTeamDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(clubTeamsText(
        QStringLiteral("The team starts without a coach. Add one later with Add coach in its row\u2019s menu."),
        [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("macClubTeams-newTeamName"));
    field->setPlaceholderText(QStringLiteral("Team name"));
    field->setAccessibleName(QStringLiteral("Team name"));
    BCOneLine::attach(field);
    // Refused past 100 characters, with its reason under it.
    BCCharacterLimit::mark(field, 100);
    layout->addWidget(field);
    // Why Create is greyed, or why the last create failed, under the name.
    auto* message = new BCFieldMessage(std::nullopt, std::nullopt);
    message->setObjectName(QStringLiteral("macClubTeams-newTeamMessage"));
    layout->addWidget(message);
    BCButton* create = dialog->setConfirm(QStringLiteral("Create"), {});
    create->setObjectName(QStringLiteral("macClubTeams-create"));

    const auto state = std::make_shared<NewTeamState>();
    // The one place that turns the name and the state into what the sheet shows and allows, so it
    // must be called after either changes. It holds plain pointers to the sheet's widgets and may
    // run only while the sheet exists.
    const auto refresh = [this, state, dialog, field, message, create] {
        const std::optional<QString> reason = newTeamRefusal(m_newTeamName);
        // A failed create reads in danger; the name's own reason as every reason beside a field.
        message->setMessages(std::nullopt, state->error, reason);
        BCRefusal::apply(create, reason, state->creating);
        field->setReadOnly(state->creating);
        dialog->setDismissRefused(state->creating);
    };
    connect(field, &QLineEdit::textChanged, dialog, [this, state, refresh](const QString& text) {
        m_newTeamName = text;
        // The failure belonged to the name as it was sent; once that is edited, it no longer
        // applies.
        state->error.reset();
        refresh();
    });
    connect(create, &QAbstractButton::clicked, dialog, [this, dialog, state, refresh] {
        // Checked here as well as on the button, so a second click during a create, or one with a
        // refused name, sends nothing.
        if (state->creating || newTeamRefusal(m_newTeamName))
            return;
        // The sheet stays open with the name until the team is made: a refusal shows in it.
        state->creating = true;
        state->error.reset();
        refresh();
        // Everything is passed as a parameter rather than captured. The lambda is a temporary that
        // is gone after this statement, and its captures with it, while a coroutine's parameters
        // are copied into its own frame and last across the await.
        clubTeamsTasks().keep([](QPointer<QDialog> sheet, AppStore* store, QString name,
                                 std::shared_ptr<NewTeamState> state, std::function<void()> refresh) -> QCoro::Task<void> {
            std::exception_ptr failure;
            try {
                co_await store->createClubTeam(name);
            } catch (...) {
                failure = std::current_exception();
            }
            // The sheet may have been destroyed during the await, for instance along with the
            // view. This check has to come before refresh, whose pointers would then be dead.
            if (!sheet)
                co_return;
            state->creating = false;
            if (!failure) {
                sheet->accept();
                co_return;
            }
            // A cancelled create leaves no message; the refresh below still makes the sheet usable
            // again with the name in place.
            if (!storesupport::isCancelled(failure))
                state->error = APIError::userMessage(failure);
            // Before the focus moves, since this lifts the field's read-only state.
            refresh();
            // The refused name is mended where it was typed.
            if (auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("macClubTeams-newTeamName")))
                field->setFocus(Qt::OtherFocusReason);
        }(QPointer<QDialog>(dialog), &m_store, m_newTeamName, state, refresh));
    });
    refresh();
    // Sized with its first message in place, or the message would open cut off under the name.
    dialog->setContent(content);
    dialog->adjustSize();
    present(dialog);
    dialog->open();
}

// Creates a team without the sheet: it checks no name here, and a failure shows in the alert that
// run raises.
void DesktopClubTeamsView::createTeam(const QString& name) {
    AppStore* s = &m_store;
    run([s, name]() -> QCoro::Task<void> { co_await s->createClubTeam(name); });
}

void DesktopClubTeamsView::confirmRemoval(const Club::Person& person) {
    AppStore* s = &m_store;
    // The id is copied because person can belong to a Remove button's handler, and a redraw while
    // the question is open deletes that button.
    const QString id = person.id;
    QMessageBox* box = BCAlert::make(
        this, QStringLiteral("Remove ") + desktopclub::displayName(person.name) + QStringLiteral(" as administrator?"),
        QStringLiteral("They keep their teams but can no longer edit the club."),
        {{QStringLiteral("Remove"), BCAlert::Role::destructive,
          [this, s, id] {
              run([s, id]() -> QCoro::Task<void> { co_await s->changeAdministrator(id, QStringLiteral("DELETE")); });
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("macClubTeams-removeAdministrator"));
    present(box);
    box->open();
}

// Hands back a menu in every case, but an empty one when no club is loaded, the club is view only
// or the team is no longer in it. The menu belongs to the given parent.
QMenu* DesktopClubTeamsView::contextMenuFor(const QString& teamID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const std::optional<Club> club = m_store.club();
    if (!club || !club->canEdit)
        return menu;
    const auto team = std::find_if(club->teams.cbegin(), club->teams.cend(),
                                   [&](const Club::TeamRow& row) { return row.id == teamID; });
    if (team == club->teams.cend())
        return menu;
    // The title is the same text that BCRowMenuBinder is given for the row's main action, so the
    // two should change together.
    QMenu* coaches = menu->addMenu(QStringLiteral("Add coach"));
    coaches->setObjectName(QStringLiteral("macClubTeams-addCoach"));
    // People who already coach this team are left out; when nobody remains, the submenu stays
    // visible but greyed.
    const QList<Club::Member> candidates = club->peopleExcluding(team->coaches);
    coaches->setEnabled(!candidates.isEmpty());
    AppStore* s = &m_store;
    for (const Club::Member& candidate : candidates) {
        QAction* action = coaches->addAction(desktopclub::displayName(candidate.name));
        action->setObjectName(QStringLiteral("macClubTeams-coach-") + candidate.id);
        // club is a local copy that ends with this method, while the action fires later, so only
        // ids are carried along.
        const QString personID = candidate.id;
        connect(action, &QAction::triggered, this, [this, s, teamID, personID] {
            run([s, teamID, personID]() -> QCoro::Task<void> { co_await s->addCoach(teamID, personID); });
        });
    }
    return menu;
}

// The common way for changes that report in an alert. The error of the previous change is dropped
// at the start, so m_actionError speaks only of the latest one.
void DesktopClubTeamsView::run(std::function<QCoro::Task<void>()> operation) {
    m_actionError.reset();
    clubTeamsTasks().keep(runOperation(QPointer<DesktopClubTeamsView>(this), std::move(operation)));
}

// The operation is taken by value on purpose: it is a lambda whose coroutine reads its captures
// from the lambda object, and the copy in this frame keeps that object alive until the await is
// over.
QCoro::Task<void> DesktopClubTeamsView::runOperation(QPointer<DesktopClubTeamsView> self,
                                                     std::function<QCoro::Task<void>()> operation) {
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing is shown when the view has gone or the work was cancelled; the store call itself has
    // run its course either way.
    if (failure && self && !storesupport::isCancelled(failure))
        self->showError(APIError::userMessage(failure));
}

void DesktopClubTeamsView::showError(const QString& text) {
    m_actionError = text;
    // A new failure replaces the alert of the one before, so they do not pile up.
    delete m_errorBox;
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Couldn\u2019t save"), text,
                                     {{QStringLiteral("OK"), BCAlert::Role::cancel, [this] { m_actionError.reset(); }}});
    box->setObjectName(QStringLiteral("macClubTeams-error"));
    // Set here instead of through present, which would make m_presented point to this alert in
    // place of the sheet or question it last recorded.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_errorBox = box;
    box->open();
}

void DesktopClubTeamsView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.subtitle);
    // New team is offered only once a club is loaded that may be edited, not while loading, after
    // a failure or in a view-only club.
    m_newTeam->setVisible(model.content == Content::loaded && model.canEdit);
    switch (model.content) {
    case Content::loading:
        m_content->setCurrentIndex(0);
        break;
    case Content::failed:
        m_failed->messageLabel()->setText(model.error);
        m_failed->messageLabel()->setVisible(true);
        m_content->setCurrentIndex(1);
        break;
    case Content::loaded:
        m_content->setCurrentIndex(2);
        break;
    }
    m_empty->messageLabel()->setText(model.canEdit ? QStringLiteral("Add the club\u2019s first team with New team.")
                                                   : QStringLiteral("Your club\u2019s administrators add its teams."));
    m_empty->messageLabel()->setVisible(true);
    // The cast holds because adding the table to the inner stack made that stack its parent.
    static_cast<QStackedWidget*>(m_table->parentWidget())->setCurrentWidget(model.empty ? static_cast<QWidget*>(m_empty)
                                                                                        : m_table);
    // A named object on purpose: it lasts to the end of the method and so spans both the refill of
    // the rows and the sort indicator.
    const BCDesktopTable::Reload keep(m_tableKit);
    m_table->setRowCount(int(model.rows.size()));
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    for (int i = 0; i < model.rows.size(); ++i) {
        const Club::TeamRow& team = model.rows.at(i);
        auto* name = new QTableWidgetItem(team.name);
        QFont medium = name->font();
        medium.setWeight(QFont::Medium);
        name->setFont(medium);
        name->setData(Qt::UserRole, team.id);
        // The table takes ownership of the item and deletes the one it replaces, so refilling
        // existing rows leaks nothing.
        m_table->setItem(i, 0, name);
        auto* coach = new QTableWidgetItem(team.coachNames());
        if (team.coaches.isEmpty()) {
            coach->setIcon(BCIcon::icon(QStringLiteral("person.crop.circle.badge.questionmark"), 14,
                                        BC::Desktop::Colors::textSecondary));
            coach->setForeground(BC::Desktop::Colors::textSecondary.resolve(scheme));
        }
        m_table->setItem(i, 1, coach);
        // The count is written with the locale's digits and separators, such as 1,234 in US
        // English, which is why sorting uses the model's number and not this text.
        auto* members = new QTableWidgetItem(QLocale().toString(team.memberCount));
        members->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 2, members);
    }
    // value(0) gives a default comparator when the order is empty, where first() would be invalid.
    // The column numbers below mirror the header's click handler: 0 name, 1 coach, 2 members.
    const desktopclub::SortComparator first = m_sortOrder.value().value(0);
    m_table->horizontalHeader()->setSortIndicator(first.key == desktopclub::SortKey::name    ? 0
                                                  : first.key == desktopclub::SortKey::coach ? 1
                                                                                             : 2,
                                                  first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
