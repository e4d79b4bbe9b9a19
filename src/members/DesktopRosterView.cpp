#include "members/DesktopRosterView.h"
#include "base/Counted.h"

#include "api/AccountRecords.h"
#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCPanes.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "members/AddPlayerSheet.h"
#include "members/DesktopRosterTable.h"
#include "design/views/DesktopStatePages.h"
#include "members/TeamMemberView.h"
#include "records/Positions.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <algorithm>
#include <numeric>
#include <optional>

namespace desktoproster {

namespace {

// Whether `text` holds anything but white space (as trimming it would leave), read in place.
bool rosterHasText(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

QString rowName(const TeamMember& member) {
    if (member.user.name && rosterHasText(*member.user.name))
        return *member.user.name;
    if (member.user.email && rosterHasText(*member.user.email))
        return *member.user.email;
    return QStringLiteral("Team member");
}

qint64 jerseyOrder(const TeamMember& member) {
    return member.jerseyNumber ? *member.jerseyNumber : std::numeric_limits<qint64>::max();
}

QString positionCode(const TeamMember& member) {
    return member.position.value_or(QString());
}

QString accountLabel(const TeamMember& member) {
    if (member.user.isGuest)
        return QStringLiteral("Guest");
    if (!member.user.isUnclaimed)
        return QStringLiteral("Claimed");
    if (member.qrStatus() || member.claimStatus())
        return QStringLiteral("Invite sent");
    return QStringLiteral("Unclaimed");
}

const TeamMember& Row::member() const {
    static const TeamMember none;
    return m_at >= 0 && m_at < m_members.size() ? m_members.at(m_at) : none;
}

QList<SortComparator> sortedBy(QList<SortComparator> order, SortKey key) {
    if (!order.isEmpty() && order.first().key == key) {
        order.first().ascending = !order.first().ascending;
        return order;
    }
    order.removeIf([key](const SortComparator& c) { return c.key == key; });
    order.prepend(SortComparator{key, true});
    return order;
}

namespace {

// Texts compare by their code points after canonical composition: not localised, case decisive.
std::u32string rosterPlainKey(const QString& text) {
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(points.begin(), points.end());
}

// Only the keys the order compares by are built.
struct RosterSortKeys {
    qint64 jersey = 0;
    // The composed name. Its UTF-16 units order as its code points unless some name holds a
    // unit from U+D800 up (a surrogate sorts below U+E000..U+FFFF): then by code point (wideName).
    QString name;
    std::u32string wideName;
    std::u32string position;
    std::u32string account;
};

int rosterCompare(const RosterSortKeys& a, const RosterSortKeys& b, SortKey key, bool wideNames) {
    auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case SortKey::jersey:
        return three(a.jersey, b.jersey);
    case SortKey::name:
        return wideNames ? a.wideName.compare(b.wideName) : a.name.compare(b.name, Qt::CaseSensitive);
    case SortKey::positions:
        return three(a.position, b.position);
    case SortKey::account:
        return three(a.account, b.account);
    }
    return 0;
}

} // namespace

QList<Row> rows(const QList<TeamMember>& members, const std::optional<Leaderboard>& leaderboard,
                const QString& search, const QList<SortComparator>& order) {
    QHash<QString, const Leaderboard::Entry*> entries;
    if (leaderboard)
        for (const Leaderboard::Entry& entry : leaderboard->leaderboard)
            if (!entries.contains(entry.id))
                entries.insert(entry.id, &entry);
    bool byJersey = false, byName = false, byPosition = false, byAccount = false;
    for (const SortComparator& c : order) {
        byJersey = byJersey || c.key == SortKey::jersey;
        byName = byName || c.key == SortKey::name;
        byPosition = byPosition || c.key == SortKey::positions;
        byAccount = byAccount || c.key == SortKey::account;
    }
    // The kept members (by their place in the list) and their keys.
    QList<qsizetype> kept;
    QList<RosterSortKeys> keys;
    bool wideNames = false;
    kept.reserve(members.size());
    keys.reserve(members.size());
    // Marks count: a name stored with a combining mark ("e" + U+0308) is compared in its
    // composed form, so "zoe" finds neither way of writing "Zoë".
    const QString wanted = search.normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TeamMember& member = members.at(i);
        const QString name = rowName(member);
        QString composed;
        if (!wanted.isEmpty() || byName)
            composed = name.normalized(QString::NormalizationForm_C);
        if (!wanted.isEmpty() && !composed.contains(wanted, Qt::CaseInsensitive))
            continue;
        kept.append(i);
        RosterSortKeys key;
        if (byJersey)
            key.jersey = jerseyOrder(member);
        if (byName) {
            wideNames = wideNames || std::any_of(composed.cbegin(), composed.cend(),
                                                 [](QChar c) { return c.unicode() >= 0xd800; });
            key.name = composed;
        }
        if (byPosition)
            key.position = rosterPlainKey(positionCode(member));
        if (byAccount)
            key.account = rosterPlainKey(accountLabel(member));
        keys.append(std::move(key));
    }
    if (wideNames)
        for (RosterSortKeys& key : keys) {
            const QList<uint> points = key.name.toUcs4();
            key.wideName.assign(points.begin(), points.end());
        }
    QList<qsizetype> indices(kept.size());
    std::iota(indices.begin(), indices.end(), 0);
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        for (const SortComparator& c : order) {
            const int result = rosterCompare(keys.at(a), keys.at(b), c.key, wideNames);
            if (result != 0)
                return c.ascending ? result < 0 : result > 0;
        }
        return false;
    });
    QList<Row> sorted;
    sorted.reserve(kept.size());
    for (qsizetype i : indices) {
        const qsizetype at = kept.at(i);
        Row row(members, at, std::nullopt, std::nullopt);
        if (const Leaderboard::Entry* entry = entries.value(members.at(at).userId)) {
            row.points = entry->totalPoints;
            row.attendance = entry->sessionsAttended.value_or(entry->monthlyAttendance);
        }
        sorted.append(std::move(row));
    }
    return sorted;
}

