/*
 * Turns the guest home and the loaded board into a ranked list for one team, and separately builds
 * the card that greets a newly unlocked leaderboard. In the list view, state flows one way: the
 * picked team, board and error live in properties, compute folds them with the store's guest home
 * into a Model, and apply puts that Model on the widgets. The shown team's id is also the key of
 * the "board" task, so choosing a team leads through apply to loadBoard, which writes the board or
 * error that the next Model carries. The greeting card holds no store; it reports its answer
 * through the two callbacks it is given.
 */
#include "club/guests/GuestRanksView.h"
#include "design/BCRefresh.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/guests/GuestViewSupport.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The trophy of the greeting card on its selected-colour circle.
class GuestRanksTrophy : public QWidget {
public:
    explicit GuestRanksTrophy(QWidget* parent) : QWidget(parent) {
        setFixedSize(112, 112);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* symbol = new BCSymbolLabel(QStringLiteral("trophy.fill"), [] { return BC::systemFont(56, QFont::DemiBold); },
                                         BC::Colors::actionSolid, this);
        layout->addWidget(symbol, 0, Qt::AlignCenter);
        // Decoration only: the card's title already says in words what the trophy shows.
        BCAccessible::setHidden(this);
    }

protected:
    // The fixed 112 by 112 size makes this ellipse a circle. The colour is looked up at each paint
    // instead of being stored.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BCKit::color(this, BC::Colors::selected));
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// A fixed teamID wins even when something is selected: with teamID "a" and selected "b" the id is
// "a". An id that is not in the home gives nullopt; it does not fall back to the first leaderboard
// team.
std::optional<GuestTeam> GuestRanksView::shownTeam(const std::optional<GuestHome>& home,
                                                   const std::optional<QString>& teamID,
                                                   const std::optional<QString>& selected) {
    if (!home)
        return std::nullopt;
    std::optional<QString> id = teamID ? teamID : selected;
    if (!id) {
        // Only this default is limited to teams with a leaderboard. The search below runs over all
        // the home's teams, so a fixed or picked id needs only to be among those.
        const QList<GuestTeam> unlocked = home->leaderboardTeams();
        if (unlocked.isEmpty())
            return std::nullopt;
        id = unlocked.first().id;
    }
    for (const GuestTeam& team : home->teams)
        if (team.id == *id)
            return team;
    return std::nullopt;
}

GuestRanksView::Model GuestRanksView::compute(const AppStore& store, const std::optional<QString>& teamID,
                                              const std::optional<QString>& selected,
                                              const std::optional<GuestLeaderboard>& board,
                                              const std::optional<QString>& error) {
    Model model;
    const auto home = store.guestHome();
    model.team = shownTeam(home, teamID, selected);
    // Without a team the board and error stay out of the Model, even if an earlier load left some
    // in the view.
    if (!model.team)
        return model;
    // A team was found, so home holds a value here. The menu needs a real choice: one leaderboard
    // team leaves the list empty, two put both in it, and a fixed team never gets a menu.
    if (!teamID && home->leaderboardTeams().size() > 1)
        model.menuTeams = home->leaderboardTeams();
    model.board = board;
    model.error = error;
    return model;
}

// The render's lambdas read the members through this. It is declared last in the class, so the
// properties it reads are constructed before it and destroyed after it; keep that order.
GuestRanksView::GuestRanksView(AppStore& store, std::optional<QString> teamID, QWidget* parent)
    : QWidget(parent), m_store(store), m_teamID(std::move(teamID)), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] { return compute(m_store, m_teamID, m_selected.value(), m_board.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("guest-ranks"));
    setProperty("navigationTitle", tr("Ranks"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new ScreenContent(16, 600, false, {}, this);
    outer->addWidget(content);

    m_empty = new BCEmptyState(tr("Ranks unlock with your first Team Point"),
                               tr("Train with the team and earn a Team Point to see where you stand."),
                               QStringLiteral("trophy"));
    m_empty->setObjectName(QStringLiteral("guest-ranks-empty"));
    content->addWidget(m_empty);

    m_shown = new QWidget;
    auto* shown = new QVBoxLayout(m_shown);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(16);
    auto* head = new QVBoxLayout;
    head->setSpacing(4);
    m_menu = new BCComboBox(m_shown);
    m_menu->setObjectName(QStringLiteral("guest-ranks-team"));
    m_menu->setAccessibleName(tr("Team"));
    // QComboBox emits activated only for a choice by the user, so apply setting the current index
    // does not come back here as a selection. The item data is the team id that apply stored with
    // each name.
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        selectTeam(m_menu->itemData(index).toString());
    });
    head->addWidget(m_menu, 0, Qt::AlignLeft);
    m_teamName = new BCTextLabel(QString(), [] { return BC::Typography::title3(); }, BC::Colors::ink, m_shown);
    // Team names are data, so markup in one is shown as typed. The greeting's message does the
    // same.
    m_teamName->setTextFormat(Qt::PlainText);
    m_teamName->setObjectName(QStringLiteral("guest-ranks-team-name"));
    head->addWidget(m_teamName);
    head->addWidget(new BCTextLabel(tr("You stand among the players as a guest. Team Points count; streaks and tokens "
                                       "stay with the team."),
                                    [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_shown));
    shown->addLayout(head);
    m_errorSlot = new QWidget(m_shown);
    m_errorLayout = new QVBoxLayout(m_errorSlot);
    m_errorLayout->setContentsMargins(0, 0, 0, 0);
    shown->addWidget(m_errorSlot);
    m_rows = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, m_shown);
    m_rows->setObjectName(QStringLiteral("guest-ranks-list"));
    shown->addWidget(m_rows);
    m_loading = new BCProgressBar(tr("Loading ranks…"), std::nullopt, std::nullopt, m_shown);
    m_loading->setObjectName(QStringLiteral("guest-ranks-loading"));
    shown->addWidget(m_loading);
    content->addWidget(m_shown);

    BCRefresh::provide(this, [this] { guestTasks().keep(loadBoard()); });
    QPointer<GuestRanksView> self(this);
    // Registered before the flush below, because apply sets this task's key once a team is known.
    // The guarded pointer turns a run that starts after the view is gone into a no-op.
    m_tasks->task(QStringLiteral("board"), [self](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->loadBoard(std::move(token));
    });
    m_render.flush();
}

