/*
 * Loads the active team's duties and shows them as a board grouped by day. load() runs as a task
 * keyed by the team's id and makes a new store when the team differs; compute() condenses store
 * and filter into a Model, and apply() turns that Model into one of three pages. m_sheet builds
 * the reward sheet, whose give comes back through give() to the store and ends in a toast. The
 * free coroutines hold the view by QPointer, as it may be gone when they start.
 */
#include "squad/ui/DutyRewardsView.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "squad/ui/DutyRewardRow.h"
#include "squad/ui/DutyRewardSheet.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QPointer>
#include <QStackedWidget>

using DutyRewards::Filter;

namespace {

QCoro::Task<void> dutyRewardsLoad(QPointer<DutyRewardsView> view) {
    if (view)
        co_await view->load();
}

QCoro::Task<void> dutyRewardsGive(QPointer<DutyRewardsView> view, DutyRewards::Duty duty,
                                  PlayerCards::RewardKind kind, qint64 amount, QString note) {
    // Throws instead of returning: the sheet takes a normal return as a reward given and would
    // close.
    if (!view)
        throw APIError::accessDenied();
    co_await view->give(std::move(duty), kind, amount, std::move(note));
}

QWidget* dutyRewardsWaiting(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    auto* progress = new BCProgressBar(QString::fromUtf8("Loading duties…"), std::nullopt);
    progress->setObjectName(QStringLiteral("duty-rewards-loading"));
    column->addWidget(progress);
    column->addStretch(1);
    return page;
}

} // namespace

QString DutyRewardsView::filterLabel(Filter filter, qsizetype count) {
    const QString name = filter == Filter::open ? QStringLiteral("Open") : QStringLiteral("Rewarded");
    return name + QStringLiteral(" \u00B7 ") + QString::number(count);
}

QString DutyRewardsView::toastMessage(const DutyRewards::Duty& duty, const DutyRewards::Reward& reward) {
    return DutyRewards::firstName(duty.member.name) + QStringLiteral(" got ") +
           PlayerCards::RewardAmount{reward.kind, reward.amount}.label();
}

DutyRewardsView::Model DutyRewardsView::compute() const {
    Model model;
    model.filter = m_filter.value();
    DutyRewardStore* rewards = m_rewards.value();
    // No store exists before the first load with a team; the Model then keeps the state it starts
    // with.
    if (!rewards)
        return model;
    const QList<DutyRewards::Duty> duties = rewards->duties();
    const bool loaded = rewards->loaded();
    const auto error = rewards->error();
    // An error counts just while nothing has been loaded. Once loaded() is true, a failed reload
    // leaves the board in place.
    if (!loaded) {
        if (error) {
            model.state = Model::State::failed;
            model.error = *error;
        }
        return model;
    }
    model.state = Model::State::loaded;
    model.openCount = rewards->count(Filter::open);
    model.rewardedCount = rewards->count(Filter::rewarded);
    // The system's time zone is passed so that the days are local ones.
    model.days = DutyRewards::days(duties, model.filter, QTimeZone::systemTimeZone());
    return model;
}