QString subtitle(const QList<TeamMember>& members, bool coach) {
    qsizetype active = 0, unclaimed = 0;
    for (const TeamMember& member : members) {
        if (member.status != u"ACTIVE" || member.user.isGuest)
            continue;
        ++active;
        if (member.user.isUnclaimed)
            ++unclaimed;
    }
    if (coach && unclaimed > 0)
        return counted(active, QStringLiteral("member"), QStringLiteral("members")) +
               QStringLiteral(" \u00b7 %1 not claimed yet").arg(unclaimed);
    return counted(active, QStringLiteral("member"), QStringLiteral("members"));
}

} // namespace desktoproster

// ---- The table model -------------------------------------------------------------------

namespace {

QString rosterNumber(const std::optional<qint64>& value) {
    return value ? QLocale().toString(*value) : QStringLiteral("\u2013");
}

} // namespace

DesktopRosterModel::DesktopRosterModel(QObject* parent) : QAbstractTableModel(parent) {}

void DesktopRosterModel::setRows(QList<desktoproster::Row> rows, bool coach, const QString& ownUserID) {
    const bool sameShape = coach == m_coach && rows.size() == m_rows.size() &&
                           std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const auto& a, const auto& b) {
                               return a.member().id == b.member().id;
                           });
    if (!sameShape) {
        beginResetModel();
        m_rows = std::move(rows);
        m_coach = coach;
        m_ownUserID = ownUserID;
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    m_ownUserID = ownUserID;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

DesktopRosterModel::Column DesktopRosterModel::columnAt(int section) const {
    if (!m_coach && section >= account)
        return Column(section + 1);
    return Column(section);
}

int DesktopRosterModel::sectionOf(Column column) const {
    if (!m_coach && column == account)
        return -1;
    return !m_coach && column > account ? int(column) - 1 : int(column);
}

int DesktopRosterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DesktopRosterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_coach ? 6 : 5);
}

