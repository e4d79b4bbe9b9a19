/*
 * Loads one player's insights for the active team and shows them as a page. PlayerPageView::load()
 * writes its outcome to m_insights or m_error, compute() turns those into a Model, and apply()
 * picks the loading, failed or loaded widget of the stack. The loaded state holds a
 * PlayerDetailView, which builds its labels and cards once from insights that stay constant; just
 * the cover and the photo button are updated later, through m_render. A changed cover lives in the
 * detail view's own properties and takes precedence over the one in the insights.
 */
#include "players/ui/PlayerPage.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/PlayerHeaderView.h"
#include "players/ui/PlayerCoverControls.h"
#include "players/ui/PlayerInsightsViews.h"
#include "players/ui/PlayerViewTasks.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Plain text is forced because names and server text are shown here; with Qt's automatic
// detection, text that looks like markup would be rendered as rich text. The weight goes on top of
// the font function as an adjustment, and is skipped for Normal.
BCTextLabel* pageLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                       QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

BCSurface* pageCard(QWidget* parent) {
    return new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
}

// The QPointer is taken by value, so the coroutine frame holds its own copy. If the page is
// already gone when the retry starts, the task ends without doing anything.
QCoro::Task<void> retryPlayerPage(QPointer<PlayerPageView> page) {
    if (page)
        co_await page->load();
}

} // namespace

// --- Detail ------------------------------------------------------------------------

QString PlayerDetailView::identityLine(const PlayerInsights::Player& player, const QString& teamName) {
    // The position is optional, so it has to be tested before the dereference below.
    if (!player.position)
        return teamName;
    return *player.position + QStringLiteral(" · ") + teamName;
}

// The plural is made by adding "s" to the lower-cased position: "Libero" gives "among active
// liberos". The same text is reused in the card's accessible name.
QString PlayerDetailView::comparisonCaption(const PlayerInsights::Comparison& comparison) {
    return QStringLiteral("By total points among active ") + comparison.position.toLower() +
           QStringLiteral("s. Ties share a rank.");
}

PlayerDetailView::PlayerDetailView(AppStore& store, PlayerInsights insights, QString teamName,
                                   CoverChanged onCoverChanged, QWidget* parent)
    : QWidget(parent), m_store(store), m_insights(std::move(insights)), m_teamName(std::move(teamName)),
      m_onCoverChanged(std::move(onCoverChanged)),
      m_render(this, [this] { return std::pair{coverURL(), canManagePhoto()}; },
               [this](const std::pair<std::optional<QString>, bool>& shown) {
                   // m_header and m_manage are null until build() has run, so this function must
                   // not be called before the constructor body is done. The pair it receives is
                   // the cover address and whether the photo button is visible.
                   m_header->setPlayer(m_insights.player.name, shown.first);
                   m_manage->setVisible(shown.second);
               }),
      m_sheet(this, &m_photoRequest, [this](const PhotoRequest& request) { return coverSheet(request); }) {
    setObjectName(QStringLiteral("player-page"));
    build();
}

// m_coverChanged is what tells "removed here" from "not touched here". After a removal
// m_updatedCover is empty but the flag is true, so the result is no cover; testing m_updatedCover
// alone would bring the old cover from the insights back.
std::optional<QString> PlayerDetailView::currentCover() const {
    return m_coverChanged.value() ? m_updatedCover.value() : m_insights.player.coverImage;
}

std::optional<QString> PlayerDetailView::coverURL() const {
    const auto url = m_store.api().resolvedTeamURL(currentCover());
    if (!url)
        return std::nullopt;
    // FullyEncoded keeps the string a valid address: a space in the path comes out as %20.
    return url->toString(QUrl::FullyEncoded);
}

// True just for the signed-in user's own page; without bootstrap data it is false.
bool PlayerDetailView::canManagePhoto() const {
    const auto boot = m_store.bootstrap();
    return boot && boot->user.id == m_insights.player.id;
}

