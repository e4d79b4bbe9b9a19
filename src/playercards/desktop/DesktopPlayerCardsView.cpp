/*
 * Shows a team's player card pages, one at a time in a stack, under a bar with a page picker and a
 * Test Day button. A load task keyed by the active team builds fresh stores and pages, then fills
 * the stores in order, with the Test Days and results loaded for a coach alone. Page choice,
 * stores and role are folded into one model, and applying that model is what switches the stack
 * and updates the bar. Closing the Test Day sheet reloads the setup's preview, the Test Days and
 * the results through the same stores.
 */
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "design/BCButton.h"
#include "design/BCArrangedLayout.h"

#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCSegmentedControl.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopPlayerCardResults.h"
#include "playercards/desktop/DesktopPlayerCardSetup.h"
#include "playercards/desktop/DesktopTestDaySheet.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/TestDayStore.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

using namespace PlayerCards;

namespace {

// The page picker centred and the Test Day button at the trailing edge while both fit one
// line; narrower (a larger text size, a small window), the button goes under the picker.
class PlayerCardsBar : public BCBarLayout {
public:
    explicit PlayerCardsBar(int spacing) : BCBarLayout(spacing) {}

private:
    // Returns the height the bar needs at this width and moves the items only when apply is set,
    // so measuring and placing follow the same branch and cannot disagree.
    int arrange(const QRect& rect, bool apply) const override {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const QList<QLayoutItem*> items = shown();
        // Caps an item's width at the room between the margins, so a wide button in a narrow
        // window is squeezed rather than placed past the edge. Its height stays as hinted.
        const auto sized = [&](const QLayoutItem* item) {
            return QSize(std::min(item->sizeHint().width(), area.width()), item->sizeHint().height());
        };
        if (items.size() == 2 && sizeHint().width() <= rect.width()) {
            const QSize picker = sized(items.at(0)), button = sized(items.at(1));
            const int line = std::max(picker.height(), button.height());
            if (apply) {
                // QRect::right() is left + width - 1, hence the 1 added. With the area starting at
                // 16 and 600 wide, right() is 615, and a button 140 wide starts at 476 and ends
                // flush with the edge.
                const int right = area.right() + 1 - button.width();
                items.at(1)->setGeometry(QRect(QPoint(right, area.top() + (line - button.height()) / 2), button));
                // The picker is centred in what the button leaves, not in the whole bar.
                // Continuing with left 16, a button at 476 and a gap of 8, the room is 452, so a
                // picker 200 wide starts at 16 + 126 = 142. The max keeps it from starting left of
                // the margin.
                const int room = right - m_gap - area.left();
                items.at(0)->setGeometry(QRect(QPoint(area.left() + std::max(0, (room - picker.width()) / 2),
                                                      area.top() + (line - picker.height()) / 2),
                                               picker));
            }
            return line + vertical();
        }
        // One above the other at the leading edge (or the one shown, centred).
        int y = area.top();
        for (QLayoutItem* item : items) {
            const QSize size = sized(item);
            const int x = items.size() == 1 ? area.left() + (area.width() - size.width()) / 2 : area.left();
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            y += size.height() + m_gap;
        }
        // The loop adds a gap after the last item too, so one is taken back. Heights of 30 and 28
        // with a gap of 8 advance y by 74 and give 66 before the vertical margins. With no items
        // there is no gap to take back.
        return (items.isEmpty() ? 0 : y - m_gap - area.top()) + vertical();
    }

};

} // namespace