// The flush runs at once, so the heading follows the choice without waiting for the new board.
void GuestRanksView::selectTeam(const QString& teamID) {
    m_selected = teamID;
    m_render.flush();
}

QCoro::Task<void> GuestRanksView::loadBoard(CancellationToken token) {
    const auto team = shownTeam(m_store.guestHome(), m_teamID, m_selected.value());
    if (!team)
        co_return;
    // Clearing the error first takes the recovery view away during a retry; if no board has loaded
    // yet, the progress bar shows again.
    m_error = std::nullopt;
    QPointer<GuestRanksView> self(this);
    AppStore* store = &m_store;
    // Copied before the suspension, so the request keeps its own team id whatever is picked
    // meanwhile.
    const QString teamID = team->id;
    GuestLeaderboard board;
    bool loaded = false;
    QString failure;
    try {
        board = co_await store->loadGuestLeaderboard(teamID);
        loaded = true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancellation leaves the failure text empty, so neither branch at the end runs and no
        // error appears.
        if (!isCancellation(error))
            failure = APIError::userMessage(error);
    }
    // A load cut short by a change of team, or by the view going, changes nothing.
    if (!self || token.isCancelled())
        co_return;
    // A success leaves the error as cleared above. A failure does not touch the board, so rows
    // loaded earlier stay on screen under the error.
    if (loaded)
        self->m_board = board;
    else if (!failure.isEmpty())
        self->m_error = failure;
}