QVariant DesktopRosterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const desktoproster::Row& row = m_rows.at(index.row());
    const TeamMember& member = row.member();
    const Column column = columnAt(index.column());
    switch (role) {
    case idRole:
        return member.id;
    case userIdRole:
        return member.userId;
    case coachRole:
        return member.role == u"COACH";
    case ownRole:
        return !m_ownUserID.isEmpty() && member.userId == m_ownUserID;
    case positionRole:
        return desktoproster::positionCode(member);
    case secondaryRole:
        return QStringList(member.secondaryPositions.value_or(QList<QString>{}));
    case Qt::DisplayRole:
        switch (column) {
        case jersey:
            return member.jerseyNumber ? QString::number(*member.jerseyNumber) : QString();
        case name:
            return desktoproster::rowName(member);
        case positions: {
            QStringList codes;
            if (member.position)
                codes << *member.position;
            codes << member.secondaryPositions.value_or(QList<QString>{});
            return codes.join(QLatin1Char(' '));
        }
        case account:
            return desktoproster::accountLabel(member);
        case sessions:
            return rosterNumber(row.attendance);
        case points:
            return rosterNumber(row.points);
        }
        return {};
    case Qt::DecorationRole:
        if (column == account) {
            const QString label = desktoproster::accountLabel(member);
            const QString symbol = label == u"Claimed"       ? QStringLiteral("person.crop.circle.badge.checkmark")
                                   : label == u"Invite sent" ? QStringLiteral("envelope")
                                   : label == u"Guest"       ? QStringLiteral("person.crop.circle.dashed")
                                                             : QStringLiteral("person.crop.circle.badge.questionmark");
            return BCIcon::icon(symbol, 14, label == u"Claimed" ? BC::Desktop::Colors::textSecondary
                                                                : BC::Desktop::Colors::text);
        }
        return {};
    case Qt::ForegroundRole:
        if (column == jersey || (column == account && desktoproster::accountLabel(member) == u"Claimed"))
            return BC::Desktop::Colors::textSecondary.resolve(BCEnvironment::instance().colorScheme());
        return {};
    case Qt::TextAlignmentRole:
        if (column == sessions || column == points || column == jersey)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::AccessibleTextRole:
        return data(index, Qt::DisplayRole);
    case Qt::ToolTipRole:
        // The name elides where the column gives up room; its tool tip holds it whole.
        return column == name ? data(index, Qt::DisplayRole) : QVariant();
    default:
        return {};
    }
}

QVariant DesktopRosterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A title stands where its column's cells stand.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        const int column = columnAt(section);
        return column == sessions || column == points || column == jersey ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (columnAt(section)) {
    case jersey:
        return QStringLiteral("#");
    case name:
        return QStringLiteral("Name");
    case positions:
        return QStringLiteral("Positions");
    case account:
        return QStringLiteral("Account");
    case sessions:
        return QStringLiteral("Sessions");
    case points:
        return QStringLiteral("Points");
    }
    return {};
}

// ---- The screen ------------------------------------------------------------------------

