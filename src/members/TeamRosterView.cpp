/*
 * Shows the active team's roster as a list to search and filter, and emits memberRequested when a
 * row is chosen. compute() reads the store, the filter and the query into a Model, reusing the
 * rows in its memo while none of their inputs has changed. apply() shows or hides the parts of the
 * page and passes rows on only when they differ. The rows are not widgets: TeamRosterListModel
 * holds them and TeamRosterRowDelegate paints them. The list is as high as all its rows together,
 * so fitList() has to follow each change of the rows or the text size.
 */
#include "members/TeamRosterView.h"
#include "design/BCRefresh.h"

#include "design/BCAvatar.h"
#include "design/BCComponentKit.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/TeamContextView.h"
#include "events/ui/EventViewSupport.h"
#include "members/AddPlayerSheet.h"
#include "members/RosterModel.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QGuiApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QListView>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRosterRowHeight = 64;

// A row's height: 64 points, or as tall as its two lines of text (10 points above and
// below) and its avatar need at a large text size.
int rosterRowHeight() {
    // Both lines count at the taller font's height because the delegate gives each of them half of
    // the text area.
    const double lines = 2 * std::max(QFontMetricsF(BC::Typography::headline()).height(),
                                      QFontMetricsF(BC::Typography::footnote()).height());
    const double avatar = BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize()));
    // With fonts 22 high the text needs 44 + 20 = 64, just the minimum; at 30 high it needs 80 and
    // the row grows. The 20 matches the 10 points paint() leaves above and below the text.
    return std::max({kRosterRowHeight, int(std::ceil(lines)) + 20, int(std::ceil(avatar)) + 16});
}
// Lets the click handlers read the member's user ID from an index without knowing the row type.
constexpr int kRosterUserIDRole = Qt::UserRole + 1;

// The roster's rows as a list model: nothing is built per row, the delegate paints the rows
// in view when they are drawn.
class TeamRosterListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A reset makes attached views drop their current row, so apply() calls this only when the
    // rows really differ.
    void setRows(const QList<TeamRosterView::Row>& rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QList<TeamRosterView::Row>& rows() const { return m_rows; }
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const TeamRosterView::Row& row = m_rows.at(index.row());
        if (role == Qt::DisplayRole)
            return row.name;
        if (role == kRosterUserIDRole)
            return row.userId;
        // The painted row has no widgets for a screen reader to find, so its content is put into
        // words here. The positions are spoken as the row holds them, while the badges show their
        // abbreviations.
        if (role == Qt::AccessibleTextRole) {
            QStringList spoken{row.name};
            if (row.isCurrentUser)
                spoken << QStringLiteral("You");
            spoken << row.positions << row.detail;
            return spoken.join(QStringLiteral(", "));
        }
        return {};
    }

private:
    QList<TeamRosterView::Row> m_rows;
};

