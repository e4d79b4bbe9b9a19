/*
 * Shows the signed-in member's own card with its benchmarks, home challenges and rewards, or a
 * loading or failure view in its place. A task keyed by team and version runs refresh, which sets
 * up one store per team for the card and one for the rewards and then loads them in turn. Signals
 * from these stores queue a single redraw, and render compares a snapshot of what would be shown
 * with the last one before it rebuilds any widgets. The home challenges section is the exception
 * to the rebuild: it loads by itself and is carried over while a card stays on show.
 */
#include "playercards/ui/MyCardLens.h"

#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "playercards/services/BenchmarkRewardStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/ui/HomeChallengesSection.h"
#include "playercards/ui/MyCardBenchmarksSection.h"
#include "playercards/ui/MyCardRewardsSection.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QTimer>

using namespace PlayerCards;

namespace {

// The card, then the rewards of the signed-in member, into the given stores. A plain
// coroutine of values: the retry of the failure view may outlive the lens.
QCoro::Task<void> myCardLoad(QPointer<AppStore> store, QPointer<PlayerCardStore> cards,
                             QPointer<BenchmarkRewardStore> rewards) {
    if (!store || !cards)
        co_return;
    const auto boot = store->bootstrap();
    if (!boot)
        co_return;
    const QString member = boot->user.id;
    // The two loads run one after the other, so an exception from the card load also skips the
    // rewards.
    co_await cards->loadCard(member);
    // The rewards store is tested only now because it may have been deleted while the card was
    // loading.
    if (rewards)
        co_await rewards->load(member);
}

} // namespace

// A snapshot of everything that render draws from the stores. Comparing it with the previous one
// decides whether to rebuild, so any new input from them has to be added here, or its changes
// won't reach the screen.
struct MyCardLens::Shown {
    enum class State { nothing, failed, loading, card } state = State::nothing;
    std::optional<QString> error;
    std::optional<CardView> card;
    std::optional<Rewards> rewards;
    QString teamName;
    bool operator==(const Shown&) const = default;
};

MyCardLens::MyCardLens(AppStore& store, int version, QWidget* parent)
    : QWidget(parent), m_store(store), m_version(version), m_tasks(new BCViewTasks(this)) {
    setObjectName(QStringLiteral("my-card-lens"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    QPointer<MyCardLens> self(this);
    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->refresh();
        },
        loadKey());
    connect(&store, &AppStore::activeTeamChanged, this, [this] { m_tasks->setKey(QStringLiteral("load"), loadKey()); });
    render();
}

// Defaulted here and not in the class, because destroying m_shown needs the full definition of
// Shown above.
MyCardLens::~MyCardLens() = default;

// Two parts make up the key, so switching the team or raising the version both change it: "t1/3"
// becomes "t2/3" or "t1/4".
QString MyCardLens::loadKey() const {
    const auto team = m_store.activeTeam();
    return (team ? team->id : QString()) + QLatin1Char('/') + QString::number(m_version);
}

// The challenges section has a load task of its own, so the version is passed on to it. A section
// created later gets the current version through its constructor.
void MyCardLens::setVersion(int version) {
    m_version = version;
    m_tasks->setKey(QStringLiteral("load"), loadKey());
    if (m_challenges)
        m_challenges->setVersion(version);
}

// Makes sure both stores belong to the active team, then loads them. Existing stores are kept on a
// mere version change, so the card they hold stays visible during the reload. Without a team
// nothing is touched.
QCoro::Task<void> MyCardLens::refresh() {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    AppStore* central = &m_store;
    // The handler captures the AppStore and not the lens, so it doesn't depend on the lens being
    // alive.
    const auto onError = [central](std::exception_ptr error) { central->handleSessionExpiry(error); };
    if (!m_cards || m_cards->teamID() != team->id) {
        if (m_cards)
            m_cards->deleteLater();
        m_cards = new PlayerCardStore(&m_store.api(), team->id, onError, this);
        connect(m_cards, &PlayerCardStore::cardChanged, this, &MyCardLens::scheduleRender);
        connect(m_cards, &PlayerCardsStore::errorChanged, this, &MyCardLens::scheduleRender);
    }
    if (!m_rewards || m_rewards->teamID() != team->id) {
        if (m_rewards)
            m_rewards->deleteLater();
        m_rewards = new BenchmarkRewardStore(&m_store.api(), team->id, onError, this);
        connect(m_rewards, &BenchmarkRewardStore::rewardsChanged, this, &MyCardLens::scheduleRender);
    }
    // Queued before the wait, so that a fresh store is reflected on screen while its load is still
    // under way.
    scheduleRender();
    co_await myCardLoad(QPointer<AppStore>(&m_store), m_cards, m_rewards);
}

// Gathers what the card art needs from the view. It reads no state of the lens; team name and
// image addresses come from the caller.
PlayerCardArt::Inputs MyCardLens::cardInputs(const CardView& view, const QString& teamName,
                                             const std::optional<QUrl>& crestURL, const std::optional<QUrl>& coverURL) {
    PlayerCardArt::Inputs in;
    in.card = view.card;
    in.benchmarks = view.benchmarks;
    in.player = {view.member.name, view.member.jerseyNumber, view.member.position};
    in.teamName = teamName;
    in.colourway = PlayerCardColourway::resolve(view.settings.colourway);
    in.showsScores = view.settings.showScores;
    in.footnote = PlayerCardArt::testDayFootnote(view.lastTestDay, view.card.improvedCount);
    in.compact = false;
    in.crestURL = crestURL;
    in.coverURL = coverURL;
    return in;
}