void GuestRanksView::apply(const Model& model) {
    m_empty->setVisible(!model.team);
    m_shown->setVisible(model.team.has_value());
    if (!model.team)
        return;
    // A new shown team restarts the board's task (the old board stays until the new one comes).
    m_tasks->setKey(QStringLiteral("board"), model.team->id);
    m_menu->setVisible(!model.menuTeams.isEmpty());
    if (!model.menuTeams.isEmpty()) {
        // clear, addItem and setCurrentIndex change the current index as the menu is refilled,
        // which happens on each apply with a menu. Blocking keeps those passing changes from the
        // combo's listeners.
        m_menu->blockSignals(true);
        m_menu->clear();
        for (const GuestTeam& team : model.menuTeams)
            m_menu->addItem(team.name, team.id);
        m_menu->setCurrentIndex(m_menu->findData(model.team->id));
        m_menu->blockSignals(false);
    }
    // The menu already names the current team, so the plain label shows only when there is no
    // menu.
    m_teamName->setVisible(model.menuTeams.isEmpty());
    m_teamName->setText(model.team->name);

    // Rebuilt only when the message differs from the one on screen, so a change of board or team
    // alone does not replace the retry control.
    if (model.error != m_shownError) {
        m_shownError = model.error;
        // takeAt hands over the layout item but does not delete its widget, so both are deleted
        // here.
        while (QLayoutItem* item = m_errorLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (model.error) {
            QPointer<GuestRanksView> self(this);
            auto* recovery = new RecoveryView(tr("Ranks couldn’t load"), *model.error, [self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->loadBoard();
            });
            recovery->setObjectName(QStringLiteral("guest-ranks-error"));
            m_errorLayout->addWidget(recovery);
        }
    }
    m_errorSlot->setVisible(model.error.has_value());

    // Both sides start empty, so the first pass builds nothing. Later passes with an equal board
    // keep the existing rows.
    if (model.board != m_shownBoard) {
        m_shownBoard = model.board;
        m_rows->clearRows();
        if (model.board) {
            int rank = 0;
            for (const GuestLeaderboard::Entry& entry : model.board->leaderboard) {
                // The rank is the entry's place in the received order and the points are not
                // compared: 30, 30 and 10 points in that order get ranks 1, 2 and 3.
                auto* row = new BCRankRow(++rank, entry.firstName, std::nullopt, std::nullopt, entry.totalPoints,
                                          tr("Team Points"), std::nullopt, entry.isViewer, entry.isGuest);
                row->setObjectName(QStringLiteral("guest-rank-") + entry.id);
                m_rows->addRow(row);
            }
        }
    }
    m_rows->setVisible(model.board.has_value());
    // The bar stands for the first load only: once a board or an error is there, later loads run
    // without it.
    m_loading->setVisible(!model.board && !model.error);
}

RanksUnlockedView::RanksUnlockedView(GuestTeam team, std::function<void()> onOpen, std::function<void()> onLater,
                                     QWidget* parent)
    : QWidget(parent), m_team(std::move(team)) {
    setObjectName(QStringLiteral("ranks-unlocked"));
    setMaximumWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    m_trophy = new GuestRanksTrophy(this);
    column->addWidget(m_trophy, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title = new BCTextLabel(tr("Ranks unlocked"), [] { return BC::Typography::title2(); }, BC::Colors::ink, this);
    title->setAlignment(Qt::AlignHCenter);
    BCAccessible::setHeading(title);
    texts->addWidget(title);
    // Reads the name from m_team, since the team parameter was moved from in the initialiser list.
    auto* body = new BCTextLabel(tr("Your first Team Point at ") + m_team.name +
                                     tr(". See where you stand among the players."),
                                 [] { return BC::Typography::body(); }, BC::Colors::muted, this);
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignHCenter);
    body->setObjectName(QStringLiteral("ranks-unlocked-message"));
    texts->addWidget(body);
    column->addLayout(texts);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    m_open = new BCButton(tr("See ranks"), QStringLiteral("trophy"), BCButton::Variant::primary, BCButton::Size::large,
                          true, false, std::move(onOpen), this);
    m_open->setObjectName(QStringLiteral("ranks-unlocked-open"));
    m_later = new BCButton(tr("Later"), QString(), BCButton::Variant::ghost, BCButton::Size::medium, true, false,
                           std::move(onLater), this);
    buttons->addWidget(m_open);
    buttons->addWidget(m_later);
    column->addLayout(buttons);
    // Until it comes on screen the trophy is hidden (at once in place under reduce motion).
    m_shown = BCKit::reduceMotion();
    m_trophy->setVisible(m_shown);
}

void RanksUnlockedView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again, so the flag keeps the greeting to
    // one announcement.
    if (m_announced)
        return;
    m_announced = true;
    m_shown = true;
    m_trophy->setVisible(true);
    BCAnnouncer::announce(tr("Ranks unlocked"), this);
}
