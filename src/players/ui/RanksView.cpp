#include "players/ui/RanksView.h"

#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "design/views/TeamContextView.h"
#include "playercards/ui/BenchmarkBoardsLens.h"
#include "playercards/ui/MyCardLens.h"
#include "players/ui/LeaderboardRows.h"
#include "players/ui/PlayerInsightsViews.h"
#include "players/ui/PlayerPeekView.h"
#include "players/ui/PlayerViewTasks.h"
#include "store/AppStore.h"

#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The middle stops of the medal gradients.
BCColor ranksMedalTint(SideQuests::Medal medal) {
    switch (medal) {
    case SideQuests::Medal::bronze: return BCColor::fixed(0xB8743A, 1);
    case SideQuests::Medal::silver: return BCColor::fixed(0x9AA8BF, 1);
    case SideQuests::Medal::gold: return BCColor::fixed(0xD6A516, 1);
    }
    return BCColor::fixed(0x9AA8BF, 1);
}

QCoro::Task<void> ranksRefresh(QPointer<AppStore> store) {
    if (!store || !store->activeTeam())
        co_return;
    AppStore* central = store;
    co_await central->loadLeaderboard(); // joins a load already running
}

} // namespace

// --- Lenses ------------------------------------------------------------------------

namespace RanksLenses {

QString rawValue(RanksLens lens) {
    switch (lens) {
    case RanksLens::points: return QStringLiteral("Leaderboard");
    case RanksLens::benchmarks: return QStringLiteral("Benchmarks");
    case RanksLens::card: return QStringLiteral("My card");
    }
    return {};
}

std::optional<RanksLens> fromRawValue(const QString& text) {
    for (RanksLens lens : allCases)
        if (rawValue(lens) == text)
            return lens;
    return std::nullopt;
}

} // namespace RanksLenses

// --- Ranking row -------------------------------------------------------------------

QString RankingRow::shownName(const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("Team member") : name;
}

QString RankingRow::valueLabel(RankMetric metric) {
    return metric == RankMetric::points ? QStringLiteral("Team Points") : QStringLiteral("sessions");
}

QList<BCRankRow::Mark> RankingRow::marks(const Leaderboard::Entry& entry) {
    QList<BCRankRow::Mark> out;
    for (const SideQuests::EarnedMedal& medal : entry.sideQuestMedals.value_or(QList<SideQuests::EarnedMedal>()))
        out.append({QStringLiteral("medal.fill"), ranksMedalTint(medal.medal),
                    SideQuests::title(medal.quest) + u' ' + SideQuests::displayName(medal.medal)});
    return out;
}

QString RankingRow::spokenLabel(const Leaderboard::Entry& entry, qint64 rank, bool isViewer, RankMetric metric) {
    QString label = RankMetrics::rawValue(metric) + QStringLiteral(" rank ") + QString::number(rank) +
                    QStringLiteral(", ") + entry.name;
    if (entry.isGuest.value_or(false))
        label += QStringLiteral(", guest");
    if (isViewer)
        label += QStringLiteral(", you");
    return label + QStringLiteral(", ") + RankMetrics::valueText(metric, entry);
}

RankingRow::RankingRow(AppStore& store, Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric,
                       QWidget* parent)
    : QAbstractButton(parent), m_store(store), m_entry(std::move(entry)),
      m_picture(this, [this] { return std::pair(m_entry.id, m_store.avatarURL(m_entry.id, m_entry.image)); },
                [this](const std::pair<QString, std::optional<QUrl>>& picture) { m_row->setImageURL(picture.second); }) {
    setObjectName(QStringLiteral("leaderboard-row-") + m_entry.id);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made with its picture, so that the picture's first render finds nothing to change.
    m_row = new BCRankRow(int(rank), shownName(m_entry.name), m_store.avatarURL(m_entry.id, m_entry.image),
                          std::nullopt, RankMetrics::value(metric, m_entry), valueLabel(metric), std::nullopt,
                          isViewer, m_entry.isGuest.value_or(false), marks(m_entry), this);
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_row);
    setAccessibleName(spokenLabel(m_entry, rank, isViewer, metric));
}