DesktopPlayerCardsView::DesktopPlayerCardsView(AppStore& store, DesktopCardArtFactory art, QWidget* parent)
    : QWidget(parent), m_store(store), m_art(std::move(art)), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   Model model;
                   // Counts the rebuilds done by makeStores, so the model for new stores differs
                   // from the last one even when page, role and texts are the same.
                   model.generation = m_generation.value();
                   model.coach = m_store.isCoach();
                   model.page = m_page.value();
                   if (m_testDays) {
                       const auto day = m_testDays->testDay();
                       model.running = day && day->isRunning();
                   }
                   // The results need the coach role as well as the page choice: someone who is
                   // not a coach gets the setup even while the page is still set to results.
                   // Before the first makeStores neither branch applies and the content keeps its
                   // default.
                   if (m_cards && m_results && model.page == Page::results && model.coach)
                       model.content = Content::results;
                   else if (m_cards)
                       model.content = Content::setup;
                   if (model.page == Page::setup || !model.coach) {
                       model.subtitle = QStringLiteral("Benchmarks and card");
                   } else {
                       // Until a results grid is loaded, the subtitle has no date to show and
                       // falls back to the general text.
                       const auto grid = m_results ? m_results->results() : std::nullopt;
                       model.subtitle = grid ? QStringLiteral("Test Day ") + dayLabel(grid->testDay.startedAt)
                                             : QStringLiteral("Test Day results");
                   }
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("macPlayerCards"));
    setProperty("navigationTitle", QStringLiteral("Player cards"));
    setWindowTitle(QStringLiteral("Player cards"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new PlayerCardsBar(8);
    bar->setContentsMargins(16, 12, 16, 12);
    // The title and the subtitle are the window's, which the stack shows.
    m_picker = BCSegmentedControl::create<int>(
        QStringLiteral("Page"), {int(Page::setup), int(Page::results)}, int(Page::setup),
        [](const int& page) { return Page(page) == Page::setup ? QStringLiteral("Setup") : QStringLiteral("Results"); });
    m_picker->setObjectName(QStringLiteral("player-cards-page"));
    connect(m_picker, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& page) { setPage(Page(page.toInt())); });
    bar->addWidget(m_picker);
    m_testDayButton = new BCButton(QStringLiteral("Start Test Day"), QStringLiteral("stopwatch"),
                                   BCButton::Variant::secondary, BCButton::Size::small);
    m_testDayButton->setObjectName(QStringLiteral("mac-start-test-day"));
    m_testDayButton->setToolTip(QStringLiteral("Record Benchmark Results for the Team Members present"));
    connect(m_testDayButton, &QAbstractButton::clicked, this, &DesktopPlayerCardsView::openTestDay);
    bar->addWidget(m_testDayButton);
    outer->addLayout(bar);
    m_content = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("player-cards-loading"));
    // An equal minimum and maximum turn a QProgressBar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(200);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // Must be added first: apply reaches the loading page by index 0, while makeStores appends the
    // other pages after it.
    m_content->addWidget(loading);
    outer->addWidget(m_content, 1);

    QPointer<DesktopPlayerCardsView> self(this);
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const auto team = self->m_store.activeTeam();
            if (!team)
                co_return;
            // Runs before the first await, so the pages are in place while their stores are still
            // loading.
            self->makeStores(team->id);
            // The run holds on to its own stores, because a newer run can replace the members
            // while this one is suspended. These guarded pointers become null once their store is
            // deleted.
            QPointer<PlayerCardStore> cards = self->m_cards;
            QPointer<TestDayStore> days = self->m_testDays;
            QPointer<TestDayResultsStore> results = self->m_results;
            QPointer<AppStore> central(&self->m_store);
            co_await cards->load(central->isCoach());
            // Repeated after the awaits: during the suspension the task may have been cancelled,
            // or the view or the app store destroyed, and the next step uses them.
            if (token.isCancelled() || !self || !central)
                co_return;
            if (central->isCoach()) {
                if (days)
                    co_await days->load();
                if (token.isCancelled() || !self || !central)
                    co_return;
                if (results)
                    co_await results->perform(results->load());
                if (token.isCancelled() || !self || !central)
                    co_return;
            }
            // The roster belongs to the app store and outlives a change of page or stores, so a
            // reload fetches it only if it has not been loaded yet.
            if (!central->rosterLoaded())
                co_await central->loadRoster();
        },
        teamKey());
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), teamKey()); });
    m_render.flush();
}

DesktopPlayerCardsView::~DesktopPlayerCardsView() = default;

// The load task's key: a different team gives a different key. With no active team it is empty,
// and the task then returns before building any stores.
QString DesktopPlayerCardsView::teamKey() const {
    const auto team = m_store.activeTeam();
    return team ? team->id : QString();
}

DesktopPlayerCardSetup* DesktopPlayerCardsView::setupPage() const {
    return m_setup;
}

DesktopPlayerCardResults* DesktopPlayerCardsView::resultsPage() const {
    return m_resultsPage;
}

QPointer<DesktopTestDaySheet> DesktopPlayerCardsView::testDaySheet() const {
    return m_sheet;
}

// Reads back the property written by apply, so this is the subtitle last drawn, not one worked out
// from the current stores.
QString DesktopPlayerCardsView::subtitle() const {
    return property("navigationSubtitle").toString();
}

// Only records the choice; the picker and the stack follow when the model is applied. The role is
// not checked here but where the model chooses its content.
void DesktopPlayerCardsView::setPage(Page page) {
    m_page = page;
}