// One roster row as the design system's roster row draws it: initials, name (and "You"),
// the detail line, the position badges and a chevron; a divider above all but the first.
class TeamRosterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Uses the same function as fitList(). If the two heights differed, the list's fixed height
    // would cut off rows or leave a gap below them.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, rosterRowHeight()}; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The cast holds only while the view is set directly on a TeamRosterListModel; a proxy
        // model in between would make it invalid.
        const auto* model = static_cast<const TeamRosterListModel*>(index.model());
        const TeamRosterView::Row& row = model->rows().at(index.row());
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(option.widget);
        // The view uses one painter for all the rows, so what is set here must be undone by the
        // restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(option.rect);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(area, BC::Colors::selected.resolve(scheme));
        if (index.row() > 0)
            painter->fillRect(QRectF(area.left() + 16, area.top(), area.width() - 16, 1), BC::Colors::line.resolve(scheme));
        const double d = BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize()));
        const QRectF circle(area.left() + 16, area.center().y() - d / 2, d, d);
        BC::paintInitials(*painter, circle, row.name, d * 0.36, scheme);
        if (row.isCurrentUser)
            BC::strokeInside(*painter, circle.adjusted(-3, -3, 3, 3), BC::Radius::full, BC::Colors::actionSolid.resolve(scheme), 2);
        // Moves left as parts are drawn: first the chevron, then the badges. Whatever remains
        // between it and the avatar goes to the text.
        double right = area.right() - 16;
        // The chevron and the badges grow with the text.
        const double chevronPx = BC::scaled(11);
        const double chevron = std::max(12.0, BCIcon::boxSize(chevronPx));
        BCIcon::paint(*painter, QRectF(right - chevron, area.center().y() - chevron / 2, chevron, chevron),
                      QStringLiteral("chevron.right"), BC::Colors::muted.resolve(scheme), chevronPx);
        right -= chevron + 8;
        QFont badgeFont = BC::Typography::caption();
        badgeFont.setWeight(QFont::DemiBold);
        const QFontMetricsF badgeMetrics(badgeFont);
        const double badgeHeight = std::max(20.0, std::ceil(badgeMetrics.height()) + 4);
        // Drawn from right to left, so the list is walked backwards to read in its own order: for
        // A, B the B goes to the right edge first and A to its left.
        for (auto it = row.positions.crbegin(); it != row.positions.crend(); ++it) {
            const QString text = positionAbbreviation(*it);
            // Text 18 wide gives a badge of 30; text 6 wide would give 18 and is raised to 22, so
            // that short abbreviations keep a proper pill shape.
            const double w = std::max(22.0, badgeMetrics.horizontalAdvance(text) + 12);
            const QRectF pill(right - w, area.center().y() - badgeHeight / 2, w, badgeHeight);
            const auto [fg, bg] = BCPositionBadge::colors(*it);
            painter->fillPath(BC::roundedRect(pill, BC::Radius::full), bg.resolve(scheme));
            painter->setFont(badgeFont);
            painter->setPen(fg.resolve(scheme));
            painter->drawText(pill, Qt::AlignCenter, text);
            right = pill.left() - 4;
        }
        // Many badges in a narrow row can use up all the room; the max keeps the width from going
        // negative, and the name is then elided to nothing.
        const QRectF text(circle.right() + 12, area.top() + 10, std::max(0.0, right - 8 - circle.right() - 12), area.height() - 20);
        QFont nameFont = BC::Typography::headline();
        painter->setFont(nameFont);
        painter->setPen(BC::Colors::ink.resolve(scheme));
        const QFontMetricsF nameMetrics(nameFont);
        const QString you = QStringLiteral("You");
        // Of the 18, 6 are the gap after the name and 12 the padding in the pill. The space is set
        // aside before the name is elided, so a long name cannot push the pill out. With "You" 24
        // wide, 42 is reserved and the pill is 36 wide.
        const double youWidth = row.isCurrentUser ? badgeMetrics.horizontalAdvance(you) + 18 : 0;
        const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, std::max(0.0, text.width() - youWidth));
        const QRectF nameLine(text.left(), text.top(), text.width(), text.height() / 2);
        painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter, name);
        if (row.isCurrentUser) {
            const double youHeight = std::max(18.0, std::ceil(badgeMetrics.height()) + 2);
            // Measured on the elided name, so the pill follows what is really drawn.
            const QRectF pill(text.left() + nameMetrics.horizontalAdvance(name) + 6, nameLine.center().y() - youHeight / 2,
                              youWidth - 6, youHeight);
            painter->fillPath(BC::roundedRect(pill, BC::Radius::full), BCBadge::background(BCBadge::Tone::accent).resolve(scheme));
            painter->setFont(badgeFont);
            painter->setPen(BCBadge::foreground(BCBadge::Tone::accent).resolve(scheme));
            painter->drawText(pill, Qt::AlignCenter, you);
        }
        const QFont detailFont = BC::Typography::footnote();
        painter->setFont(detailFont);
        painter->setPen(BC::Colors::muted.resolve(scheme));
        painter->drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(detailFont).elidedText(row.detail, Qt::ElideRight, text.width()));
        // Painted last so that nothing in the row covers the mark of the keyboard's current row.
        if (option.state & QStyle::State_HasFocus)
            BC::paintCurrentRow(*painter, area.adjusted(2, 1, -2, -1), 8, scheme);
        painter->restore();
    }
};

