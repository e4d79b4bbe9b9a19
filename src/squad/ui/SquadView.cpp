/*
 * Shows the squad home held by AppStore as one of four pages and starts the screen's actions:
 * loading, opening a pack and answering for the next training. State flows one way: model()
 * gathers a snapshot from the store and the view's own state members, and apply() shows it,
 * rebuilding the loaded page when the snapshot differs. The actions run as coroutines that change
 * the store or those members, not the widgets. Dialogs work alike, each made by a factory tied to
 * a state member. A coroutine may outlast the view, so it checks a QPointer after waiting before
 * it touches the view again.
 */
#include "squad/ui/SquadView.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAccessible.h"
#include "design/BCAdaptiveGridLayout.h"
#include "design/BCAlert.h"
#include "design/BCComponentKit.h"
#include "design/BCAnnouncer.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "squad/SquadContracts.h"
#include "squad/ui/ManageCardSheet.h"
#include "squad/ui/SquadArt.h"
#include "squad/ui/SquadMatchday.h"
#include "squad/ui/SquadSections.h"
#include "squad/ui/SquadViewTasks.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Long lines wrap here, since footers and error messages have to fit a narrow tile or pane. Plain
// text keeps a message with < or & in it from being read as markup.
BCTextLabel* squadLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// A free function, not a member, so that the recovery page and a running answer can reload the
// squad without holding on to the view. Without a store or an active team it ends at once and
// changes nothing.
QCoro::Task<void> squadHomeLoad(QPointer<AppStore> store) {
    if (!store || !store->activeTeam())
        co_return;
    AppStore* central = store;
    // Each reload of the squad from this screen goes through the same key, whether it comes from
    // the first load, a retry or a saved answer.
    co_await central->loads().run(QStringLiteral("squad"), [central]() -> QCoro::Task<void> {
        co_await central->loadSquad();
    });
}