DutyRewardsView::DutyRewardsView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_render(this, [this] { return compute(); }, [this](const Model& m) { apply(m); }),
      m_sheet(this, &m_rewarding, [this](const DutyRewards::Duty& duty) -> QDialog* {
          // The sheet's callback can be called after the view is gone, so it carries a guarded
          // pointer and its own copy of the duty.
          QPointer<DutyRewardsView> self(this);
          return new DutyRewardSheet(duty, [self, duty](PlayerCards::RewardKind kind, qint64 amount, QString note) {
              return dutyRewardsGive(self, duty, kind, amount, std::move(note));
          });
      }) {
    setObjectName(QStringLiteral("duty-rewards"));
    setProperty("navigationTitle", QStringLiteral("Duty rewards"));
    setWindowTitle(QStringLiteral("Duty rewards"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);
    m_waiting = dutyRewardsWaiting(m_states);
    m_states->addWidget(m_waiting);
    m_failedPage = new QWidget;
    m_failedColumn = new QVBoxLayout(m_failedPage);
    m_failedColumn->setContentsMargins(20, 20, 20, 20);
    m_failedColumn->addStretch(1);
    m_states->addWidget(m_failedPage);

    auto* board = new ScreenContent(24, 600, false);
    m_boardPage = board;
    // The filter and the day sections (or the empty state); made on every change.
    m_sectionsBody = new QWidget;
    m_sections = new QVBoxLayout(m_sectionsBody);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(24);
    board->addWidget(m_sectionsBody);
    auto* footer = new BCTextLabel(QStringLiteral("This Season. Team Duties show after their Event, Referee Duties once "
                                                  "the match started. Each duty is rewarded once."),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    footer->setObjectName(QStringLiteral("duty-rewards-footer"));
    footer->setWordWrap(true);
    board->addWidget(footer);
    m_states->addWidget(m_boardPage);

    m_toastPresenter = new BCToastPresenter(this, &m_toast, [] {});

    m_tasks = new BCViewTasks(this);
    // Without a team the key is an invalid QVariant and load() returns at once. The same function
    // serves the first start and later changes, so the keys stay comparable.
    const auto teamKey = [this] {
        const auto team = m_store.activeTeam();
        return team ? QVariant(team->id) : QVariant();
    };
    m_tasks->task(QStringLiteral("duties"), [this](CancellationToken) { return load(); }, teamKey());
    // The window's Refresh: the duties and their rewards again.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("duties")); });
    connect(&m_store, &AppStore::activeTeamChanged, this, [this, teamKey] {
        // No reward goes to a duty of the team left behind.
        m_rewarding = std::nullopt;
        m_tasks->setKey(QStringLiteral("duties"), teamKey());
    });
}

DutyRewardsView::~DutyRewardsView() = default;

QCoro::Task<void> DutyRewardsView::load() {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    // A reload for the same team reuses the store the board is already reading; another team gets
    // a new one.
    if (!m_owned || m_owned->teamID() != team->id) {
        QPointer<AppStore> central(&m_store);
        auto fresh = std::make_unique<DutyRewardStore>(&m_store.api(), team->id, [central](std::exception_ptr error) {
            if (central)
                central->handleSessionExpiry(error);
        });
        // m_rewards is pointed at the new store first, because the next line destroys the old one;
        // the other order would leave it pointing at a deleted store for a moment.
        m_rewards = fresh.get();
        m_owned = std::move(fresh);
    }
    QPointer<DutyRewardStore> rewards(m_owned.get());
    co_await rewards->load();
}

// Unlike load() it neither looks at the active team nor creates a store; before there is one it
// does nothing.
QCoro::Task<void> DutyRewardsView::refresh() {
    QPointer<DutyRewardStore> rewards(m_owned.get());
    if (rewards)
        co_await rewards->load();
}

QCoro::Task<void> DutyRewardsView::give(DutyRewards::Duty duty, PlayerCards::RewardKind kind, qint64 amount,
                                        QString note) {
    QPointer<DutyRewardsView> self(this);
    QPointer<DutyRewardStore> rewards(m_rewards.value());
    if (!rewards)
        throw APIError::accessDenied();
    // A failure is not caught here, so it travels through dutyRewardsGive() to the sheet, which
    // shows it. The view may be deleted while this waits; the reward then stands without a toast.
    const DutyRewards::Reward reward = co_await rewards->give(duty, kind, amount, std::move(note));
    if (!self)
        co_return;
    self->m_toast = BCToast::make(toastMessage(duty, reward), duty.title + QStringLiteral(" \u00B7 ") + duty.context);
}

void DutyRewardsView::apply(const Model& model) {
    // The waiting and failed cases leave m_shown and the board's widgets as they are, so coming
    // back to an equal Model needs no rebuild.
    switch (model.state) {
    case Model::State::waiting: m_states->setCurrentWidget(m_waiting); return;
    case Model::State::failed:
        // The recovery view is rebuilt only for a new text; the same error leaves the present one
        // in place.
        if (!m_recovery || m_recoveryText != model.error) {
            delete m_recovery;
            QPointer<DutyRewardsView> self(this);
            m_recovery = new RecoveryView(QString::fromUtf8("Duties couldn’t load"), model.error,
                                          [self] { return dutyRewardsLoad(self); }, m_failedPage);
            m_recovery->setObjectName(QStringLiteral("duty-rewards-recovery"));
            m_recoveryText = model.error;
            m_failedColumn->insertWidget(0, m_recovery);
        }
        m_states->setCurrentWidget(m_failedPage);
        return;
    case Model::State::loaded: break;
    }
    m_states->setCurrentWidget(m_boardPage);
    // The page is switched before this test, since the board may have been hidden while its
    // content stayed the same.
    if (m_shown == model)
        return;
    m_shown = model;
    // The label function may be called after apply() has returned, and model is just a reference,
    // so it captures a copy.
    const Model shown = model;
    // The filter's labels carry the counts, so the control is made again with them.
    delete m_filterControl;
    // Index 0 stands for open both in the selection and in the counts, so allFilters has to list
    // open first.
    m_filterControl = BCSegmentedControl::create<int>(
        QStringLiteral("Show"), {0, 1}, model.filter == Filter::open ? 0 : 1,
        [shown](const int& index) {
            return filterLabel(DutyRewards::allFilters.at(index), index == 0 ? shown.openCount : shown.rewardedCount);
        });
    m_filterControl->setObjectName(QStringLiteral("duty-rewards-filter"));
    connect(m_filterControl, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_filter = DutyRewards::allFilters.at(value.toInt()); });
    m_sections->insertWidget(0, m_filterControl);

    // Clears all but the filter control at index 0: with three day sections the count falls from 4
    // to 1. takeAt() hands over the item without deleting it or its widget, so both are deleted,
    // the widget first because it is reached through the item.
    while (m_sections->count() > 1) {
        QLayoutItem* item = m_sections->takeAt(1);
        delete item->widget();
        delete item;
    }
    if (model.days.isEmpty()) {
        const bool open = model.filter == Filter::open;
        auto* empty = new BCEmptyState(
            open ? QStringLiteral("All caught up") : QStringLiteral("No rewards yet"),
            open ? QString::fromUtf8("When a Team Member’s duty is done, it shows up here to reward.")
                 : QStringLiteral("Duties you reward show up here."),
            QStringLiteral("gift"));
        empty->setObjectName(QStringLiteral("duty-rewards-empty"));
        m_sections->addWidget(empty);
        return;
    }
    for (const DutyRewards::Day& day : model.days) {
        auto* section = new QWidget;
        section->setObjectName(QStringLiteral("duty-day-") + day.day.toString(Qt::ISODate));
        auto* stack = new QVBoxLayout(section);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(new BCSectionHeader(shortWeekdayDayMonthText(day.day), nullptr, section));
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, section);
        // Each row's callback owns a copy of its duty, since model is only borrowed for this call
        // and the click comes later.
        for (const DutyRewards::Duty& duty : day.duties)
            list->addRow(new DutyRewardRow(duty, [this, duty] { reward(duty); }));
        stack->addWidget(list);
        m_sections->addWidget(section);
    }
}
