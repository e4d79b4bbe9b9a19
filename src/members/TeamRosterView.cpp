#include "members/TeamRosterView.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/TeamContextView.h"
#include "events/ui/EventViewSupport.h"
#include "members/AddPlayerSheet.h"
#include "members/RosterModel.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// One roster row as a flat button: the design system's roster row with a chevron.
class RosterRowButton : public QAbstractButton {
public:
    RosterRowButton(const TeamRosterView::Row& row, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("roster-member-") + row.userId);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* drawn = new BCRosterRow(row.name, row.imageURL, row.positions, row.detail, row.isCurrentUser, false, [] {
            auto* chevron = new BCSymbolLabel(QStringLiteral("chevron.right"),
                                              [] {
                                                  QFont f = BC::Typography::caption();
                                                  f.setWeight(QFont::DemiBold);
                                                  return f;
                                              },
                                              BC::Colors::muted);
            BCAccessible::setHidden(chevron);
            return static_cast<QWidget*>(chevron);
        });
        drawn->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(drawn);
        setCursor(Qt::PointingHandCursor);
        BCAccessible::setCombined(this);
        QStringList spoken{row.name};
        if (row.isCurrentUser)
            spoken << QStringLiteral("You");
        spoken << row.positions << row.detail;
        setAccessibleName(spoken.join(QStringLiteral(", ")));
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

QCoro::Task<void> rosterReload(AppStore* store) {
    co_await store->loadRoster();
}

} // namespace

TeamRosterView::Model TeamRosterView::compute(const AppStore& store, const QString& filter, const QString& query) {
    Model model;
    model.coach = store.isCoach();
    const bool loaded = store.rosterLoaded();
    model.canAdd = loaded;
    model.error = store.rosterError();
    model.progress = store.rosterLoading() && !loaded;
    const QList<TeamMember> members = store.teamMembers();
    if (loaded) {
        model.noMembers = members.isEmpty() && !model.error;
        model.section = !model.noMembers;
    }
    if (model.section) {
        const auto boot = store.bootstrap();
        const QList<TeamMember> shown = roster::filtered(members, filter, query);
        model.noMatches = shown.isEmpty();
        for (const TeamMember& m : shown)
            model.rows.append(Row{m.id, m.userId, m.displayName(), store.avatarURL(m.userId, m.user.image),
                                  roster::rowPositions(m), roster::rowDetail(m), boot && boot->user.id == m.userId});
    }
    return model;
}

TeamRosterView::TeamRosterView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store, m_filter.value(), m_query.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("team-roster"));
    setWindowTitle(QStringLiteral("Team members"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 8);
    m_search = new BCTextField(QString(), QString(), QStringLiteral("Find a team member"));
    m_search->setObjectName(QStringLiteral("roster-search"));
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
    m_progress = new BCProgressBar(QStringLiteral("Loading team members…"), std::nullopt);
    m_progress->setObjectName(QStringLiteral("roster-loading"));
    content->addWidget(m_progress);
    m_noMembers = new BCEmptyState(QStringLiteral("No team members"), QStringLiteral("Add a player to start your team roster."),
                                   QStringLiteral("person.3"));
    m_noMembers->setObjectName(QStringLiteral("roster-empty"));
    content->addWidget(m_noMembers);

    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("roster-filter"));
    m_picker->setAccessibleName(QStringLiteral("Show members"));
    for (const QString& tag : roster::filterTags())
        m_picker->addItem(roster::filterLabel(tag), tag);
    connect(m_picker, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_filter = m_picker->itemData(index).toString(); });
    m_noMatches = new BCEmptyState(QStringLiteral("No matching members"),
                                   QStringLiteral("Try a different name or membership filter."),
                                   QStringLiteral("person.crop.circle.badge.questionmark"));
    m_noMatches->setObjectName(QStringLiteral("roster-no-matches"));
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    m_list = surface;
    m_listLayout = new QVBoxLayout(surface);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_section = new SurfaceSection(QStringLiteral("Roster"), {m_picker, m_noMatches, m_list});
    m_section->setObjectName(QStringLiteral("roster-section"));
    content->addWidget(m_section);

    AppStore* s = &m_store;
    m_tasks->task(QStringLiteral("load"), [s](CancellationToken) -> QCoro::Task<void> {
        if (!s->rosterLoaded())
            co_await s->loadRoster();
        co_await s->loadPlayerCovers(false);
    });
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, this, [s] { eventsui::detachedTasks().keep(rosterReload(s)); });
    m_render.flush();
}

TeamRosterView::~TeamRosterView() = default;

void TeamRosterView::apply(const Model& model) {
    m_add->setVisible(model.coach);
    m_add->setEnabled(model.canAdd);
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
    m_progress->setVisible(model.progress);
    m_noMembers->setVisible(model.noMembers);
    m_section->setVisible(model.section);
    m_noMatches->setVisible(model.section && model.noMatches);
    m_list->setVisible(model.section && !model.noMatches);
    if (model.rows == m_shownRows)
        return;
    m_shownRows = model.rows;
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < model.rows.size(); ++i) {
        if (i > 0)
            m_listLayout->addWidget(new BCDivider(nullptr, 16));
        auto* button = new RosterRowButton(model.rows.at(i), m_list);
        const QString userID = model.rows.at(i).userId;
        connect(button, &QAbstractButton::clicked, this, [this, userID] { emit memberRequested(userID); });
        m_listLayout->addWidget(button);
    }
}

void TeamRosterView::openAddPlayer() {
    if (m_sheet || !m_render.model().canAdd)
        return;
    auto* sheet = new AddPlayerSheet(m_store, this);
    m_sheet = sheet;
    connect(sheet, &QObject::destroyed, this, [this] { m_sheet = nullptr; });
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