// A place in the screen's column for a part made the first time it shows; hidden until then.
QWidget* rosterSlot() {
    auto* slot = new QWidget;
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes no room in the layout, so an unused slot leaves no gap, and a part
    // made later still appears in its proper place.
    slot->hide();
    return slot;
}

// Takes only the store, so a reload already started does not depend on the page that asked for it.
QCoro::Task<void> rosterReload(AppStore* store) {
    co_await store->loadRoster();
}

} // namespace

// Reads everything from its arguments. memo is optional: without one the rows are built on each
// call.
TeamRosterView::Model TeamRosterView::compute(const AppStore& store, const QString& filter, const QString& query,
                                              RowsMemo* memo) {
    Model model;
    model.coach = store.isCoach();
    const bool loaded = store.rosterLoaded();
    model.canAdd = loaded;
    model.error = store.rosterError();
    // Only the first load shows the bar; while a loaded roster reloads, its rows stay on screen.
    model.progress = store.rosterLoading() && !loaded;
    const QList<TeamMember> members = store.teamMembers();
    if (loaded) {
        // An empty roster that comes with an error is not presented as a team without members.
        model.noMembers = members.isEmpty() && !model.error;
        model.section = !model.noMembers;
    }
    if (model.section) {
        const auto boot = store.bootstrap();
        const std::optional<QString> own = boot ? std::optional<QString>(boot->user.id) : std::nullopt;
        // Read whether or not the rows are built again, so that a change of the covers is seen.
        const AppStore::IdMap<QUrl> covers = store.playerCovers();
        // Every input of a row is compared here: covers stand for the avatar addresses, and the
        // user's own ID decides who is marked "You". A new input to the rows has to join both this
        // test and the memo written below, or old rows would be shown.
        if (memo && memo->built && memo->members == members && memo->covers == covers && memo->filter == filter &&
            memo->query == query && memo->ownUserID == own) {
            model.rows = memo->rows;
        } else {
            const QList<TeamMember> shown = roster::filtered(members, filter, query);
            model.rows.reserve(shown.size());
            for (const TeamMember& m : shown)
                model.rows.append(Row{m.id, m.userId, m.displayName(), store.avatarURL(m.userId, m.user.image),
                                      roster::rowPositions(m), roster::rowDetail(m), own && *own == m.userId});
            if (memo)
                *memo = RowsMemo{members, covers, filter, query, own, model.rows, true};
        }
        // Refers to the rows after filtering, so it can be true for a team that does have members.
        model.noMatches = model.rows.isEmpty();
    }
    return model;
}