// Both conditions are checked again at the click, since the button's visibility reflects an
// earlier moment. The team id is stored in the request, so the sheet keeps working with the team
// that was active when it was opened.
void PlayerDetailView::managePhoto() {
    const auto team = m_store.activeTeam();
    if (!team || !canManagePhoto())
        return;
    m_photoRequest = PhotoRequest{team->id};
}

void PlayerDetailView::coverChanged(std::optional<QString> cover) {
    // The cover is written before the flag. In the reverse order, a reader running between the two
    // writes would see the flag with an empty m_updatedCover and take the cover as removed.
    m_updatedCover = cover;
    m_coverChanged = true;
    // The callback is optional, and PlayerPageView passes an empty one; calling an empty
    // std::function throws.
    if (m_onCoverChanged)
        m_onCoverChanged(cover);
    // The lambda captures nothing and takes the store as a parameter, because parameters are
    // copied into the coroutine frame while captures would die with the temporary lambda. A failed
    // reload of the covers is ignored: this page already shows the new cover from its own
    // properties.
    playerViewTasks().keep([](QPointer<AppStore> store) -> QCoro::Task<void> {
        if (!store)
            co_return;
        try {
            co_await store->loadPlayerCovers(true);
        } catch (...) {
        }
    }(QPointer<AppStore>(&m_store)));
}

// The sheet's callbacks may come after this view is deleted, hence the QPointer in both. Whether
// there is a cover is read once, when the sheet is made.
QDialog* PlayerDetailView::coverSheet(const PhotoRequest& request) {
    QPointer<PlayerDetailView> self(this);
    auto* sheet = new PlayerCoverControlsView(
        m_store, m_insights.player.id, request.teamID, m_teamName, currentCover().has_value(),
        [self](std::optional<QString> cover) {
            if (self)
                self->coverChanged(std::move(cover));
        },
        [self] {
            // Clearing the request matters for the next opening too: QProperty does not notify
            // when an equal value is set, so a second request for the same team would go unnoticed
            // if the first one were still stored.
            if (self)
                self->m_photoRequest = std::nullopt;
        });
    return sheet;
}