namespace {

TaskKeeper& desktopRosterTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QCoro::Task<void> desktopRosterListLoad(AppStore* store) {
    if (store->isCoach())
        co_await store->loadRoster();
    else
        co_await store->loadTeammates();
}

QCoro::Task<void> desktopRosterLoads(AppStore* store) {
    // Both start at once; the screen waits for the two of them.
    QCoro::Task<void> list = desktopRosterListLoad(store);
    QCoro::Task<void> ranks = store->loadLeaderboard();
    co_await std::move(list);
    co_await std::move(ranks);
}

// A state page as the roster shows it: the loading indicator or the failed state, centred.
QWidget* desktopRosterPage(int kind, std::function<void()> retry, BCProgressBar** loading, BCEmptyState** failed) {
    const QString prefix = QStringLiteral("macRoster");
    if (kind == 0) {
        BCProgressBar* indicator = DesktopStatePages::loadingIndicator(QStringLiteral("Loading roster\u2026"), prefix);
        if (loading)
            *loading = indicator;
        return DesktopStatePages::scrolling(DesktopStatePages::centred(indicator));
    }
    BCEmptyState* state = DesktopStatePages::failedState(QStringLiteral("Roster couldn\u2019t load"), prefix, std::move(retry));
    if (failed)
        *failed = state;
    // Lower than its state (the largest text in a small window), the page scrolls on its own:
    // the roster's page, which holds the toolbar too, never does.
    return DesktopStatePages::scrolling(DesktopStatePages::centred(state, {}));
}

// The table's stack. Its least size and size hint are those of all its pages, as though the
// loading and failed pages were there before they are first shown: a roster that never loads
// slowly or fails lays out as one that did. Their sizes are measured once for the program at
// each text size, font, style and direction.
class DesktopRosterStack : public QStackedWidget {
public:
    enum Kind { loading, failed };

    // A page made when first shown: shown at its place; before the roster shows, laid out once,
    // as the roster shows.
    void addPage(Kind kind, QWidget* page) {
        m_made[kind] = true;
        BCKit::withoutEarlyLayout(page, [this, page] { addWidget(page); });
    }

    QSize minimumSizeHint() const override { return withUnmade(QStackedWidget::minimumSizeHint(), true); }
    QSize sizeHint() const override { return withUnmade(QStackedWidget::sizeHint(), false); }

private:
    struct Measured {
        QSize least;
        QSize hint;
    };

    QSize withUnmade(QSize size, bool least) const {
        for (const Kind kind : {loading, failed})
            if (!m_made[kind]) {
                const Measured measured = measure(kind);
                size = size.expandedTo(least ? measured.least : measured.hint);
            }
        return size;
    }

    Measured measure(Kind kind) const {
        struct Key {
            int kind;
            int typeSize;
            QFont font;
            QString style;
            Qt::LayoutDirection direction;
            bool operator==(const Key&) const = default;
        };
        static QList<std::pair<Key, Measured>> measured;
        const Key key{kind, int(BCEnvironment::instance().typeSize()), font(), style()->name(), layoutDirection()};
        for (const auto& [at, sizes] : std::as_const(measured))
            if (at == key)
                return sizes;
        // As a page of this stack: in a stack of its own, with this stack's font and direction.
        QStackedWidget stack;
        stack.setFont(font());
        stack.setLayoutDirection(layoutDirection());
        stack.addWidget(desktopRosterPage(kind, [] {}, nullptr, nullptr));
        stack.ensurePolished();
        const Measured sizes{stack.minimumSizeHint(), stack.sizeHint()};
        if (measured.size() >= 64)
            measured.clear();
        measured.append({key, sizes});
        return sizes;
    }

    bool m_made[2] = {false, false};
};

void desktopRosterShowPage(QStackedWidget* stack, QWidget* page) {
    if (stack->currentWidget() != page)
        BCKit::withoutEarlyLayout(page, [stack, page] { stack->setCurrentWidget(page); });
}

} // namespace