void RankingRow::setEntry(Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric) {
    m_entry = std::move(entry);
    setObjectName(QStringLiteral("leaderboard-row-") + m_entry.id);
    m_row->setValues(int(rank), shownName(m_entry.name), m_store.avatarURL(m_entry.id, m_entry.image), std::nullopt,
                     RankMetrics::value(metric, m_entry), valueLabel(metric), std::nullopt, isViewer,
                     m_entry.isGuest.value_or(false), marks(m_entry));
    setAccessibleName(spokenLabel(m_entry, rank, isViewer, metric));
    m_picture.flush();
}

void RankingRow::loadCovers(AppStore& store, BCViewTasks* tasks) {
    // The covers of the team's players, so that pictures can show them.
    QPointer<AppStore> central(&store);
    tasks->task(QStringLiteral("covers"), [central](CancellationToken) -> QCoro::Task<void> {
        if (!central)
            co_return;
        try {
            co_await central->loadPlayerCovers(false);
        } catch (...) {
        }
    });
}

QSize RankingRow::sizeHint() const {
    return m_row->sizeHint();
}

void RankingRow::paintEvent(QPaintEvent*) {}

// --- Ranks screen ------------------------------------------------------------------

std::optional<QString> RanksView::metricNote(RankMetric metric) {
    switch (metric) {
    case RankMetric::points: return std::nullopt;
    case RankMetric::attendance: return QStringLiteral("Completed training sessions, most first.");
    case RankMetric::streak: return QStringLiteral("Current run of attended trainings, longest first.");
    }
    return std::nullopt;
}

RanksView::Model RanksView::compute(const AppStore& store, RanksLens lens, RankMetric metric, bool viewerRowVisible) {
    Model model;
    model.viewerRowVisible = viewerRowVisible;
    model.hasTeam = store.activeTeam().has_value();
    model.lens = lens;
    model.metric = metric;
    model.error = store.ranksError();
    model.loading = store.ranksLoading();
    if (const auto board = store.leaderboard()) {
        model.loaded = true;
        model.ranked = RankMetrics::ranked(metric, board->leaderboard);
    }
    if (const auto boot = store.bootstrap())
        model.viewerID = boot->user.id;
    model.testDay = model.hasTeam && store.isCoach();
    return model;
}

std::optional<RankMetrics::Ranked> RanksView::viewerPair(const Model& model) {
    if (!model.viewerID)
        return std::nullopt;
    for (const auto& pair : model.ranked)
        if (pair.entry.id == *model.viewerID)
            return pair;
    return std::nullopt;
}