TeamRosterView::TeamRosterView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store, m_filter.value(), m_query.value(), &m_rowsMemo); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("team-roster"));
    setWindowTitle(QStringLiteral("Team members"));
    setProperty("navigationTitle", windowTitle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 8);
    m_search = new BCTextField(QString(), QString(), QStringLiteral("Find a team member"));
    m_search->setObjectName(QStringLiteral("roster-search"));
    m_search->input()->setAccessibleName(QStringLiteral("Search the roster"));
    // Typing only stores the text; compute() does the filtering when it reads the query.
    connect(m_search, &BCTextField::textChanged, this, [this](const QString& text) { m_query = text; });
    bar->addWidget(m_search, 1);
    m_add = new BCButton(QStringLiteral("Add player"), QStringLiteral("plus"), BCButton::Variant::primary,
                         BCButton::Size::medium, false, false, [this] { openAddPlayer(); });
    m_add->setObjectName(QStringLiteral("roster-add-player"));
    bar->addWidget(m_add);
    outer->addLayout(bar);

    auto* content = new ScreenContent(24, 600, false);
    outer->addWidget(content);
    content->addWidget(new TeamContextView(store, false));
    m_recoverySlot = new QWidget;
    auto* recoveryLayout = new QVBoxLayout(m_recoverySlot);
    recoveryLayout->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_recoverySlot);
    // The loading bar and the empty states are made the first time they show (see apply): a
    // roster that is there shows neither, and each would be built and polished hidden.
    m_progressSlot = rosterSlot();
    content->addWidget(m_progressSlot);
    m_noMembersSlot = rosterSlot();
    content->addWidget(m_noMembersSlot);

    m_picker = new BCComboBox;
    m_picker->setObjectName(QStringLiteral("roster-filter"));
    m_picker->setAccessibleName(QStringLiteral("Show members"));
    for (const QString& tag : roster::filterTags())
        m_picker->addItem(roster::filterLabel(tag), tag);
    // Connected after the items are in, because the first item added to an empty combo box changes
    // its current index and would already write m_filter. The filter is the item's tag, not the
    // label the user sees.
    connect(m_picker, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_filter = m_picker->itemData(index).toString(); });
    m_noMatchesSlot = rosterSlot();
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    m_list = surface;
    auto* listLayout = new QVBoxLayout(surface);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* listModel = new TeamRosterListModel(this);
    m_listView = new QListView;
    m_listView->setObjectName(QStringLiteral("roster-list"));
    m_listView->setAccessibleName(QStringLiteral("Roster"));
    m_listView->setModel(listModel);
    m_listView->setItemDelegate(new TeamRosterRowDelegate(m_listView));
    // The view may measure one row and use its size for all, which holds because sizeHint()
    // ignores the index.
    m_listView->setUniformItemSizes(true);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are opened, not selected. The view still has a current row for the keyboard, which the
    // delegate marks.
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setMouseTracking(true);
    // With neither the view nor its viewport filling a background, the surface behind shows
    // through.
    m_listView->viewport()->setAutoFillBackground(false);
    m_listView->setAutoFillBackground(false);
    m_listView->viewport()->setCursor(Qt::PointingHandCursor);
    // Sends the user ID and not the row number, which filtering or a reload could give to someone
    // else.
    connect(m_listView, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit memberRequested(index.data(kRosterUserIDRole).toString()); });
    // Choosing the current row from the keyboard arrives here, since clicked reports only the
    // mouse.
    connect(m_listView, &QListView::activated, this,
            [this](const QModelIndex& index) { emit memberRequested(index.data(kRosterUserIDRole).toString()); });
    listLayout->addWidget(m_listView);
    // The filter stays in the section even when no row matches, so the user can widen it again.
    m_section = new SurfaceSection(QStringLiteral("Roster"), {m_picker, m_noMatchesSlot, m_list});
    m_section->setObjectName(QStringLiteral("roster-section"));
    content->addWidget(m_section);

    AppStore* s = &m_store;
    // A roster already loaded is not fetched again when the page opens. The covers are asked for
    // in either case, after the roster.
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> {
        if (!s->rosterLoaded())
            co_await s->loadRoster();
        co_await s->loadPlayerCovers(false);
    });
    // Handed to the shared task holder, so a refresh goes on if the page is closed meanwhile.
    BCRefresh::provide(this, [s] { eventsui::detachedTasks().keep(rosterReload(s)); });
    // Back in the window: a place claimed meanwhile shows as claimed without a Refresh.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this, s](Qt::ApplicationState state) {
        // A page that is not visible does not reload each time the application becomes active.
        if (state == Qt::ApplicationActive && isVisible())
            eventsui::detachedTasks().keep(rosterReload(s));
    });
    // The rows grow with the text.
    BCKit::onTypeSizeChanged(this, [this] { fitList(); });
    // Last, because apply() uses the slots, the section and the list made above.
    m_render.flush();
}