DesktopRosterView::Model DesktopRosterView::compute(const AppStore& store, const State& state, RowsMemo* memo) {
    Model model;
    model.coach = store.isCoach();
    const QList<TeamMember> members = model.coach ? store.teamMembers() : store.teammates();
    const std::optional<QString> error = model.coach ? store.rosterError() : store.teammatesError();
    const bool loaded = model.coach ? store.rosterLoaded() : store.teammatesLoaded();
    if (error && members.isEmpty()) {
        model.content = Content::failed;
        model.error = *error;
    } else if (loaded) {
        model.content = Content::loaded;
    }
    if (memo && memo->subtitled && memo->countedForCoach == model.coach && memo->counted == members) {
        model.subtitle = memo->subtitle;
    } else {
        model.subtitle = desktoproster::subtitle(members, model.coach);
        if (memo) {
            memo->counted = members;
            memo->countedForCoach = model.coach;
            memo->subtitle = model.subtitle;
            memo->subtitled = true;
        }
    }
    if (model.content == Content::loaded) {
        const std::optional<Leaderboard> leaderboard = store.leaderboard();
        if (memo && memo->built && memo->members == members && memo->leaderboard == leaderboard &&
            memo->search == state.search && memo->order == state.sortOrder) {
            model.rows = memo->rows;
        } else {
            model.rows = desktoproster::rows(members, leaderboard, state.search, state.sortOrder);
            if (memo) {
                memo->members = members;
                memo->leaderboard = leaderboard;
                memo->search = state.search;
                memo->order = state.sortOrder;
                memo->rows = model.rows;
                memo->built = true;
            }
        }
    }
    if (const auto boot = store.bootstrap())
        model.ownUserID = boot->user.id;
    model.inspectorShown = model.coach && state.inspector;
    model.selection = state.selection;
    if (model.inspectorShown && state.selection) {
        const QList<TeamMember> roster = store.teamMembers();
        const auto found = std::find_if(roster.begin(), roster.end(),
                                        [&](const TeamMember& m) { return m.id == *state.selection; });
        if (found != roster.end())
            model.inspected = found->id;
    }
    return model;
}

DesktopRosterView::DesktopRosterView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   return compute(m_store,
                                  State{m_selection.value(), m_inspectorWanted.value(), m_search.value(),
                                        m_sortOrder.value()},
                                  &m_rowsMemo);
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macRoster"));
    setProperty("navigationTitle", QStringLiteral("Roster"));
    setWindowTitle(QStringLiteral("Roster"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The title and the subtitle are the window's, which the stack shows. The controls keep to
    // the trailing end and flow onto a second line where the pane is narrower than their one
    // line (a small window, the largest text size), so the page keeps the pane's width.
    auto* toolbar = new QWidget;
    auto* bar = new BCWordFlow(8, toolbar);
    bar->setTrailing(true);
    bar->setContentsMargins(16, 12, 16, 12);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("macRoster-search"));
    m_searchField->setPlaceholderText(QStringLiteral("Find a member"));
    m_searchField->setAccessibleName(QStringLiteral("Search the roster"));
    m_searchField->setMinimumWidth(200);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The clear button shows only over a text: it is made with the first one, not for
        // every roster opened and never searched.
        if (!text.isEmpty() && !m_searchField->isClearButtonEnabled())
            m_searchField->setClearButtonEnabled(true);
        m_search = text;
    });
    bar->addWidget(m_searchField);
    // The screen's primary action in the kit's one primary look.
    m_add = new BCButton(QStringLiteral("Add member"), QStringLiteral("plus"), BCButton::Variant::primary,
                         BCButton::Size::small);
    m_add->setObjectName(QStringLiteral("macRoster-add"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { addMember(); });
    bar->addWidget(m_add);
    // The pane's toggle in the kit's plain toolbar look, beside the kit's primary button.
    m_inspectorButton = new BCButton(QStringLiteral("Member"), QStringLiteral("sidebar.trailing"), BCButton::Variant::ghost,
                                     BCButton::Size::small);
    m_inspectorButton->setObjectName(QStringLiteral("macRoster-inspector"));
    connect(m_inspectorButton, &QAbstractButton::clicked, this, [this] { toggleInspector(); });
    bar->addWidget(m_inspectorButton);
    outer->addWidget(toolbar);

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    outer->addWidget(m_split, 1);
    // The table is the stack's first page; the loading and failed pages are made when first
    // shown, the stack keeping the least size they give it all the same.
    m_content = new DesktopRosterStack;
    m_split->addWidget(m_content);

    m_model = new DesktopRosterModel(this);
    m_table = new DesktopRosterTable;
    m_table->setObjectName(QStringLiteral("macRoster-table"));
    m_table->setAccessibleName(QStringLiteral("Roster"));
    m_table->setModel(m_model);
    m_table->setFoldsWhenNarrow(true);
    // The order starts by name, ascending.
    m_table->setSortIndicator(m_model->sectionOf(DesktopRosterModel::name), Qt::AscendingOrder);
    connect(m_table, &DesktopRosterTable::sortRequested, this, [this](int section) {
        switch (m_model->columnAt(section)) {
        case DesktopRosterModel::jersey:
            sortBy(desktoproster::SortKey::jersey);
            break;
        case DesktopRosterModel::name:
            sortBy(desktoproster::SortKey::name);
            break;
        case DesktopRosterModel::positions:
            sortBy(desktoproster::SortKey::positions);
            break;
        case DesktopRosterModel::account:
            sortBy(desktoproster::SortKey::account);
            break;
        default:
            break; // sessions and points do not sort: the indicator stays where the order is
        }
    });
    connect(m_table, &DesktopRosterTable::rowChosen, this, [this](int row) {
        if (m_syncingSelection || row < 0 || row >= m_model->rowCount())
            return;
        select(m_model->rows().at(row).member().id);
    });
    connect(m_table, &DesktopRosterTable::rowActivated, this,
            [this](int row) { openMember(m_model->index(row, 0).data(DesktopRosterModel::idRole).toString()); });
    m_table->setRowMenus(
        [this](int row) { return contextMenuFor(m_model->index(row, 0).data(DesktopRosterModel::idRole).toString(), this); });
    m_content->addWidget(m_table);
    m_content->setCurrentWidget(m_table);

    // The inspector is a coach's: made when first shown.
    m_split->setStretchFactor(0, 1);
    // The column widths and the text size decide whether the inspector has room beside them.
    const auto refit = [this] {
        m_narrow = tooNarrowForInspector();
        showInspector(m_render.model());
    };
    connect(m_table, &DesktopRosterTable::columnsResized, this, refit, Qt::QueuedConnection);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, refit, Qt::QueuedConnection);

    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> {
        co_await desktopRosterLoads(s);
    });
    // The window's Refresh: the roster again (a guest made a member, a new number).
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // Back in the window, as the account is asked again then: a place claimed meanwhile (on a
    // phone, from the QR shown here) shows as claimed without an F5.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_tasks->restart(QStringLiteral("load"));
    });
    m_render.flush();
}