// The shortest form that still gives the same number: 1.5 stays "1.5" and 2.0 becomes "2", with
// the decimal sign of the locale.
QString squadMultiplier(double multiplier, const QLocale& locale) {
    return locale.toString(multiplier, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// --- Texts -------------------------------------------------------------------------

QString SquadView::weekFooter(const SquadHome& squad) {
    return QStringLiteral("%1 of %2 tokens").arg(squad.week.earned).arg(squad.rules.weeklyTokenCap);
}

QString SquadView::weekLabel(const SquadHome& squad) {
    return QStringLiteral("This week, %1 of %2 Squad Tokens earned").arg(squad.week.earned).arg(squad.rules.weeklyTokenCap);
}

QString SquadView::questFooter(const SideQuests::Board& board) {
    // The result pairs the quest nearest to a step with the amount still missing. The amount is
    // passed to unit as well, so that the word fits the number. No result means no step is left.
    const auto nearest = board.nearestStep();
    if (!nearest)
        return QStringLiteral("All steps reached");
    return QString::number(nearest->second) + u' ' + SideQuests::unit(nearest->first.quest, nearest->second) +
           QStringLiteral(" to the next step");
}

QString SquadView::questLabel(const SideQuests::Board& board) {
    // Only packs still to open count: the board lists opened ones too.
    const qsizetype packs = board.unopenedPacks().size();
    if (packs == 0)
        return QStringLiteral("Side Quests");
    return QStringLiteral("Side Quests, ") + counted(packs, QStringLiteral("pack"), QStringLiteral("packs")) + QStringLiteral(" to open");
}

// The multiplication sign is made from its code point, so a multiplier of 1.5 reads "×1.5 tokens
// now" with an English locale. streakLabel says "times" in its place, for reading aloud.
QString SquadView::streakFooter(const SquadAttendance& attendance, const QLocale& locale) {
    return QString(QChar(0x00D7)) + squadMultiplier(attendance.multiplier, locale) + QStringLiteral(" tokens now");
}

QString SquadView::streakLabel(const SquadAttendance& attendance, const QLocale& locale) {
    return (QStringLiteral("Streak of ") + counted(attendance.currentStreak, QStringLiteral("training"), QStringLiteral("trainings")) +
            QStringLiteral(", times %1 tokens"))
        .arg(squadMultiplier(attendance.multiplier, locale));
}

QString SquadView::packsLabel(const SquadHome& squad) {
    // The cases are tested in the same order as in packsTapped and tileGrid: a pack that can be
    // opened, then an open choice, then the balance. Keep the three in step, or the spoken label
    // would announce something other than what a tap does.
    if (squad.canOpenPack())
        return QStringLiteral("Packs. ") + squad.packLine();
    if (squad.pendingPackOffer)
        return QStringLiteral("Packs. Choose a card from your open pack");
    return QStringLiteral("Packs. %1 of %2 Squad Tokens. %3")
        .arg(squad.tokenBalance)
        .arg(squad.rules.standardPackCost)
        .arg(squad.packLine());
}

QString SquadView::openButtonText(const std::optional<SquadHome>& squad) {
    // The price comes from the loaded rules; 120 stands in while there is no squad.
    return QStringLiteral("Open for %1 tokens").arg(squad ? squad->rules.standardPackCost : 120);
}

// --- Screen ------------------------------------------------------------------------

SquadView::Model SquadView::model() const {
    // Collects everything the screen shows into one value that can be compared. Whatever a page
    // displays should come in through here, because buildLoaded skips its work when two models are
    // equal.
    Model model;
    const auto squad = m_store.squad();
    // The order decides the page. A missing team comes before anything else. An error leads to the
    // failed page just when there is no squad to show, so a reload that fails leaves the page with
    // the earlier data in place.
    if (!m_store.activeTeam()) {
        model.state = Model::State::noTeam;
    } else if (!squad && m_store.squadError()) {
        model.state = Model::State::failed;
        model.error = *m_store.squadError();
    } else if (!squad) {
        model.state = Model::State::loading;
    } else {
        model.state = Model::State::loaded;
        model.squad = squad;
    }
    // The quest store exists once loadTeamParts has created it; until then the model has no board
    // and the quest tile is left out.
    if (SideQuestStore* quests = m_sideQuestsShown.value())
        model.board = quests->board();
    model.writing = m_store.squadWriting();
    model.packError = m_packError.value();
    model.goingError = m_goingError.value();
    model.goingPending = m_goingPending.value();
    return model;
}

// m_render ties model() to apply(). The three presenters each watch one state member and build
// their dialog from it, so other methods open a dialog by setting m_confirmingPack, m_managing or
// m_packSheet instead of creating it themselves.
SquadView::SquadView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_render(this, [this] { return model(); }, [this](const Model& m) { apply(m); }),
      m_confirm(this, &m_confirmingPack, [this] { return confirmation(); }),
      m_manage(this, &m_managing, [this] { return new ManageCardSheet(m_store); }),
      m_sheet(this, &m_packSheet, [this](const PackSheet& sheet) { return packDialog(sheet); }) {
    setObjectName(QStringLiteral("squad"));
    setProperty("navigationTitle", QStringLiteral("Squad"));
    setWindowTitle(QStringLiteral("Squad"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);
    m_noTeam = new NoTeamView;
    m_states->addWidget(m_noTeam);
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    auto* progress = new BCProgressBar(QString::fromUtf8("Loading your Squad…"), std::nullopt);
    progress->setObjectName(QStringLiteral("squad-loading"));
    loading->addStretch(1);
    loading->addWidget(progress);
    loading->addStretch(1);
    m_states->addWidget(m_loading);
    m_failedPage = new QWidget;
    m_failedColumn = new QVBoxLayout(m_failedPage);
    m_failedColumn->setContentsMargins(20, 20, 20, 20);
    // The stretch stays last: apply inserts the recovery view at position 0, above it.
    m_failedColumn->addStretch(1);
    m_states->addWidget(m_failedPage);
    m_loadedPage = new ScreenContent(16, 900, false);
    m_states->addWidget(m_loadedPage);

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("squad"), [this](CancellationToken) { return loadSquadHome(); });
    // The key is the id of the active team, or an empty variant without one. It is worked out anew
    // on each call, so the connection below hands over the team that is active after the change.
    const auto teamKey = [this] {
        const auto team = m_store.activeTeam();
        return team ? QVariant(team->id) : QVariant();
    };
    m_tasks->task(QStringLiteral("team"), [this](CancellationToken) { return loadTeamParts(); }, teamKey());
    // The window's Refresh: the squad and the team's ranks again.
    BCRefresh::provide(this, [this] {
        m_tasks->restart(QStringLiteral("squad"));
        m_tasks->restart(QStringLiteral("team"));
    });
    connect(&m_store, &AppStore::activeTeamChanged, this,
            [this, teamKey] { m_tasks->setKey(QStringLiteral("team"), teamKey()); });
}

SquadView::~SquadView() = default;

// Loads the home and then looks for a pack choice left open. The order matters, since the offer is
// read from the freshly loaded squad.
QCoro::Task<void> SquadView::loadSquadHome() {
    QPointer<SquadView> self(this);
    co_await squadHomeLoad(QPointer<AppStore>(&m_store));
    // The view may have been destroyed during the wait. m_store is reached through the view, so
    // even reading it has to come after this test.
    if (!self)
        co_return;
    // An unfinished two-card choice reopens whenever the screen is shown.
    if (const auto squad = m_store.squad(); squad && squad->pendingPackOffer)
        m_packSheet = PackSheet{*squad->pendingPackOffer};
}

QCoro::Task<void> SquadView::loadTeamParts() {
    QPointer<SquadView> self(this);
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    // The fine board is fetched just when the store has none yet. A failure is swallowed on
    // purpose of this order: the side quests below load with or without it.
    if (!m_store.fineBoard()) {
        AppStore* central = &m_store;
        try {
            co_await central->loadFineBoard(); // joins a load already running
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    // The quest store belongs to one team. It is kept while the team stays the same, so that a
    // refresh reloads it in place, and replaced when the id differs. m_sideQuests owns it;
    // m_sideQuestsShown is the plain pointer that model() reads and has to be set again with each
    // new store. The handler passed in drops the errors it is given.
    if (!m_sideQuests || m_sideQuests->teamID() != team->id) {
        m_sideQuests = std::make_unique<SideQuestStore>(team->id, &m_store.api(), [](std::exception_ptr) {});
        m_sideQuestsShown = m_sideQuests.get();
    }
    SideQuestStore* quests = m_sideQuests.get();
    QPointer<SideQuestStore> held(quests);
    co_await quests->load();
}

// Reloads the home alone, while the window's Refresh also restarts the team's part. Nothing of the
// view is used after the wait, so no guard is needed here.
QCoro::Task<void> SquadView::refresh() {
    co_await squadHomeLoad(QPointer<AppStore>(&m_store));
}

void SquadView::packsTapped() {
    const auto squad = m_store.squad();
    if (!squad)
        return;
    // Opening a pack spends tokens and therefore asks first. An offer already waiting goes
    // straight back to the choice. With neither, the tap does nothing.
    if (squad->canOpenPack())
        m_confirmingPack = true;
    else if (squad->pendingPackOffer)
        m_packSheet = PackSheet{*squad->pendingPackOffer};
}

void SquadView::openPack() {
    // An earlier message is cleared before the new attempt, so it does not stand beside the
    // progress of this one.
    m_packError = std::nullopt;
    // The coroutine takes its values as parameters because those are copied into its frame.
    // Captures would live in the lambda object, a temporary that is gone while the coroutine is
    // still waiting. The task is handed to squadViewTasks, not to m_tasks, which belongs to the
    // view.
    squadViewTasks().keep([](QPointer<SquadView> view, AppStore* store) -> QCoro::Task<void> {
        std::optional<APIContracts::PackPurchase> answer;
        std::exception_ptr failure;
        try {
            answer = co_await store->openPack();
        } catch (...) {
            failure = std::current_exception();
        }
        // The purchase has been answered by now; without a view there is simply nobody to show the
        // result to. An open choice can still come back through loadSquadHome.
        if (!view)
            co_return;
        // The answer holds either an offer of two cards to choose from or one finished card. Each
        // kind sets m_packSheet with its own type, and packDialog picks the dialog by that type.
        if (!failure && answer && answer->offer) {
            view->m_packSheet = PackSheet{*answer->offer};
            BCAnnouncer::announce(QStringLiteral("Two card choices revealed"), view);
            co_return;
        }
        if (!failure && answer && answer->card) {
            const auto definition = CardDefinition::fromKind(answer->card->type);
            // A card type without a definition is still revealed, with the default definition, so
            // the purchase does not end in silence.
            view->m_packSheet = PackSheet{definition.value_or(CardDefinition())};
            BCAnnouncer::announce(QStringLiteral("Pack opened"), view);
            co_return;
        }
        // An answer with neither offer nor card is turned into an error, so it takes the same path
        // to the screen as a failed call.
        if (!failure)
            failure = std::make_exception_ptr(APIError::server(500, QStringLiteral("The pack did not return a card choice.")));
        // A cancelled call is not a failure the player needs to read about, so it leaves no
        // message.
        if (!isCancellation(failure))
            view->m_packError = APIError::userMessage(failure);
    }(QPointer<SquadView>(this), &m_store));
}

// Answers "going" for the next training. The error is cleared and the pending flag set before the
// task starts, so the matchday card can show the wait at once.
void SquadView::sayGoing(const SquadHome& squad) {
    if (!squad.nextTraining)
        return;
    m_goingError = std::nullopt;
    m_goingPending = true;
    // View and store are both held weakly, and the training's id is copied, because each of them
    // can change or go away between the steps.
    squadViewTasks().keep([](QPointer<SquadView> view, QPointer<AppStore> store, QString training) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            // The event's detail is loaded before the answer is saved. If that load fails, the
            // exception skips the saving and the message below is shown.
            if (store)
                co_await store->loadEventDetail(training);
            if (store)
                co_await store->saveResponse(training, std::nullopt, ResponseStatus::going, QString());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // The home is loaded again before the announcement, so that the screen has had the
            // chance to show the open slot the words speak of.
            co_await squadHomeLoad(store);
            if (view)
                BCAnnouncer::announce(QStringLiteral("You're in. Your card slot is open"), view);
        } else if (view && !isCancellation(failure)) {
            view->m_goingError = APIError::userMessage(failure);
        }
        // Reached after a failed or cancelled answer too, so the card does not stay in its waiting
        // state.
        if (view)
            view->m_goingPending = false;
    }(QPointer<SquadView>(this), QPointer<AppStore>(&m_store), squad.nextTraining->id));
}

QDialog* SquadView::confirmation() {
    // The price is read when the dialog is built, from the same rules the tile uses. Within this
    // screen the confirm button is the one way to openPack.
    const QString open = openButtonText(m_store.squad());
    return BCAlert::make(this, QStringLiteral("Open a Standard Pack?"),
                         QStringLiteral("The card goes to your hand. Playing it for a training is a separate step."),
                         {{open, BCAlert::Role::confirm, [this] { openPack(); }},
                          {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
}

QDialog* SquadView::packDialog(const PackSheet& sheet) {
    // The sheet holds one of two types: an offer, which needs the store, or the card that was
    // drawn. If a third type is ever added, it needs a branch here, since std::get would throw for
    // it.
    if (const auto* offer = std::get_if<SquadHome::PackOffer>(&sheet.value))
        return new PackChoiceSheet(m_store, *offer);
    return new PackRevealSheet(std::get<CardDefinition>(sheet.value));
}

void SquadView::apply(const Model& model) {
    switch (model.state) {
    case Model::State::noTeam: m_states->setCurrentWidget(m_noTeam); break;
    case Model::State::loading: m_states->setCurrentWidget(m_loading); break;
    case Model::State::failed:
        // The recovery view is kept while the message stays the same, so a render for another
        // reason does not replace the button under the user's pointer or focus. Deleting is
        // harmless the first time, when the pointer is null.
        if (!m_recovery || m_recoveryText != model.error) {
            delete m_recovery;
            // The retry holds the store weakly, and squadHomeLoad does nothing if the store is
            // gone by then.
            QPointer<AppStore> store(&m_store);
            m_recovery = new RecoveryView(QString::fromUtf8("Squad couldn’t load"), model.error,
                                          [store] { return squadHomeLoad(store); }, m_failedPage);
            m_recovery->setObjectName(QStringLiteral("squad-recovery"));
            m_recoveryText = model.error;
            m_failedColumn->insertWidget(0, m_recovery);
        }
        m_states->setCurrentWidget(m_failedPage);
        break;
    case Model::State::loaded:
        // The page is filled before it is brought to the front, so it never appears with old
        // content.
        buildLoaded(model);
        m_states->setCurrentWidget(m_loadedPage);
        break;
    }
}

void SquadView::buildLoaded(const Model& model) {
    // An equal model leaves the page alone. A rebuild destroys each widget on it, and with them
    // the keyboard focus, so it should happen just for a real change.
    if (m_shownLoaded == model)
        return;
    m_shownLoaded = model;
    // Deleting the body takes its child widgets and layouts along and removes it from the page.
    // The pointer is set anew on the next line, so it does not dangle.
    delete m_loadedBody;
    m_loadedBody = new QWidget;
    m_loadedBody->setObjectName(QStringLiteral("squad-content"));
    auto* column = new QVBoxLayout(m_loadedBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const SquadHome& squad = *model.squad;

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(new SquadTokenPill(squad.tokenBalance, m_loadedBody));
    column->addLayout(top);
    const auto boot = m_store.bootstrap();
    // The second callback copies the squad, because the model is a reference that ends with this
    // call while the button may be pressed much later. The user's id is passed as missing until
    // the bootstrap data is there.
    auto* matchday = new SquadMatchdayCard(squad, boot ? std::optional<QString>(boot->user.id) : std::nullopt,
                                           model.goingPending, [this] { manage(); }, [this, squad] { sayGoing(squad); },
                                           m_loadedBody);
    column->addWidget(matchday);
    if (model.goingError) {
        auto* going = squadLabel(*model.goingError, [] { return BC::Typography::footnote(); }, BC::Colors::danger,
                                 m_loadedBody);
        going->setObjectName(QStringLiteral("squad-going-error"));
        column->addWidget(going);
    }
    // The days on the cards are counted from this moment and stay as they are until the page is
    // built again.
    auto* hand = new SquadHand(squad, [this] { manage(); }, QDateTime::currentDateTimeUtc(), m_loadedBody);
    hand->setContentsMargins(0, 8, 0, 0);
    column->addWidget(hand);
    auto* grid = tileGrid(model, m_loadedBody);
    grid->setContentsMargins(0, 4, 0, 0);
    column->addWidget(grid);
    // The pack's message and progress stand directly below the tiles, near the one that started
    // the purchase, as the answer's error stands below the matchday card.
    if (model.packError) {
        auto* error = squadLabel(*model.packError, [] { return BC::Typography::footnote(); }, BC::Colors::danger,
                                 m_loadedBody);
        error->setObjectName(QStringLiteral("squad-pack-error"));
        column->addWidget(error);
    }
    if (model.writing) {
        auto* opening = new BCProgressBar(QString::fromUtf8("Opening pack…"), std::nullopt, std::nullopt, m_loadedBody);
        opening->setObjectName(QStringLiteral("squad-opening"));
        column->addWidget(opening);
    }
    m_loadedPage->addWidget(m_loadedBody);
}

// Builds the tiles in reading order. "This week" and "Packs" are there for each loaded squad; side
// quests need a board with quests, and the streak needs attendance data.
QWidget* SquadView::tileGrid(const Model& model, QWidget* parent) {
    const SquadHome& squad = *model.squad;
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("squad-tiles"));
    auto* layout = new BCAdaptiveGridLayout(grid);
    layout->setColumnSpacing(12);
    layout->setRowSpacing(12);

    // This week: the road to the route screen.
    auto* weekFooterLabel = squadLabel(weekFooter(squad), [] { return BC::Typography::subheadline(); }, BC::Colors::muted,
                                       nullptr);
    // The road and the footer are made without a parent because the tile adopts both.
    auto* week = new SquadTile(QStringLiteral("This week"), std::nullopt, new SquadWeekRoad(squad), weekFooterLabel, grid);
    week->setObjectName(QStringLiteral("squad-rewards"));
    week->setAccessibleName(weekLabel(squad));
    BCAccessible::setCombined(week);
    // The view does not open the other screen itself; it names the destination in a signal and
    // leaves the navigation to whoever listens.
    week->setAction([this] { emit destinationRequested(QStringLiteral("squadRoute"), QString()); });
    layout->addWidget(week);

    // Packs.
    auto* packArt = new QWidget;
    auto* artRow = new QHBoxLayout(packArt);
    artRow->setContentsMargins(0, 0, 0, 0);
    auto* art = new SquadPackArt(squad.packProgress(), packArt);
    art->setFixedWidth(54);
    artRow->addWidget(art, 0, Qt::AlignHCenter);
    auto* packFooter = new QWidget;
    auto* footerColumn = new QVBoxLayout(packFooter);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(8);
    auto* line = squadLabel(squad.packLine(), [] { return BC::Typography::subheadline(); }, BC::Colors::ink, packFooter,
                            QFont::DemiBold);
    line->setObjectName(QStringLiteral("squad-pack-line"));
    footerColumn->addWidget(line);
    footerColumn->addWidget(new SquadPackBar(squad, packFooter));
    auto* packs = new SquadTile(QStringLiteral("Packs"), std::nullopt, packArt, packFooter, grid);
    packs->setAccessibleName(packsLabel(squad));
    BCAccessible::setCombined(packs);
    // The state picks the object name as well as the action. A tile with neither a pack to open
    // nor a choice to finish gets no action, so it cannot be focused or pressed. Both active cases
    // call packsTapped, which looks at the store again at the time of the tap.
    if (squad.canOpenPack()) {
        packs->setObjectName(QStringLiteral("squad-open-pack"));
        BCAccessible::setHint(packs, QStringLiteral("Spend %1 Squad Tokens on a pack").arg(squad.rules.standardPackCost));
        packs->setAction([this] { packsTapped(); });
    } else if (squad.pendingPackOffer) {
        packs->setObjectName(QStringLiteral("squad-resume-pack-choice"));
        packs->setAction([this] { packsTapped(); });
    } else {
        packs->setObjectName(QStringLiteral("squad-packs"));
    }
    layout->addWidget(packs);

    // Side quests, once the board has quests.
    if (model.board && !model.board->quests.isEmpty()) {
        const SideQuests::Board& board = *model.board;
        auto* medals = new QWidget;
        auto* medalRow = new QHBoxLayout(medals);
        medalRow->setContentsMargins(0, 0, 0, 0);
        medalRow->setSpacing(4);
        // Each quest gets a medal in the board's order. One without a medal yet takes bronze as a
        // placeholder, and the flag after the size tells SideQuestMedal that it has not been
        // earned.
        for (const SideQuests::Progress& progress : board.quests)
            medalRow->addWidget(new SideQuestMedal(progress.medal.value_or(SideQuests::Medal::bronze), 30,
                                                   progress.medal.has_value(), medals));
        medalRow->addStretch(1);
        // Zero becomes a missing value, since the tile would otherwise draw a badge with a 0.
        const qsizetype open = board.unopenedPacks().size();
        auto* quests = new SquadTile(QStringLiteral("Side Quests"), open > 0 ? std::optional<qint64>(open) : std::nullopt,
                                     medals,
                                     squadLabel(questFooter(board), [] { return BC::Typography::subheadline(); },
                                                BC::Colors::muted, nullptr),
                                     grid);
        quests->setObjectName(QStringLiteral("squad-side-quests"));
        quests->setAccessibleName(questLabel(board));
        BCAccessible::setCombined(quests);
        quests->setAction([this] { emit destinationRequested(QStringLiteral("sideQuests"), QString()); });
        layout->addWidget(quests);
    }

    // Streak.
    if (squad.attendance) {
        auto* visual = new QWidget;
        auto* row = new QHBoxLayout(visual);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new BCSymbolLabel(QStringLiteral("flame.fill"), [] { return BC::Typography::title2(); },
                                         BC::Colors::warning, visual));
        row->addWidget(squadLabel(QString::number(squad.attendance->currentStreak),
                                  [] {
                                      // The condensed stretch is set inside the font function, so
                                      // it is applied again whenever the label asks for its font.
                                      QFont f = BC::Typography::display();
                                      f.setStretch(QFont::Condensed);
                                      return f;
                                  },
                                  BC::Colors::ink, visual, QFont::Black));
        row->addStretch(1);
        // This tile gets no action: it informs and leads nowhere, so the keyboard focus passes it
        // by.
        auto* streak = new SquadTile(QStringLiteral("Streak"), std::nullopt, visual,
                                     squadLabel(streakFooter(*squad.attendance), [] { return BC::Typography::subheadline(); },
                                                BC::Colors::muted, nullptr),
                                     grid);
        streak->setObjectName(QStringLiteral("squad-streak"));
        streak->setAccessibleName(streakLabel(*squad.attendance));
        BCAccessible::setCombined(streak);
        layout->addWidget(streak);
    }
    // Columns of 150 at the normal text size, and never narrower than the least a tile needs
    // (its title beside its count): at larger sizes the tiles take fewer, wider columns.
    const auto fitColumns = [layout] {
        // The widest need among the tiles wins: needs of 130, 140 and 180 give columns of at least
        // 180, while 130 and 140 alone leave it at 150.
        int least = 150;
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* tile = layout->itemAt(i)->widget())
                least = std::max(least, tile->minimumSizeHint().width());
        layout->setMinimumColumnWidth(least);
    };
    // The measuring goes through the tiles already in the layout, so it has to come after the last
    // one is added.
    fitColumns();
    // Measured again once the tiles' texts have followed a change of text size.
    BCKit::onTypeSizeChanged(grid, [grid, fitColumns] {
        // Queuing lets the labels finish with the change before they are measured. The grid is the
        // call's context, so a call still waiting is dropped when the grid is deleted, and the
        // layout it captured goes with the grid.
        QMetaObject::invokeMethod(grid, fitColumns, Qt::QueuedConnection);
    });
    return grid;
}