TeamRosterView::~TeamRosterView() = default;

void TeamRosterView::apply(const Model& model) {
    m_add->setVisible(model.coach);
    m_add->setEnabled(model.canAdd);
    // The recovery view is replaced only when the error changes, so the same error keeps the same
    // view. Deleting it also takes it out of its slot; on the first error there is none yet, and
    // deleting null does nothing.
    if (model.error != m_shownError) {
        delete m_recovery;
        m_recovery = nullptr;
        m_shownError = model.error;
        if (model.error) {
            AppStore* s = &m_store;
            m_recovery = new RecoveryView(QStringLiteral("Team members couldn\u2019t refresh"), *model.error,
                                          [s]() -> QCoro::Task<void> { co_await s->loadRoster(); });
            m_recovery->setObjectName(QStringLiteral("roster-error"));
            m_recoverySlot->layout()->addWidget(m_recovery);
        }
    }
    m_recoverySlot->setVisible(model.error.has_value());
    // Made once at most; afterwards only the slot is shown or hidden. The two empty states below
    // work the same way.
    if (model.progress && !m_progress) {
        m_progress = new BCProgressBar(QStringLiteral("Loading team members…"), std::nullopt);
        m_progress->setObjectName(QStringLiteral("roster-loading"));
        m_progressSlot->layout()->addWidget(m_progress);
    }
    m_progressSlot->setVisible(model.progress);
    if (model.noMembers && !m_noMembers) {
        m_noMembers = new BCEmptyState(QStringLiteral("No team members"),
                                       QStringLiteral("Add a player to start your team roster."), QStringLiteral("person.3"));
        m_noMembers->setObjectName(QStringLiteral("roster-empty"));
        m_noMembersSlot->layout()->addWidget(m_noMembers);
    }
    m_noMembersSlot->setVisible(model.noMembers);
    m_section->setVisible(model.section);
    const bool noMatches = model.section && model.noMatches;
    if (noMatches && !m_noMatches) {
        m_noMatches = new BCEmptyState(QStringLiteral("No matching members"),
                                       QStringLiteral("Try a different name or membership filter."),
                                       QStringLiteral("person.crop.circle.badge.questionmark"));
        m_noMatches->setObjectName(QStringLiteral("roster-no-matches"));
        m_noMatchesSlot->layout()->addWidget(m_noMatches);
    }
    m_noMatchesSlot->setVisible(noMatches);
    // The list and the "no matching members" state take turns below the filter.
    m_list->setVisible(model.section && !model.noMatches);
    // Keeps a change elsewhere in the Model, such as an error or the loading flag, from resetting
    // the list and losing its current row.
    if (model.rows == m_shownRows)
        return;
    m_shownRows = model.rows;
    // Relies on the constructor having set this very model on the view.
    static_cast<TeamRosterListModel*>(m_listView->model())->setRows(model.rows);
    fitList();
}

// The list shows all its rows and the screen's page scrolls: a list scrolling inside the page
// asked two bars for one row. Only the rows in the window are painted.
void TeamRosterView::fitList() {
    // Twelve rows at 64 make a list 768 high. m_shownRows must already hold the new rows, which is
    // why apply() stores them first.
    m_listView->setFixedHeight(int(m_shownRows.size()) * rosterRowHeight());
}

void TeamRosterView::openAddPlayer() {
    // Allows one sheet at a time, and none before the roster is loaded.
    if (m_sheet || !m_render.model().canAdd)
        return;
    auto* sheet = new AddPlayerSheet(m_store, this);
    m_sheet = sheet;
    // Closing deletes the sheet, and this clears the pointer so that the next press can open a new
    // one. Without it the guard above would keep seeing the old address.
    connect(sheet, &QObject::destroyed, this, [this] { m_sheet = nullptr; });
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