DesktopRosterView::~DesktopRosterView() = default;

void DesktopRosterView::setSearch(const QString& text) {
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    m_search = text;
}

void DesktopRosterView::sortBy(desktoproster::SortKey key) {
    m_sortOrder = desktoproster::sortedBy(m_sortOrder.value(), key);
}

void DesktopRosterView::select(const std::optional<QString>& memberID) {
    m_selection = memberID;
}

void DesktopRosterView::toggleInspector() {
    // In the table's place, the inspector comes and goes by itself: the table's room beside it
    // keeps the person's choice for when there is room again.
    if (m_inspector && m_render.model().coach && crampedForInspector()) {
        m_inPlace = !m_inPlace;
        showInspector(m_render.model());
        return;
    }
    m_inspectorWanted = !m_inspectorWanted.value();
}

void DesktopRosterView::addMember() {
    if (m_sheet || !m_store.isCoach())
        return;
    auto* sheet = new AddPlayerSheet(m_store, this, m_add->text());
    sheet->setMinimumSize(460, 520);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void DesktopRosterView::retry() {
    desktopRosterTasks().keep(desktopRosterListLoad(&m_store));
}

std::optional<TeamMember> DesktopRosterView::findMember(const QString& memberID) const {
    const QList<TeamMember> members = m_store.isCoach() ? m_store.teamMembers() : m_store.teammates();
    for (const TeamMember& m : members)
        if (m.id == memberID)
            return m;
    return std::nullopt;
}

QMenu* DesktopRosterView::contextMenuFor(const QString& memberID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("macRoster-menu"));
    const std::optional<TeamMember> member = findMember(memberID);
    if (member && member->status == u"ACTIVE") {
        const QString userID = member->userId;
        QAction* open = menu->addAction(QStringLiteral("Open player page"));
        open->setObjectName(QStringLiteral("macRoster-openPlayerPage"));
        connect(open, &QAction::triggered, this,
                [this, userID] { emit destinationRequested(QStringLiteral("playerPage"), userID); });
    }
    return menu;
}

