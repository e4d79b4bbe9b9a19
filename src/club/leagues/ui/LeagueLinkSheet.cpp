#include "club/leagues/ui/LeagueLinkSheet.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/leagues/LeagueSearch.h"
#include "club/leagues/ui/LeagueComponents.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCFeedback.h"
#include "design/BCSpinEntry.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

void leagueLinkClear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            LeagueUI::discard(w);
        delete item;
    }
}

QWidget* leagueLinkProgress(const QString& label) {
    return new BCProgressBar(label, std::nullopt);
}

QWidget* leagueLinkValueRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(LeagueUI::text(label, BC::Typography::body, BC::Colors::ink, false));
    layout->addStretch(1);
    layout->addWidget(LeagueUI::text(value, BC::Typography::body, BC::Colors::muted));
    return row;
}

} // namespace

LeagueLinkSheet::LeagueLinkSheet(AppStore& store, QWidget* parent)
    : BCSheet(tr("Choose league"), parent), m_store(store) {
    setObjectName(QStringLiteral("league-link-sheet"));
    resize(480, 560);
    setMinimumSize(480, 560);
    m_steps = new QStackedWidget;

    // Leagues.
    auto* leagues = new QWidget;
    auto* leaguesLayout = new QVBoxLayout(leagues);
    leaguesLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("league-link-search"));
    m_search->setPlaceholderText(tr("League or association"));
    m_search->setClearButtonEnabled(true);
    // Longer than any league's name, short name and association together.
    BCCharacterLimit::attach(m_search, 100, nullptr);
    leaguesLayout->addWidget(m_search);
    leaguesLayout->addWidget(page(m_leagueBody), 1);
    connect(m_search, &QLineEdit::textChanged, this, [this] { renderLeagues(); });
    m_steps->addWidget(leagues);
    m_steps->addWidget(page(m_teamBody));
    m_steps->addWidget(page(m_zonesBody));
    setContent(m_steps);
    setConfirm(tr("Link"), [this] { link(); });
    disconnect(cancelButton(), &BCButton::activated, this, nullptr);
    connect(cancelButton(), &BCButton::activated, this, &LeagueLinkSheet::leadingPressed);
    connect(&m_store, &AppStore::leagueWritingChanged, this, [this] { refreshConfirm(); });
    refreshConfirm();
    renderLeagues();
    loadCatalog();
}

QWidget* LeagueLinkSheet::page(QVBoxLayout*& body) {
    auto* content = new ScreenContent(12, 600, true);
    auto* holder = new QWidget;
    body = new QVBoxLayout(holder);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    content->addWidget(holder);
    return content;
}

int LeagueLinkSheet::step() const {
    return m_steps->currentIndex();
}

void LeagueLinkSheet::refreshConfirm() {
    if (!confirmButton())
        return;
    confirmButton()->setVisible(step() == 2);
    // Shown only on the last step, where it greys only while the league is being written: its
    // progress shows in the button.
    const bool writing = step() == 2 && m_store.leagueWriting();
    if (step() == 2)
        setConfirmRefusal(zonesRefusal(), writing);
    else
        setConfirmEnabled(false);
    setConfirmPending(writing);
    cancelButton()->setTitle(step() == 0 ? tr("Cancel") : tr("Back"));
}

std::optional<QString> LeagueLinkSheet::zonesRefusal() const {
    for (BCSpinBox* box : {m_promotion, m_playoff, m_relegation})
        if (box && !BC::shownSpinValue(*box))
            return BC::spinRangeText(*box);
    return std::nullopt;
}

void LeagueLinkSheet::leadingPressed() {
    // "Back" walks the steps; "Cancel" on the first step closes the sheet.
    if (step() > 0)
        back();
    else
        reject();
}

void LeagueLinkSheet::back() {
    if (step() == 0)
        return;
    m_steps->setCurrentIndex(step() - 1);
    setTitle(step() == 0 ? tr("Choose league") : m_league ? m_league->name : QString());
    refreshConfirm();
}