RanksView::RanksView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this,
               [this] {
                   Model model = compute(m_store, m_lens.value(), m_metric.value(), m_viewerRowVisible.value());
                   model.cardVersion = m_cardVersion.value();
                   return model;
               },
               [this](const Model& model) { apply(model); }),
      m_sheet(this, &m_peek, [this](const PlayerPeekSelection& selection) { return peekSheet(selection); }) {
    setObjectName(QStringLiteral("ranks"));
    setProperty("navigationTitle", QStringLiteral("Ranks"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 8, 20, 0);
    toolbar->addStretch(1);
    m_testDay = new QToolButton(this);
    m_testDay->setObjectName(QStringLiteral("ranks-test-day"));
    m_testDay->setText(QStringLiteral("Test Day"));
    m_testDay->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_testDay, &QToolButton::clicked, this,
            [this] { emit destinationRequested(QStringLiteral("testDay"), QString()); });
    toolbar->addWidget(m_testDay);
    outer->addLayout(toolbar);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    BC::scrollFollowsFocus(m_scroll);
    outer->addWidget(m_scroll, 1);
    auto* content = new QWidget;
    content->setMaximumWidth(600);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(16);
    auto* header = new QWidget(content);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    headerColumn->addWidget(new TeamContextView(m_store, false, header));
    m_lenses = BCSegmentedControl::create<int>(
        QStringLiteral("Ranks"), {0, 1, 2}, 0,
        [](const int& i) { return RanksLenses::rawValue(RanksLenses::allCases.at(i)); }, header);
    m_lenses->setObjectName(QStringLiteral("ranks-lens"));
    connect(m_lenses, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_lens = RanksLenses::allCases.at(std::clamp(value.toInt(), 0, 2)); });
    headerColumn->addWidget(m_lenses);
    column->addWidget(header);

    m_body = new QStackedWidget(content);
    column->addWidget(m_body);
    column->addStretch(1);
    m_noTeam = new NoTeamView;
    m_body->addWidget(m_noTeam);

    m_pointsLens = new QWidget;
    m_pointsColumn = new QVBoxLayout(m_pointsLens);
    m_pointsColumn->setContentsMargins(0, 0, 0, 0);
    m_pointsColumn->setSpacing(16);
    m_metricMenu = new QToolButton(m_pointsLens);
    m_metricMenu->setObjectName(QStringLiteral("ranks-metric"));
    m_metricMenu->setPopupMode(QToolButton::InstantPopup);
    m_metricMenu->setMinimumHeight(44);
    // The style draws the menu's one indicator after the title.
    m_metricMenu->setProperty("bc.menuIndicator", QStringLiteral("chevron.up.chevron.down"));
    auto* menu = new QMenu(QStringLiteral("Ranked by"), m_metricMenu);
    for (RankMetric metric : RankMetrics::allCases) {
        QAction* action = menu->addAction(RankMetrics::rawValue(metric));
        action->setCheckable(true);
        action->setData(int(metric));
        connect(action, &QAction::triggered, this, [this, metric] { m_metric = metric; });
    }
    m_metricMenu->setMenu(menu);
    m_pointsColumn->addWidget(m_metricMenu, 0, Qt::AlignLeft);
    m_loading = new BCProgressBar(QString::fromUtf8("Loading rankings…"), std::nullopt, std::nullopt, m_pointsLens);
    m_loading->setObjectName(QStringLiteral("ranks-loading"));
    m_pointsColumn->addWidget(m_loading);
    m_empty = new BCEmptyState(QStringLiteral("No rankings yet"),
                               QString::fromUtf8("Your team’s rankings will appear here after its first training."),
                               QStringLiteral("chart.bar"), nullptr, m_pointsLens);
    m_empty->setObjectName(QStringLiteral("ranks-empty"));
    m_pointsColumn->addWidget(m_empty);
    m_listCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_pointsLens);
    m_listCard->setObjectName(QStringLiteral("ranks-list"));
    m_list = new QVBoxLayout(m_listCard);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_rows = new LeaderboardRows(m_store, m_scroll, m_listCard);
    connect(m_rows, &LeaderboardRows::chosen, this, [this](const Leaderboard::Entry& entry) { choose(entry); });
    m_list->addWidget(m_rows);
    m_pointsColumn->addWidget(m_listCard);
    m_note = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_pointsLens);
    m_note->setObjectName(QStringLiteral("ranks-metric-note"));
    m_pointsColumn->addWidget(m_note);
    m_body->addWidget(m_pointsLens);

    m_scroll->setWidget(content);

    m_pinned = new QWidget(this);
    m_pinnedHolder = new QVBoxLayout(m_pinned);
    m_pinnedHolder->setContentsMargins(20, 0, 20, 8);
    // Under the list and as wide as it (the column's width and side margins): at its own
    // narrower width the viewer's row wrapped its name and score at the largest text and
    // stood far taller than a row, making the screen taller than its page.
    outer->addWidget(m_pinned);
    m_pinned->setMaximumWidth(600);
    m_pinned->hide();

    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkViewerRow(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkViewerRow(); });

    // A team switch or a new scope closes the peek.
    m_teamID = m_store.activeTeam() ? std::optional<QString>(m_store.activeTeam()->id) : std::nullopt;
    m_scope = m_store.scope();
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        const std::optional<QString> id = team ? std::optional<QString>(team->id) : std::nullopt;
        if (id != m_teamID) {
            m_teamID = id;
            m_peek = std::nullopt;
        }
    });
    connect(&m_store, &AppStore::scopeChanged, this, [this] {
        if (m_store.scope() != m_scope) {
            m_scope = m_store.scope();
            m_peek = std::nullopt;
        }
    });
    // The list takes the height of its rows before the first layout, not a few passes after it.
    m_render.flush();
}