void DesktopRosterView::openMember(const QString& memberID) {
    if (const std::optional<TeamMember> member = findMember(memberID))
        emit destinationRequested(QStringLiteral("playerPage"), member->userId);
}

void DesktopRosterView::showPage(const std::optional<QString>& memberID) {
    if (m_pageMemberID == memberID && (m_page || !memberID))
        return;
    delete m_page;
    m_pageMemberID = memberID;
    m_noSelection->setVisible(!memberID);
    if (!memberID)
        return;
    // The member page looks its member up by user id.
    QString userID;
    for (const TeamMember& m : m_store.teamMembers())
        if (m.id == *memberID) {
            userID = m.userId;
            break;
        }
    auto* page = new TeamMemberView(m_store, userID);
    connect(page, &TeamMemberView::dismissRequested, this, [this] {
        m_inPlace = false; // in the table's place, back to the table
        select(std::nullopt);
    });
    m_page = page;
    m_inspector->layout()->addWidget(page);
}

QWidget* DesktopRosterView::loadingPage() {
    if (!m_loadingPage) {
        m_loadingPage = desktopRosterPage(DesktopRosterStack::loading, [this] { retry(); }, &m_loading, nullptr);
        static_cast<DesktopRosterStack*>(m_content)->addPage(DesktopRosterStack::loading, m_loadingPage);
    }
    return m_loadingPage;
}

QWidget* DesktopRosterView::failedPage() {
    if (!m_failed) {
        m_failed = desktopRosterPage(DesktopRosterStack::failed, [this] { retry(); }, nullptr, &m_failedState);
        static_cast<DesktopRosterStack*>(m_content)->addPage(DesktopRosterStack::failed, m_failed);
    }
    return m_failed;
}

void DesktopRosterView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.subtitle);
    m_add->setVisible(model.coach);
    m_inspectorButton->setVisible(model.coach);
    switch (model.content) {
    case Content::loading:
        desktopRosterShowPage(m_content, loadingPage());
        break;
    case Content::failed:
        failedPage();
        m_failedState->messageLabel()->setText(model.error);
        m_failedState->messageLabel()->setVisible(true);
        desktopRosterShowPage(m_content, m_failed);
        break;
    case Content::loaded:
        desktopRosterShowPage(m_content, m_table);
        break;
    }
    m_syncingSelection = true;
    m_model->setRows(model.rows, model.coach, model.ownUserID);
    const std::optional<QString> selection = m_selection.value();
    int selectedRow = -1;
    if (selection)
        for (int i = 0; i < model.rows.size(); ++i)
            if (model.rows.at(i).member().id == *selection) {
                selectedRow = i;
                break;
            }
    if (selectedRow != m_table->selectedRow()) {
        m_table->setSelectedRow(selectedRow);
        m_table->scrollToRow(selectedRow);
    }
    m_syncingSelection = false;
    const desktoproster::SortComparator first = m_sortOrder.value().value(0);
    const DesktopRosterModel::Column sortColumn = first.key == desktoproster::SortKey::jersey ? DesktopRosterModel::jersey
                                                  : first.key == desktoproster::SortKey::name ? DesktopRosterModel::name
                                                  : first.key == desktoproster::SortKey::positions
                                                      ? DesktopRosterModel::positions
                                                      : DesktopRosterModel::account;
    m_table->setSortIndicator(m_model->sectionOf(sortColumn), first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_narrow = tooNarrowForInspector();
    showInspector(model);
}