void DesktopPlayerCardsView::makeStores(const QString& teamID) {
    // Stores of an earlier run are replaced, never reused: a load still running for the
    // last team can only fill stores no longer shown.
    // A reload of the same team (F5) keeps where the person was in the setup: the Benchmark
    // chosen, the inspector's panel and the player previewed.
    std::optional<DesktopPlayerCardSetup::Model> kept;
    // Must be read before the old page is retired and m_cards is replaced. A different team keeps
    // nothing, since its Benchmarks and players are others.
    if (m_setup && m_cards && m_cards->teamID() == teamID)
        kept = m_setup->model();
    // Deletion waits for the event loop, so the old stores are still valid while their pages are
    // retired below. On the first run the pointers are null and skipped.
    for (QObject* old : std::initializer_list<QObject*>{m_cards, m_testDays, m_results})
        if (old)
            old->deleteLater();
    if (m_setup)
        desktopcards::retire(m_setup);
    if (m_resultsPage)
        desktopcards::retire(m_resultsPage);
    const auto onError = desktopcards::sessionExpiryHandler(m_store);
    m_cards = new PlayerCardStore(&m_store.api(), teamID, onError, this);
    m_testDays = new TestDayStore(&m_store.api(), teamID, onError, this);
    m_results = new TestDayResultsStore(&m_store.api(), teamID, onError, this);
    m_setup = new DesktopPlayerCardSetup(m_store, m_cards, m_art);
    if (kept) {
        if (kept->previewed)
            m_setup->setPreviewPlayer(kept->previewed->userId);
        m_setup->select(kept->selection);
        m_setup->setInspector(kept->inspector);
    }
    m_resultsPage = new DesktopPlayerCardResults(m_store, m_results, m_cards, m_art);
    // The pages were created without a parent; the stack takes ownership here. They must be in it
    // before apply can make one current.
    m_content->addWidget(m_setup);
    m_content->addWidget(m_resultsPage);
    // Comes last, so a render set off by the new count finds both pages already built and in the
    // stack.
    m_generation = m_generation.value() + 1;
}

void DesktopPlayerCardsView::apply(const Model& model) {
    setProperty("navigationSubtitle", model.subtitle);
    m_picker->setVisible(model.coach);
    m_testDayButton->setVisible(model.coach);
    // A choice made on the picker is drawn there already, its thumb still gliding.
    if (m_picker->selection().toInt() != int(model.page))
        m_picker->setSelection(int(model.page));
    m_testDayButton->setText(model.running ? QStringLiteral("Continue Test Day") : QStringLiteral("Start Test Day"));
    switch (model.content) {
    case Content::loading:
        m_content->setCurrentIndex(0);
        break;
    case Content::setup:
        m_content->setCurrentWidget(m_setup);
        break;
    case Content::results:
        m_content->setCurrentWidget(m_resultsPage);
        break;
    }
    // The stack is as wide as the page it shows: the hidden results (their table and side
    // column) never widen the setup, nor the setup the results.
    for (int i = 0; i < m_content->count(); ++i) {
        // QStackedLayout takes the largest hint among its pages but counts an Ignored direction as
        // zero, so only the current page sets the size.
        const QSizePolicy::Policy policy = i == m_content->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_content->widget(i)->setSizePolicy(policy, policy);
    }
    m_content->updateGeometry();
}

// Keeps to one sheet at a time: a second click raises the open one. The sheet deletes itself on
// closing, and the first check relies on m_sheet being cleared by that.
void DesktopPlayerCardsView::openTestDay() {
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    // Without a Test Day store the sheet has nothing to show.
    if (!m_testDays)
        return;
    auto* sheet = new DesktopTestDaySheet(m_store, m_testDays, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, &DesktopPlayerCardsView::sheetClosed);
    m_sheet = sheet;
    // open() returns at once and makes the sheet window modal; the outcome arrives later through
    // finished, in sheetClosed.
    sheet->open();
}

void DesktopPlayerCardsView::sheetClosed(int result) {
    QPointer<TestDayStore> days = m_testDays;
    QPointer<TestDayResultsStore> results = m_results;
    QPointer<DesktopPlayerCardSetup> setup = m_setup;
    // A Test Day just finished is the one to see in the results, not the one shown before.
    std::optional<QString> finished;
    // Read before the reload below, which may change the store's current day. If the sheet was
    // dismissed, or the day is still running, no id is set and the results load without a
    // particular day asked for.
    if (result == QDialog::Accepted && days)
        if (const auto day = days->testDay(); day && !day->isRunning())
            finished = day->id;
    // The action captures guarded pointers rather than the members: a team change during an await
    // may delete these stores, and each step then skips what is gone.
    desktopcards::runAction(
        this,
        [days, results, setup, finished]() -> QCoro::Task<void> {
            // The setup's preview shows the card the results now count on.
            if (setup)
                setup->reloadPreview();
            if (days)
                co_await days->load();
            if (results)
                co_await results->perform(results->load(finished));
        },
        {});
}