RanksView::~RanksView() = default;

QCoro::Task<void> RanksView::refresh() {
    if (m_lens.value() != RanksLens::points) {
        m_cardVersion = m_cardVersion.value() + 1;
        co_return;
    }
    co_await ranksRefresh(QPointer<AppStore>(&m_store));
}

void RanksView::choose(const Leaderboard::Entry& entry) {
    const auto team = m_store.activeTeam();
    if (!team)
        return;
    m_peek = PlayerPeekSelection{entry, team->id, team->name};
}

QDialog* RanksView::peekSheet(const PlayerPeekSelection& selection) {
    auto* sheet = new BCSheet(QStringLiteral("Player peek"));
    sheet->setObjectName(QStringLiteral("ranks-peek"));
    sheet->cancelButton()->setTitle(QStringLiteral("Done"));
    auto* peek = new PlayerPeekView(m_store, selection);
    QPointer<RanksView> self(this);
    connect(peek, &PlayerPeekView::destinationRequested, this, [self](const QString& name, const QString& id) {
        if (!self)
            return;
        self->m_peek = std::nullopt;
        emit self->destinationRequested(name, id);
    });
    connect(peek, &PlayerPeekView::closeRequested, this, [self] {
        if (self)
            self->m_peek = std::nullopt;
    });
    // The peek leads on to the scoring history and the comparison inside the same sheet.
    auto* pages = new QStackedWidget;
    pages->addWidget(peek);
    connect(peek, &PlayerPeekView::screenRequested, pages, [pages, peek, teamName = selection.teamName](const QString& name) {
        const auto insights = peek->insights();
        if (!insights)
            return;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* back = new BCButton(QStringLiteral("Player peek"), QStringLiteral("chevron.left"), BCButtonStyle::Variant::link,
                                  BCButtonStyle::Size::small, false, false, {}, page);
        back->setObjectName(QStringLiteral("ranks-peek-back"));
        connect(back, &BCButton::activated, pages, [pages, page, peek] {
            pages->setCurrentWidget(peek);
            page->deleteLater();
        });
        column->addWidget(back, 0, Qt::AlignLeft);
        QWidget* shown = nullptr;
        if (name == QLatin1String("history"))
            shown = new ScoringHistoryView(*insights, page);
        else
            shown = new PlayerComparisonView(*insights, teamName, page);
        // The page names what it shows under the way back, as a pushed screen's bar does.
        auto* title = new BCTextLabel(shown->windowTitle(), [] { return BC::Typography::headline(); }, BC::Colors::ink,
                                      page);
        title->setObjectName(QStringLiteral("ranks-peek-title"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        column->addWidget(shown, 1);
        pages->addWidget(page);
        pages->setCurrentWidget(page);
    });
    sheet->setContent(pages);
    sheet->resize(420, 640);
    return sheet;
}

void RanksView::apply(const Model& model) {
    m_testDay->setVisible(model.testDay);
    m_lenses->setSelection(int(model.lens));
    if (!model.hasTeam) {
        m_body->setCurrentWidget(m_noTeam);
    } else if (model.lens == RanksLens::points) {
        m_body->setCurrentWidget(m_pointsLens);
    } else if (model.lens == RanksLens::benchmarks) {
        if (!m_boardsLens) {
            m_boardsLens = new BenchmarkBoardsLens(m_store, model.cardVersion);
            connect(m_boardsLens, &BenchmarkBoardsLens::teamBenchmarksRequested, this,
                    [this] { emit destinationRequested(QStringLiteral("teamBenchmarks"), QString()); });
            m_body->addWidget(m_boardsLens);
        }
        m_body->setCurrentWidget(m_boardsLens);
    } else {
        if (!m_cardLens) {
            m_cardLens = new MyCardLens(m_store, model.cardVersion);
            connect(m_cardLens, &MyCardLens::benchmarkRequested, this,
                    [this](const QString& id) { emit destinationRequested(QStringLiteral("benchmarkDetail"), id); });
            m_body->addWidget(m_cardLens);
        }
        m_body->setCurrentWidget(m_cardLens);
    }
    if (m_boardsLens)
        m_boardsLens->setVersion(model.cardVersion);
    if (m_cardLens)
        m_cardLens->setVersion(model.cardVersion);
    if (model.lens != RanksLens::points)
        m_viewerRowVisible = false;

    m_metricMenu->setText(QStringLiteral("Ranked by ") + RankMetrics::rawValue(model.metric));
    m_metricMenu->setAccessibleName(QStringLiteral("Ranked by, ") + RankMetrics::rawValue(model.metric));
    for (QAction* action : m_metricMenu->menu()->actions())
        action->setChecked(action->data().toInt() == int(model.metric));

    if (!model.error) {
        delete m_recovery;
        m_recovery = nullptr;
        m_recoveryText.clear();
    } else if (!m_recovery || m_recoveryText != *model.error) {
        delete m_recovery;
        QPointer<AppStore> store(&m_store);
        m_recovery = new RecoveryView(QString::fromUtf8("Rankings couldn’t refresh"), *model.error,
                                      [store] { return ranksRefresh(store); }, m_pointsLens);
        m_recovery->setObjectName(QStringLiteral("ranks-recovery"));
        m_recoveryText = *model.error;
        m_pointsColumn->insertWidget(1, m_recovery);
    }
    m_loading->setVisible(model.loading && !model.loaded);
    m_empty->setVisible(model.loaded && model.ranked.isEmpty());
    m_listCard->setVisible(model.loaded && !model.ranked.isEmpty());
    const auto note = metricNote(model.metric);
    m_note->setVisible(model.loaded && !model.ranked.isEmpty() && note.has_value());
    m_note->setText(note.value_or(QString()));
    buildList(model);

    // The viewer's row stands pinned at the bottom while its list row is out of sight. Its
    // place stays while the list shows the viewer, so the list keeps its height as the row
    // comes and goes: a list that grew when Tab brought the viewer's own row near moved the
    // row with the focus from under its ring.
    const auto viewer = viewerPair(model);
    const bool place = model.hasTeam && model.lens == RanksLens::points && model.loaded && viewer.has_value();
    const bool pin = place && !model.viewerRowVisible;
    while (QLayoutItem* item = m_pinnedHolder->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // As tall as a row of the list (the tallest of them, the viewer's among them) and the
    // margin below it.
    m_pinned->setMinimumHeight(place ? m_rows->rowRect(0).height() + m_pinnedHolder->contentsMargins().bottom() : 0);
    if (pin) {
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_pinned);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* row = new RankingRow(m_store, viewer->entry, viewer->rank, true, model.metric, card);
        row->setObjectName(QStringLiteral("leaderboard-pinned-viewer"));
        const Leaderboard::Entry entry = viewer->entry;
        connect(row, &QAbstractButton::clicked, this, [this, entry] { choose(entry); });
        inner->addWidget(row);
        m_pinnedHolder->addWidget(card);
    }
    m_pinned->setVisible(place);
}

void RanksView::buildList(const Model& model) {
    if (m_shownRanked == model.ranked && m_shownMetric == model.metric && m_shownViewer == model.viewerID)
        return;
    m_shownRanked = model.ranked;
    m_shownMetric = model.metric;
    m_shownViewer = model.viewerID;
    m_rows->setRows(model.ranked, model.metric, model.viewerID);
    m_viewerRowVisible = false;
    QMetaObject::invokeMethod(this, [this] { checkViewerRow(); }, Qt::QueuedConnection);
}

void RanksView::checkViewerRow() {
    m_viewerRowVisible = m_lens.value() == RanksLens::points && m_rows->viewerShown(0.6);
}