void DesktopRosterView::makeInspector() {
    m_inspector = new QWidget;
    m_inspector->setObjectName(QStringLiteral("macRoster-inspectorPane"));
    m_inspector->setMinimumWidth(320);
    m_inspector->setMaximumWidth(inspectorWidest);
    QPalette tinted = m_inspector->palette();
    tinted.setColor(QPalette::Highlight, BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme()));
    tinted.setColor(QPalette::Link, BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme()));
    m_inspector->setPalette(tinted);
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    m_noSelection = new BCEmptyState(QStringLiteral("No member selected"), std::nullopt,
                                     QStringLiteral("person.crop.circle"));
    m_noSelection->setObjectName(QStringLiteral("macRoster-noSelection"));
    inspectorLayout->addWidget(m_noSelection);
    m_split->addWidget(m_inspector);
    BCPanes::mark(m_inspector);
    m_split->setSizes({600, 360});
}

int DesktopRosterView::inspectorIdeal() {
    return std::clamp(int(std::lround(BC::scaled(360))), 360, inspectorWidest);
}

bool DesktopRosterView::tooNarrowForInspector() const {
    if (!isVisible())
        return false;
    // An empty inspector keeps its room only where every column of the table still shows whole
    // beside it: the positions, accounts and figures come before a pane with nobody in it.
    return m_split->width() < m_table->figuresWidth() + m_split->handleWidth() + inspectorIdeal();
}

bool DesktopRosterView::crampedForInspector() const {
    if (!isVisible() || !BCKit::accessibilitySize())
        return false;
    // At an accessibility size the table folds its columns under the names; beside an
    // inspector at its least it would have no room for a name over two folded lines.
    return m_split->width() - m_split->handleWidth() - m_inspector->minimumWidth() < m_table->narrowLeast();
}

void DesktopRosterView::showInspector(const Model& model) {
    // Where the view leaves the table too little room for all its columns beside the
    // inspector, an inspector with nobody to show gives way; choosing a member brings it back
    // with that member's page, and the table scrolls sideways beside it.
    if (!model.inspectorShown && !m_inspector)
        return; // a teammate's roster has none
    if (!m_inspector)
        makeInspector();
    // Where not even the folded table has room beside it (the largest text in a small window),
    // the inspector takes the table's place while "Member" is on, and gives it back after.
    const bool cramped = model.coach && crampedForInspector();
    if (!cramped)
        m_inPlace = false;
    const bool shown = cramped ? m_inPlace : model.inspectorShown && (model.inspected || !m_narrow);
    m_inspector->setMaximumWidth(cramped ? QWIDGETSIZE_MAX : inspectorWidest);
    if (!cramped && shown && (m_inspector->isHidden() || m_inspectorSizedAt != BCEnvironment::instance().typeSize()))
        sizeInspector();
    if (cramped && !shown && m_inspector->isAncestorOf(QApplication::focusWidget()))
        m_inspectorButton->setFocus(Qt::OtherFocusReason); // the pane it was in goes
    m_inspector->setVisible(shown);
    m_content->setVisible(!(cramped && shown));
    if (cramped)
        m_inspectorSizedAt.reset();
    showPage(shown ? model.inspected : std::nullopt);
}

void DesktopRosterView::sizeInspector() {
    // The inspector's column starts at its ideal width, which grows with the text; the user's
    // drag of the divider holds until the text size changes.
    const int whole = m_split->width() - m_split->handleWidth();
    if (!isVisible() || whole <= 0)
        return;
    m_inspectorSizedAt = BCEnvironment::instance().typeSize();
    m_split->setSizes({std::max(0, whole - inspectorIdeal()), inspectorIdeal()});
}

int DesktopRosterView::heightForWidth(int width) const {
    // As low as its page: the table scrolls its rows under the toolbar, and the page round the
    // roster scrolls only where its room is lower than the least the roster needs.
    return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
}

void DesktopRosterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_narrow = tooNarrowForInspector();
    showInspector(m_render.model());
}