// Called once, from the constructor. The object names set along the way identify the widgets from
// outside.
void PlayerDetailView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The toolbar sits in the outer layout, above the ScreenContent and not inside it.
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 8, 20, 0);
    toolbar->addStretch(1);
    m_manage = new BCButton(QStringLiteral("Manage photo"), QStringLiteral("photo"), BCButtonStyle::Variant::secondary,
                            BCButtonStyle::Size::small, false, false, [this] { managePhoto(); }, this);
    m_manage->setObjectName(QStringLiteral("player-manage-photo"));
    toolbar->addWidget(m_manage);
    outer->addLayout(toolbar);

    auto* content = new ScreenContent(16, 600, false, {}, this);
    outer->addWidget(content, 1);
    const PlayerInsights::Player& player = m_insights.player;

    // The header starts without a cover; m_render supplies the address.
    m_header = new PlayerHeaderView(player.name, std::nullopt);
    m_header->setObjectName(QStringLiteral("player-header"));
    auto* headerBox = new QWidget;
    auto* headerRow = new QVBoxLayout(headerBox);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_header);
    m_header->setParent(headerBox);
    content->addWidget(headerBox);

    auto* identity = new QWidget;
    auto* identityColumn = new QVBoxLayout(identity);
    identityColumn->setContentsMargins(0, 0, 0, 0);
    identityColumn->setSpacing(4);
    auto* name = pageLabel(player.name, [] { return BC::Typography::title1(); }, BC::Colors::ink, identity, QFont::Bold);
    name->setObjectName(QStringLiteral("player-name"));
    identityColumn->addWidget(name);
    auto* line = pageLabel(identityLine(player, m_teamName), [] { return BC::Typography::subheadline(); },
                           BC::Colors::muted, identity);
    line->setObjectName(QStringLiteral("player-identity"));
    identityColumn->addWidget(line);
    content->addWidget(identity);

    content->addWidget(new PlayerStatsView(player));

    // The card exists just when the insights carry a comparison; otherwise the history follows the
    // figures directly.
    if (const auto& comparison = m_insights.positionComparison) {
        auto* card = pageCard(nullptr);
        card->setObjectName(QStringLiteral("player-comparison-card"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(6);
        column->addWidget(pageLabel(QStringLiteral("Compared with teammates"), [] { return BC::Typography::headline(); },
                                    BC::Colors::ink, card));
        auto* sentence = pageLabel(comparison->text(), [] { return BC::Typography::title3(); }, BC::Colors::accent, card,
                                   QFont::DemiBold);
        sentence->setObjectName(QStringLiteral("player-comparison-sentence"));
        column->addWidget(sentence);
        auto* caption = pageLabel(comparisonCaption(*comparison), [] { return BC::Typography::footnote(); },
                                  BC::Colors::muted, card);
        caption->setObjectName(QStringLiteral("player-comparison-caption"));
        column->addWidget(caption);
        // The card is presented to assistive technology as one element, so its name has to repeat
        // the three labels above. A change to their wording must be made here as well.
        card->setAccessibleName(QStringLiteral("Compared with teammates, ") + comparison->text() + QStringLiteral(", ") +
                                comparisonCaption(*comparison));
        BCAccessible::setCombined(card);
        content->addWidget(card);
    }

    auto* history = new QWidget;
    history->setObjectName(QStringLiteral("player-scoring-history"));
    auto* historyColumn = new QVBoxLayout(history);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(10);
    historyColumn->addWidget(pageLabel(QStringLiteral("Scoring history"), [] { return BC::Typography::headline(); },
                                       BC::Colors::ink, history));
    auto* card = pageCard(history);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // With no sessions the card holds this one line, and the loop below does not run.
    if (m_insights.scoringSessions.isEmpty()) {
        auto* none = pageLabel(QStringLiteral("No scoring sessions yet"), [] { return BC::Typography::body(); },
                               BC::Colors::muted, card);
        none->setObjectName(QStringLiteral("player-no-sessions"));
        none->setContentsMargins(16, 16, 16, 16);
        rows->addWidget(none);
    }
    for (qsizetype i = 0; i < m_insights.scoringSessions.size(); ++i) {
        // Dividers go between rows, not before the first: three sessions give two dividers. The
        // layout around the divider provides the 16 pixel inset, since the rows layout has no
        // margins of its own.
        if (i > 0) {
            auto* divider = new QHBoxLayout;
            divider->setContentsMargins(16, 0, 16, 0);
            divider->addWidget(new BCDivider(card));
            rows->addLayout(divider);
        }
        auto* row = new ScoringSessionRow(m_insights.scoringSessions.at(i), card);
        row->setContentsMargins(16, 16, 16, 16);
        rows->addWidget(row);
    }
    historyColumn->addWidget(card);
    historyColumn->addWidget(pageLabel(ScoringHistoryView::note(), [] { return BC::Typography::footnote(); },
                                       BC::Colors::muted, history));
    content->addWidget(history);
}

// --- Page --------------------------------------------------------------------------

PlayerPageView::Model PlayerPageView::compute(const AppStore& store, const std::optional<PlayerInsights>& insights,
                                              const std::optional<QString>& error) {
    // Insights win over an error, and with neither the state stays at its default, loading.
    // Insights without an active team do not count as loaded, because the detail view needs the
    // team's name.
    Model model;
    model.title = QStringLiteral("Player");
    if (insights && store.activeTeam()) {
        model.state = Model::State::loaded;
        model.title = insights->player.name;
    } else if (error) {
        model.state = Model::State::failed;
        model.error = *error;
    }
    return model;
}

PlayerPageView::PlayerPageView(AppStore& store, QString playerID, QWidget* parent)
    : QWidget(parent), m_store(store), m_playerID(std::move(playerID)),
      m_render(this, [this] { return compute(m_store, m_insights.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("player-page-screen"));
    setProperty("navigationTitle", QStringLiteral("Player"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    // The three pages of the stack are created up front; the failed and detail pages stay empty
    // until apply() fills them.
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    auto* progress = new BCProgressBar(QString::fromUtf8("Loading player page…"), std::nullopt);
    progress->setObjectName(QStringLiteral("player-page-loading"));
    loading->addStretch(1);
    loading->addWidget(progress, 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loading);

    m_failedPage = new ScreenContent(24, 600, false);
    m_states->addWidget(m_failedPage);
    m_detailPage = new QWidget;
    m_detailColumn = new QVBoxLayout(m_detailPage);
    m_detailColumn->setContentsMargins(0, 0, 0, 0);
    m_states->addWidget(m_detailPage);

    m_tasks = new BCViewTasks(this);
    // The key of the load task is the active team's id, or an invalid QVariant without a team.
    // When the active team changes, the new key is handed to the task, so the insights follow the
    // team.
    const auto teamKey = [this] {
        const auto team = m_store.activeTeam();
        return team ? QVariant(team->id) : QVariant();
    };
    m_tasks->task(
        QStringLiteral("insights"), [this](CancellationToken) { return load(); }, teamKey());
    connect(&m_store, &AppStore::activeTeamChanged, this,
            [this, teamKey] { m_tasks->setKey(QStringLiteral("insights"), teamKey()); });
    // A refresh runs the same named task again, so it goes through load() like the first time.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("insights")); });
}

PlayerPageView::~PlayerPageView() = default;

QCoro::Task<void> PlayerPageView::load() {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    QPointer<PlayerPageView> self(this);
    AppStore* store = &m_store;
    // The scope is remembered before the request and compared afterwards, so an answer that
    // belongs to an earlier scope is dropped.
    const QUuid scope = m_store.scope();
    // Clearing both values makes compute() report loading, and ensures that an old error or old
    // insights never stand beside the new outcome.
    m_error = std::nullopt;
    m_insights = std::nullopt;
    std::optional<PlayerInsights> answer;
    std::exception_ptr failure;
    try {
        answer = co_await PlayerInsightsRequest::fetch(team->id, m_playerID, &m_store.api());
    } catch (...) {
        // The exception is kept rather than handled here, so that the check below covers success
        // and failure alike.
        failure = std::current_exception();
    }
    // The page may have been deleted during the wait. self must be tested first, and no member may
    // be touched before that.
    if (!self || store->scope() != scope)
        co_return;
    if (failure) {
        // A cancelled load is not an error to show to the user.
        if (isCancellation(failure))
            co_return;
        m_error = APIError::userMessage(failure);
        co_return;
    }
    m_insights = answer;
}

void PlayerPageView::apply(const Model& model) {
    setProperty("navigationTitle", model.title);
    setWindowTitle(model.title);
    switch (model.state) {
    case Model::State::loading:
        m_states->setCurrentWidget(m_loading);
        break;
    case Model::State::failed: {
        // The recovery view is made anew for each failure, since its message is fixed at
        // construction. Deleting a null pointer on the first failure does nothing, and m_recovery
        // is reassigned right below.
        delete m_recovery;
        QPointer<PlayerPageView> self(this);
        auto* recovery = new RecoveryView(QStringLiteral("Player page unavailable"), model.error,
                                          [self] { return retryPlayerPage(self); });
        recovery->setObjectName(QStringLiteral("player-page-recovery"));
        m_recovery = recovery;
        // The cast holds because the constructor creates m_failedPage as a ScreenContent; the
        // member is declared as a plain QWidget.
        static_cast<ScreenContent*>(m_failedPage)->addWidget(recovery);
        m_states->setCurrentWidget(m_failedPage);
        break;
    }
    case Model::State::loaded: {
        const auto insights = m_insights.value();
        const auto team = m_store.activeTeam();
        // The detail view is rebuilt just when the insights differ from those it was built with. A
        // refresh that brings equal data keeps the existing widget, along with a cover changed on
        // it. The dereference relies on compute() reporting loaded only when insights are present.
        if (!m_detail || m_shownInsights != insights) {
            delete m_detail;
            m_detail = new PlayerDetailView(m_store, *insights, team ? team->name : QString(), {}, m_detailPage);
            m_detailColumn->addWidget(m_detail);
            m_shownInsights = insights;
        }
        m_states->setCurrentWidget(m_detailPage);
        break;
    }
    }
}