void LeagueLinkSheet::loadCatalog() {
    m_catalogError.reset();
    renderLeagues();
    QPointer<LeagueLinkSheet> self(this);
    AppStore* store = &m_store;
    LeagueUI::tasks().keep([](QPointer<LeagueLinkSheet> self, AppStore* store) -> QCoro::Task<void> {
        std::optional<LeagueLinking::Leagues> catalog;
        std::optional<QString> error;
        try {
            catalog = co_await store->leagueCatalog();
        } catch (...) {
            error = LeagueUI::failureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (catalog)
            self->m_catalog = std::move(catalog);
        else
            self->m_catalogError = error;
        self->renderLeagues();
    }(self, store));
}

void LeagueLinkSheet::renderLeagues() {
    leagueLinkClear(m_leagueBody);
    m_shown.clear();
    if (m_catalogError) {
        m_leagueBody->addWidget(new RecoveryView(tr("SAMS leagues couldn’t load"), *m_catalogError,
                                                 [self = QPointer<LeagueLinkSheet>(this)]() -> QCoro::Task<void> {
                                                     if (self)
                                                         self->loadCatalog();
                                                     co_return;
                                                 }));
        m_leagueBody->addStretch(1);
        return;
    }
    if (!m_catalog) {
        m_leagueBody->addWidget(leagueLinkProgress(tr("Loading SAMS leagues…")));
        m_leagueBody->addStretch(1);
        return;
    }
    m_shown = LeagueLinking::filteredLeagues(m_catalog->leagues, m_search->text());
    if (m_shown.isEmpty()) {
        auto* none = new BCEmptyState(tr("No Results for “%1”").arg(m_search->text()),
                                      tr("Check the spelling or try a new search."), QStringLiteral("magnifyingglass"));
        none->setObjectName(QStringLiteral("league-link-no-results"));
        m_leagueBody->addWidget(none);
    }
    auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    list->setObjectName(QStringLiteral("league-link-leagues"));
    for (const LeagueLinking::League& league : m_shown) {
        auto* label = new QWidget;
        auto* column = new QVBoxLayout(label);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(2);
        column->addWidget(LeagueUI::text(league.name, BC::Typography::body, BC::Colors::ink));
        if (league.association)
            column->addWidget(LeagueUI::text(*league.association, BC::Typography::footnote, BC::Colors::muted));
        auto* row = new LeagueRowButton(label);
        row->setObjectName(QStringLiteral("league-link-league-") + league.uuid);
        row->setAccessibleName(league.name);
        connect(row, &QAbstractButton::clicked, this, [this, league] { chooseLeague(league); });
        list->addRow(row);
    }
    m_leagueBody->addWidget(list);
    if (m_catalog->season) {
        auto* footer = LeagueUI::text(tr("Leagues of the %1 SAMS season.").arg(m_catalog->season->name),
                                      BC::Typography::footnote, BC::Colors::muted);
        footer->setObjectName(QStringLiteral("league-link-season"));
        m_leagueBody->addWidget(footer);
    }
    m_leagueBody->addStretch(1);
}

void LeagueLinkSheet::chooseLeague(const LeagueLinking::League& league) {
    // Choosing a league again makes a new picker that loads again.
    m_league = league;
    m_teams.reset();
    m_teamsError.reset();
    m_steps->setCurrentIndex(1);
    setTitle(league.name);
    refreshConfirm();
    loadTeams();
}

void LeagueLinkSheet::loadTeams() {
    if (!m_league)
        return;
    m_teamsError.reset();
    const quint64 load = ++m_teamsLoad;
    renderTeams();
    QPointer<LeagueLinkSheet> self(this);
    LeagueUI::tasks().keep([](QPointer<LeagueLinkSheet> self, AppStore* store, LeagueLinking::League league,
                              quint64 load) -> QCoro::Task<void> {
        std::optional<QList<TeamLeague::TeamRef>> teams;
        std::optional<QString> error;
        try {
            teams = co_await store->leagueTeams(league);
        } catch (...) {
            error = LeagueUI::failureText(std::current_exception());
        }
        // A picker left for another league drops this answer.
        if (!self || self->m_teamsLoad != load)
            co_return;
        if (teams)
            self->m_teams = std::move(teams);
        else
            self->m_teamsError = error;
        self->renderTeams();
    }(self, &m_store, *m_league, load));
}

void LeagueLinkSheet::renderTeams() {
    leagueLinkClear(m_teamBody);
    if (m_teamsError) {
        m_teamBody->addWidget(new RecoveryView(tr("Teams couldn’t load"), *m_teamsError,
                                               [self = QPointer<LeagueLinkSheet>(this)]() -> QCoro::Task<void> {
                                                   if (self)
                                                       self->loadTeams();
                                                   co_return;
                                               }));
    } else if (!m_teams) {
        m_teamBody->addWidget(leagueLinkProgress(tr("Loading teams…")));
    } else {
        m_teamBody->addWidget(new BCSectionHeader(tr("Which team is yours?")));
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        list->setObjectName(QStringLiteral("league-link-teams"));
        for (const TeamLeague::TeamRef& team : *m_teams) {
            auto* label = new QWidget;
            auto* row = new QHBoxLayout(label);
            row->setContentsMargins(16, 12, 16, 12);
            row->setSpacing(12);
            row->addWidget(new LeagueTeamMark(team, false, 28), 0, Qt::AlignVCenter);
            row->addWidget(LeagueUI::text(team.name, BC::Typography::body, BC::Colors::ink), 1);
            auto* button = new LeagueRowButton(label);
            button->setObjectName(QStringLiteral("league-link-team-") + team.uuid);
            button->setAccessibleName(team.name);
            connect(button, &QAbstractButton::clicked, this, [this, team] { chooseTeam(team); });
            list->addRow(button);
        }
        m_teamBody->addWidget(list);
    }
    m_teamBody->addStretch(1);
}

void LeagueLinkSheet::chooseTeam(const TeamLeague::TeamRef& team) {
    m_team = team;
    m_linkError.reset();
    renderZones();
    // The stored zones when the team is linked to this league already, whichever team is chosen.
    const auto league = m_store.league();
    if (league && league->link && m_league && league->link->leagueUuid == m_league->uuid) {
        m_promotion->setValue(int(std::clamp<qint64>(league->link->promotionPlaces, 0, 8)));
        m_playoff->setValue(int(std::clamp<qint64>(league->link->playoffPlaces, 0, 8)));
        m_relegation->setValue(int(std::clamp<qint64>(league->link->relegationPlaces, 0, 8)));
    }
    m_steps->setCurrentIndex(2);
    setTitle(tr("Link team"));
    refreshConfirm();
}

void LeagueLinkSheet::renderZones() {
    leagueLinkClear(m_zonesBody);
    auto* summary = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    summary->addRow(leagueLinkValueRow(tr("Team"), m_team ? m_team->name : QString()));
    summary->addRow(leagueLinkValueRow(tr("League"), m_league ? m_league->name : QString()));
    if (m_catalog && m_catalog->season)
        summary->addRow(leagueLinkValueRow(tr("Season"), m_catalog->season->name));
    m_zonesBody->addWidget(summary);
    m_zonesBody->addWidget(new BCSectionHeader(tr("Table zones")));
    auto* zones = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
    const auto stepper = [this, zones](const QString& label, const QString& name) {
        auto* row = new QWidget;
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(16, 8, 16, 8);
        column->setSpacing(4);
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(LeagueUI::text(label, BC::Typography::body, BC::Colors::ink, false));
        layout->addStretch(1);
        auto* spin = new BCSpinBox;
        spin->setObjectName(name);
        spin->setRange(0, 8);
        spin->setAccessibleName(label);
        layout->addWidget(spin);
        column->addLayout(layout);
        // A number the box can't take says so under its row; Link waits until it is mended.
        auto* reason = new BCFieldMessage(std::nullopt, std::nullopt, row);
        reason->setObjectName(name + QStringLiteral("-reason"));
        column->addWidget(reason);
        BC::onShownSpinValue(spin, reason, [this, spin, reason](std::optional<int> value) {
            reason->setReason(value ? std::nullopt : std::optional(BC::spinRangeText(*spin)));
            refreshConfirm();
        });
        zones->addRow(row);
        return spin;
    };
    m_promotion = stepper(tr("Promotion places"), QStringLiteral("league-link-promotion"));
    m_playoff = stepper(tr("Playoff places"), QStringLiteral("league-link-playoff"));
    m_relegation = stepper(tr("Relegation places"), QStringLiteral("league-link-relegation"));
    m_zonesBody->addWidget(zones);
    m_zonesBody->addWidget(LeagueUI::text(
        tr("SAMS doesn’t publish these. Use your league’s rules, or leave them at 0 to show the table without zones."),
        BC::Typography::footnote, BC::Colors::muted));
    if (m_linkError) {
        auto* error = LeagueUI::text(*m_linkError, BC::Typography::body, BC::Colors::danger);
        error->setObjectName(QStringLiteral("league-link-error"));
        m_zonesBody->addWidget(error);
    }
    m_zonesBody->addStretch(1);
}

void LeagueLinkSheet::link() {
    if (!m_league || !m_team || m_store.leagueWriting())
        return;
    if (!m_promotion || zonesRefusal())
        return;
    LeagueLinking::Request request;
    request.leagueUuid = m_league->uuid;
    request.leagueName = m_league->name;
    if (m_catalog && m_catalog->season)
        request.seasonName = m_catalog->season->name;
    request.samsTeamUuid = m_team->uuid;
    request.promotionPlaces = m_promotion->value();
    request.playoffPlaces = m_playoff->value();
    request.relegationPlaces = m_relegation->value();
    // The values stay as typed while the old sentence goes at once.
    const int promotion = m_promotion->value();
    const int playoff = m_playoff->value();
    const int relegation = m_relegation->value();
    m_linkError.reset();
    renderZones();
    m_promotion->setValue(promotion);
    m_playoff->setValue(playoff);
    m_relegation->setValue(relegation);
    QPointer<LeagueLinkSheet> self(this);
    LeagueUI::tasks().keep([](QPointer<LeagueLinkSheet> self, AppStore* store, LeagueLinking::Request request) -> QCoro::Task<void> {
        std::optional<QString> error;
        bool linked = false;
        try {
            co_await store->linkLeague(std::move(request));
            linked = true;
        } catch (...) {
            error = LeagueUI::failureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (linked) {
            self->accept();
            co_return;
        }
        if (!error)
            co_return; // cancelled: nothing to say
        const int promotion = self->m_promotion->value();
        const int playoff = self->m_playoff->value();
        const int relegation = self->m_relegation->value();
        self->m_linkError = error;
        self->renderZones();
        self->m_promotion->setValue(promotion);
        self->m_playoff->setValue(playoff);
        self->m_relegation->setValue(relegation);
    }(self, &m_store, std::move(request)));
}