QString MyCardLens::closingFootnote(const CardView& view) {
    // The text depends only on whether a Test Day has taken place. The 3 and 6 in the longer one
    // are plain wording and aren't computed from any rule.
    if (!view.lastTestDay)
        return QString::fromUtf8("Your card fills in after your coach’s first Test Day. Only you and your coaches see it.");
    return QString::fromUtf8("Overall (OVR) averages your Benchmarks against your coach’s Targets. Your card turns "
                             "Silver with 3 Benchmarks up since your previous Test Day and Gold with 6. Only you and "
                             "your coaches see it.");
}

// Merges a burst of store signals into one redraw. If card, error and rewards all change before
// control returns to the event loop, the first call queues render and the others return at once.
void MyCardLens::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before render, so that a change arriving during the redraw can queue another
        // one.
        m_renderQueued = false;
        render();
    });
}

// Works out the state, leaves early if nothing differs from the last snapshot, and otherwise
// rebuilds the layout. Before the first refresh there are no stores, and the lens stays empty.
void MyCardLens::render() {
    Shown shown;
    if (m_cards) {
        shown.card = m_cards->card();
        shown.error = m_cards->error();
        // An error counts as a failure only when there is no card. If a reload fails while a card
        // is present, the card stays, and the error is dropped from the snapshot below so that it
        // doesn't cause a rebuild.
        if (shown.error && !shown.card)
            shown.state = Shown::State::failed;
        else if (!shown.card)
            shown.state = Shown::State::loading;
        else
            shown.state = Shown::State::card;
        if (m_rewards)
            shown.rewards = m_rewards->rewards();
        if (shown.state != Shown::State::failed)
            shown.error.reset();
        const auto team = m_store.activeTeam();
        shown.teamName = team ? team->name : QString();
    }
    if (m_shown && *m_shown == shown)
        return;
    // The Home Challenges keep their own store and sheet across redraws of the same card.
    const bool keepChallenges = m_shown && m_shown->state == Shown::State::card && shown.state == Shown::State::card;
    m_shown = std::make_unique<Shown>(shown);
    // The section is kept only from one card state to the next. Its layout item is still removed
    // with the rest, and the widget is added again further down at its place in the order.
    QWidget* kept = keepChallenges ? m_challenges.data() : nullptr;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget(); w && w != kept) {
            // Out of the tree at once (a row may be handling its own press).
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // Whatever section there was has just been scheduled for deletion, so the pointer is cleared
    // at once; otherwise setVersion could still reach it.
    if (!kept)
        m_challenges = nullptr;
    switch (shown.state) {
    case Shown::State::nothing: return;
    case Shown::State::failed: {
        // The retry gets guarded copies of the stores instead of "this". If they have been deleted
        // or replaced by then, it ends without loading.
        QPointer<AppStore> store(&m_store);
        QPointer<PlayerCardStore> cards = m_cards;
        QPointer<BenchmarkRewardStore> rewards = m_rewards;
        auto* failure = new RecoveryView(QString::fromUtf8("Your card couldn’t load"), *shown.error,
                                         [store, cards, rewards] { return myCardLoad(store, cards, rewards); });
        failure->setObjectName(QStringLiteral("my-card-failed"));
        m_layout->addWidget(failure);
        return;
    }
    case Shown::State::loading: {
        auto* progress = new BCProgressBar(tr("Loading your card…"), std::nullopt);
        progress->setObjectName(QStringLiteral("my-card-loading"));
        m_layout->addWidget(progress);
        return;
    }
    case Shown::State::card: break;
    }
    const CardView& view = *shown.card;
    const MobileAPI& api = m_store.api();
    auto* art = new PlayerCardArt(
        cardInputs(view, shown.teamName, api.resolvedTeamURL(view.settings.crestImage), api.resolvedTeamURL(view.coverImage)));
    art->setObjectName(QStringLiteral("my-player-card"));
    m_layout->addWidget(art, 0, Qt::AlignHCenter);
    auto* benchmarks = new MyCardBenchmarksSection(view);
    benchmarks->setContentsMargins(0, 8, 0, 0);
    connect(benchmarks, &MyCardBenchmarksSection::benchmarkRequested, this, &MyCardLens::benchmarkRequested);
    m_layout->addWidget(benchmarks);
    if (!kept)
        m_challenges = new HomeChallengesSection(m_store, m_version);
    m_layout->addWidget(m_challenges);
    // Rewards load after the card, so the card can appear first without them. Their arrival
    // changes the snapshot, and the next render adds this part.
    if (shown.rewards) {
        auto* rewards = new MyCardRewardsSection(*shown.rewards, view.benchmarks);
        rewards->setObjectName(QStringLiteral("my-card-rewards"));
        rewards->setContentsMargins(0, 8, 0, 0);
        m_layout->addWidget(rewards);
    }
    auto* footnote = new BCTextLabel(closingFootnote(view), [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    footnote->setObjectName(QStringLiteral("my-card-footnote"));
    footnote->setWordWrap(true);
    footnote->setContentsMargins(4, 0, 4, 0);
    m_layout->addWidget(footnote);
}
