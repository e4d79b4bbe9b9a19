/*
 * Builds the "This week" page: the week's trainings, the pair bonus, progress to the next pack,
 * the player's bookings and the rules. The constructor gives m_render two callbacks: compute
 * condenses the store's route, error and squad into a Model, and apply turns a Model into widgets.
 * Loading runs separately, through routeLoad, which asks the store to load under a key; reload,
 * refresh and the retry of the error page go through it. The SquadRouteTexts functions work out
 * wording and amounts from plain values, without touching widgets or the store. The pages must be
 * in m_states before apply runs, as it switches between them.
 */
#include "squad/ui/SquadRouteView.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "design/BCAccessible.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <memory>
#include <utility>

namespace {

// Plain text is forced because titles and reasons come from data: a title such as "<b>Serve</b>"
// must show its characters rather than turn bold. A weight of Normal means "leave the font's own
// weight alone", so passing it does not make an already bolder font lighter.
BCTextLabel* routeLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// Both arguments are taken by value so that they live in the coroutine itself and outlast the
// caller's copies. With the store gone or no active team it finishes at once and loads nothing, so
// callers can await it without checking first.
QCoro::Task<void> routeLoad(QPointer<AppStore> store, QString key) {
    if (!store || !store->activeTeam())
        co_return;
    AppStore* central = store;
    // Decided once, before the work is handed to run under the same key. Any key other than
    // "squadRoute" loads the squad, so a third kind of load needs its own branch here and not just
    // a new string.
    const bool route = key == QLatin1String("squadRoute");
    co_await central->loads().run(key, [central, route]() -> QCoro::Task<void> {
        if (route)
            co_await central->loadSquadRoute();
        else
            co_await central->loadSquad();
    });
}

QWidget* routeRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    return row;
}

} // namespace

namespace SquadRouteTexts {

// Zero and one have sentences of their own because they differ in more than the number: zero drops
// the encouragement, and one is written out as a word. From two on, counted receives the number
// and both noun forms.
QString weekSummary(qsizetype sessions) {
    if (sessions == 0)
        return QStringLiteral("No trainings this week.");
    if (sessions == 1)
        return QStringLiteral("One training this week. Keep showing up.");
    return counted(sessions, QStringLiteral("training"), QStringLiteral("trainings")) + QStringLiteral(" this week. Keep showing up.");
}

// There is no default case, so a compiler that checks enum switches can point here when a state is
// added. The empty string after the switch is only reached by a value outside the listed states.
QString statusText(const SquadRoute::Session& session) {
    using State = SquadRoute::Session::State;
    switch (session.state) {
    case State::earned: return QStringLiteral("Attended · tokens earned");
    case State::waiting: return QStringLiteral("Attended · waiting for your coach to record it");
    case State::missed:
        // An absent flag counts as not protected, so the sentence about the protected streak needs
        // an explicit true.
        return session.streakProtected.value_or(false)
                   ? QStringLiteral("Not attended · streak protected by Libero's Lifeline")
                   : QStringLiteral("Not attended");
    case State::going: return QString::fromUtf8("You’re in. Be there to earn tokens.");
    case State::open: return QStringLiteral("Respond Going to earn tokens");
    }
    return {};
}

// Earned is tested first, so a recorded attendance shows its amount even if the player had
// answered NO. After that, a NO or a missed training gives nullopt, and the row is drawn without
// an amount. The rest show a possible amount: expectedTokens of 12 gives "Up to +12". In both
// forms a value missing from the session falls back to the attendance tokens of the rules.
std::optional<QString> tokenText(const SquadRoute::Session& session, const SquadHome::Rules& rules) {
    using State = SquadRoute::Session::State;
    if (session.state == State::earned)
        return u'+' + QString::number(session.tokens.value_or(rules.attendanceTokens));
    if (session.viewerRsvp == u"NO" || session.state == State::missed)
        return std::nullopt;
    return QStringLiteral("Up to +") + QString::number(session.expectedTokens.value_or(rules.attendanceTokens));
}

// Compares what is still lacking with what this week can bring. With balance 70 and cost 100, 30
// are lacking: possible 20 gives the plain count of 30 more tokens, while possible 30 already
// gives "30 to go", since an exact match counts as reachable. A balance of 100 or 120 leaves 0 or
// -20, and both mean there is enough.
QString rewardNote(qint64 balance, qint64 cost, qint64 possible) {
    const qint64 remaining = cost - balance;
    if (remaining < 1)
        return QStringLiteral("You have enough for a Standard Pack. Opening one is always your choice.");
    if (possible < remaining)
        return counted(remaining, QStringLiteral("more Squad Token"), QStringLiteral("more Squad Tokens")) +
               QStringLiteral(" to your next Standard Pack.");
    return QString::number(remaining) +
           QStringLiteral(" to go. Showing up this week could get you there. Opening the pack is still your choice.");
}

// Only gains need a sign added, since QString::number writes the minus itself: 5 becomes "+5", -5
// stays "-5" and 0 stays "0".
QString amountText(qint64 delta) {
    return delta >= 1 ? u'+' + QString::number(delta) : QString::number(delta);
}

QString activityLabel(const SquadRoute::Activity& entry, const QLocale& locale) {
    QString label = entry.title();
    if (entry.eventTitle)
        label += QStringLiteral(", ") + *entry.eventTitle;
    // The sign is spoken as a word, so the number after it must be the absolute value: a delta of
    // -5 passes 5 to counted after "minus".
    label += QStringLiteral(", ") + (entry.delta < 1 ? QStringLiteral("minus") : QStringLiteral("plus")) + u' ' +
             counted(std::abs(entry.delta), QStringLiteral("Squad Token"), QStringLiteral("Squad Tokens")) + QStringLiteral(", ") +
             completeDateShortTimeText(entry.createdAt, locale);
    return label;
}

// Knows just two outcomes: every state but earned reads as still to be reached. Callers must
// therefore rule out unavailable first, as apply does before it builds the pair row. The wording
// repeats that row's visible texts, so a change to one belongs in the other too.
QString pairLabel(const SquadRoute::PairBonus& bonus) {
    return QStringLiteral("Weekly pair bonus, ") + counted(bonus.tokens, QStringLiteral("Squad Token"), QStringLiteral("Squad Tokens")) + QStringLiteral(". ") +
           (bonus.state == SquadRoute::PairBonus::State::earned ? QStringLiteral("Earned this week")
                                                                : QStringLiteral("When you attend 2 trainings this week"));
}

// Returns one paragraph per entry, and apply makes a label of each. The arg calls fill the markers
// from the lowest number up, so their order has to follow %1, %2 and so on; swapping two calls
// would swap the numbers in the text. The "2 trainings" is fixed wording and does not follow the
// rules object.
QStringList rules(const SquadHome::Rules& r, const QLocale& locale) {
    QStringList texts;
    texts << QStringLiteral("Attendance starts at +%1 Squad Tokens per training. +%2 more when you attend 2 trainings in "
                            "the same week. Attendance, pair, coach, and card token rewards share the %3-token weekly "
                            "cap. Ace Serve adds up to +%4 tokens to one attended training. Tokens arrive once your "
                            "coach records the training.")
                 .arg(r.attendanceTokens)
                 .arg(r.weeklyPairTokens)
                 .arg(r.weeklyTokenCap)
                 .arg(r.aceServeTokens.value_or(10));
    // Without a tier summary the paragraph is left out, so the list has four entries or five. Code
    // that uses it should not rely on fixed positions after the first.
    if (const auto tiers = r.attendanceTierSummary(locale))
        texts << *tiers;
    texts << QString::fromUtf8("A missed eligible training resets your streak unless Libero's Lifeline protects that one "
                               "training; the missed session still earns no attendance tokens. Cancelled trainings and "
                               "trainings you weren’t eligible for are skipped. Future responses don’t count yet. Streak "
                               "multipliers apply to attendance tokens; Team Points stay separate.");
    texts << QStringLiteral("A Standard Pack costs %1 tokens and opening one is always your choice. You can hold up to %2 "
                            "cards, and cards expire after %3 days. Setter's Choice reveals two cards in your next pack; "
                            "choose one.")
                 .arg(r.standardPackCost)
                 .arg(r.inventoryCap)
                 .arg(r.cardExpiryDays);
    texts << QStringLiteral("One card can be active. It locks %1 minutes before the training starts, and your team sees a "
                            "card once you activate it.")
                 .arg(r.cardLockMinutes);
    return texts;
}

} // namespace SquadRouteTexts

// A route wins over an error: if the store holds both, for instance an earlier route and the error
// of a later load, the page keeps showing the route. With neither, the state stays as the Model
// initialises it.
SquadRouteView::Model SquadRouteView::compute(const AppStore& store) {
    Model model;
    if (const auto route = store.squadRoute()) {
        model.state = Model::State::route;
        model.route = route;
    } else if (const auto error = store.squadRouteError()) {
        model.state = Model::State::failed;
        model.error = *error;
    }
    // Read apart from the state, because the squad is loaded separately from the route. Until it
    // is there the balance stays empty, and apply draws the page without the reward card.
    if (const auto squad = store.squad())
        model.balance = squad->tokenBalance;
    return model;
}

SquadRouteView::SquadRouteView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_render(this, [this] { return compute(m_store); },
                                                [this](const Model& m) { apply(m); }) {
    setObjectName(QStringLiteral("squad-route"));
    setProperty("navigationTitle", QStringLiteral("This week"));
    setWindowTitle(QStringLiteral("This week"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(20, 20, 20, 20);
    auto* progress = new BCProgressBar(QString::fromUtf8("Loading your rewards…"), std::nullopt);
    progress->setObjectName(QStringLiteral("squad-route-loading"));
    loading->addWidget(progress);
    loading->addStretch(1);
    // The stack takes ownership of the pages, which is why they are created without a parent. The
    // first one added becomes the current one, so the loading page is what shows until apply picks
    // another.
    m_states->addWidget(m_loading);
    m_failedPage = new QWidget;
    m_failedColumn = new QVBoxLayout(m_failedPage);
    m_failedColumn->setContentsMargins(20, 20, 20, 20);
    // The stretch goes in first and apply later inserts the recovery view at index 0, above it.
    // That keeps the message at the top of the page.
    m_failedColumn->addStretch(1);
    m_states->addWidget(m_failedPage);
    m_routePage = new ScreenContent(16, 600, false);
    m_states->addWidget(m_routePage);
    m_tasks = new BCViewTasks(this);
    // The window's Refresh asks for the squad as well as the route, not only when it is missing.
    auto again = std::make_shared<bool>(false);
    // The flag is shared by this callback and the Refresh one below. exchange reads and clears it
    // in one step, so a single Refresh leads to one full refresh and later runs of the task are
    // plain reloads again.
    m_tasks->task(QStringLiteral("route"),
                  [this, again](CancellationToken) { return std::exchange(*again, false) ? refresh() : reload(); });
    BCRefresh::provide(this, [this, again] {
        *again = true;
        // Relies on restart calling the task's callback before it returns, since the flag is
        // cleared right after. That clearing also covers a restart that did not reach the
        // callback: a flag left set would turn the next ordinary run into a full refresh.
        m_tasks->restart(QStringLiteral("route"));
        *again = false;
    });
}

SquadRouteView::~SquadRouteView() = default;

// Loads the route first and then the squad, but only if the store has none yet. The view may be
// destroyed while the first load is awaited, so everything after it uses the local QPointer and
// not m_store or another member.
QCoro::Task<void> SquadRouteView::reload() {
    QPointer<AppStore> store(&m_store);
    co_await routeLoad(store, QStringLiteral("squadRoute"));
    if (store && !store->squad())
        co_await routeLoad(store, QStringLiteral("squad"));
}

// Loads both in turn, whatever the store already holds. No check is needed between the two,
// because routeLoad itself returns early when the store has gone.
QCoro::Task<void> SquadRouteView::refresh() {
    QPointer<AppStore> store(&m_store);
    co_await routeLoad(store, QStringLiteral("squadRoute"));
    co_await routeLoad(store, QStringLiteral("squad"));
}

// Loading and failed only switch the page and return. They leave m_body and m_shown as they are,
// so the route page last built is still there when the route comes back.
void SquadRouteView::apply(const Model& model) {
    switch (model.state) {
    case Model::State::loading: m_states->setCurrentWidget(m_loading); return;
    case Model::State::failed:
        // The recovery view is rebuilt only when there is none or the message differs; a repeated
        // identical error keeps the existing widget. Its retry captures a QPointer to the store
        // rather than this view, and loads the route alone.
        if (!m_recovery || m_recoveryText != model.error) {
            delete m_recovery;
            QPointer<AppStore> store(&m_store);
            m_recovery = new RecoveryView(QString::fromUtf8("Rewards couldn’t load"), model.error,
                                          [store] { return routeLoad(store, QStringLiteral("squadRoute")); }, m_failedPage);
            m_recovery->setObjectName(QStringLiteral("squad-route-recovery"));
            m_recoveryText = model.error;
            m_failedColumn->insertWidget(0, m_recovery);
        }
        m_states->setCurrentWidget(m_failedPage);
        return;
    case Model::State::route: break;
    }
    // Must come before the comparison below. After a spell on the loading or failed page the same
    // model can arrive again, and returning first would leave that other page in front.
    m_states->setCurrentWidget(m_routePage);
    if (m_shown == model)
        return;
    m_shown = model;
    // Everything under the old body goes with it, so pointers to its labels or rows must not be
    // kept beyond one call of apply. The new body stays without a parent until the end of the
    // function, when it is complete.
    delete m_body;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // compute sets the route together with the route state, the only one that gets this far, so
    // the optional holds a value. Both references point into the caller's model and end with this
    // call; a callback kept by a widget must not capture them.
    const SquadRoute& route = *model.route;
    const SquadHome::Rules& rules = route.rules;

    auto* header = new QWidget(m_body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(4);
    headerColumn->addWidget(routeLabel(QStringLiteral("This week"), [] { return BC::Typography::labelSm(); },
                                       BC::Colors::muted, header));
    auto* summary = routeLabel(SquadRouteTexts::weekSummary(route.sessions.size()), [] { return BC::Typography::title3(); },
                               BC::Colors::ink, header, QFont::DemiBold);
    summary->setObjectName(QStringLiteral("squad-route-summary"));
    headerColumn->addWidget(summary);
    BCAccessible::setCombined(header);
    column->addWidget(header);

    // Sessions, then the pair bonus.
    auto* sessions = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_body);
    sessions->setObjectName(QStringLiteral("squad-route-sessions"));
    auto* list = new QVBoxLayout(sessions);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const auto divider = [&](int inset) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(inset, 0, 0, 0);
        line->addWidget(new BCDivider(sessions));
        list->addLayout(line);
    };
    if (route.sessions.isEmpty()) {
        auto* none = routeLabel(QStringLiteral("No trainings are scheduled this week. Tokens come from trainings you attend."),
                                [] { return BC::Typography::body(); }, BC::Colors::muted, sessions);
        none->setContentsMargins(16, 12, 16, 12);
        list->addWidget(none);
    }
    const QLocale locale;
    for (qsizetype i = 0; i < route.sessions.size(); ++i) {
        const SquadRoute::Session& session = route.sessions.at(i);
        if (i > 0)
            divider(62);
        auto* row = routeRow(sessions);
        row->setObjectName(QStringLiteral("squad-route-session-") + session.eventId);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(14);
        const bool earned = session.state == SquadRoute::Session::State::earned;
        // Waiting, going and open share the plain circle; the status text below tells them apart.
        const QString icon = earned ? QStringLiteral("checkmark.circle.fill")
                             : session.state == SquadRoute::Session::State::missed ? QStringLiteral("minus.circle")
                                                                                   : QStringLiteral("circle");
        line->addWidget(new BCSymbolLabel(icon, [] { return BC::Typography::title2(); },
                                          earned ? BC::Colors::accent : BC::Colors::muted, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString date = weekdayDayShortMonthText(session.date, locale);
        texts->addWidget(routeLabel(date, [] { return BC::Typography::headline(); }, BC::Colors::ink, row));
        texts->addWidget(routeLabel(session.title, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, row));
        texts->addWidget(routeLabel(SquadRouteTexts::statusText(session), [] { return BC::Typography::footnote(); },
                                    earned ? BC::Colors::accent : BC::Colors::muted, row,
                                    earned ? QFont::DemiBold : QFont::Normal));
        line->addLayout(texts, 1);
        const auto tokens = SquadRouteTexts::tokenText(session, rules);
        if (tokens) {
            auto* amount = routeLabel(*tokens, [] { return BC::Typography::headline(); }, BC::Colors::accent, row);
            // Keeps an amount such as "Up to +12" on one line. The texts beside it have the
            // stretch, so they take the remaining width and do the wrapping.
            amount->setWordWrap(false);
            line->addWidget(amount);
        }
        // The row is given one spoken name made of its date, title, status and amount. When
        // tokenText gave nothing, the name simply ends after the status.
        row->setAccessibleName(weekdayDayMonthText(session.date, locale) +
                               QStringLiteral(", ") + session.title + QStringLiteral(". ") +
                               SquadRouteTexts::statusText(session) + QStringLiteral(". ") + tokens.value_or(QString()));
        BCAccessible::setCombined(row);
        list->addWidget(row);
    }
    if (route.pairBonus.state != SquadRoute::PairBonus::State::unavailable) {
        // Needs no check for a first row: either a session or the note about an empty week is
        // already above it.
        divider(62);
        auto* row = routeRow(sessions);
        row->setObjectName(QStringLiteral("squad-route-pair"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(14);
        const bool earned = route.pairBonus.state == SquadRoute::PairBonus::State::earned;
        line->addWidget(new BCSymbolLabel(earned ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("gift"),
                                          [] { return BC::Typography::title2(); },
                                          earned ? BC::Colors::accent : BC::Colors::muted, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(routeLabel(QStringLiteral("Weekly pair bonus"), [] { return BC::Typography::headline(); },
                                    BC::Colors::ink, row));
        texts->addWidget(routeLabel(earned ? QStringLiteral("Earned this week")
                                           : QStringLiteral("When you attend 2 trainings this week"),
                                    [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
        line->addLayout(texts, 1);
        line->addWidget(routeLabel(u'+' + QString::number(route.pairBonus.tokens), [] { return BC::Typography::headline(); },
                                   BC::Colors::accent, row));
        row->setAccessibleName(SquadRouteTexts::pairLabel(route.pairBonus));
        BCAccessible::setCombined(row);
        list->addWidget(row);
    }
    column->addWidget(sessions);

    // The way to the next pack.
    if (model.balance) {
        const qint64 cost = rules.standardPackCost;
        auto* reward = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_body);
        reward->setObjectName(QStringLiteral("squad-route-reward"));
        auto* rewardColumn = new QVBoxLayout(reward);
        rewardColumn->setContentsMargins(16, 16, 16, 16);
        rewardColumn->setSpacing(10);
        rewardColumn->addWidget(routeLabel(QStringLiteral("Your reward"), [] { return BC::Typography::headline(); },
                                           BC::Colors::ink, reward));
        auto* balanceRow = new QHBoxLayout;
        auto* number = routeLabel(QString::number(*model.balance), [] { return BC::Typography::display(); },
                                  BC::Colors::ink, reward, QFont::Bold);
        number->setWordWrap(false);
        balanceRow->addWidget(number, 0, Qt::AlignBaseline);
        balanceRow->addWidget(routeLabel(QStringLiteral("of ") + QString::number(cost) + QStringLiteral(" Squad Tokens"),
                                         [] { return BC::Typography::body(); }, BC::Colors::muted, reward),
                              1, Qt::AlignBaseline);
        rewardColumn->addLayout(balanceRow);
        // Limits the bar and its spoken value to the cost: with 130 tokens and a cost of 100 they
        // stand at 100 of 100, while the large number above still shows 130.
        const qint64 capped = std::min(*model.balance, cost);
        auto* bar = new QProgressBar(reward);
        bar->setObjectName(QStringLiteral("squad-route-progress"));
        bar->setTextVisible(false);
        // The upper end is at least 1 because QProgressBar takes a range of 0 to 0 as a busy
        // indicator. A value outside the range would be ignored, so a negative balance is raised
        // to 0 before it is set.
        bar->setRange(0, int(std::max<qint64>(cost, 1)));
        bar->setValue(int(std::max<qint64>(capped, 0)));
        bar->setAccessibleName(QStringLiteral("Progress to Standard Pack"));
        BCAccessible::setValue(bar, QString::number(capped) + QStringLiteral(" of ") + QString::number(cost) +
                                        QStringLiteral(" tokens"));
        rewardColumn->addWidget(bar);
        // Gets the real balance, not the capped one; rewardNote copes with a balance above the
        // cost.
        auto* note = routeLabel(SquadRouteTexts::rewardNote(*model.balance, cost, route.reachableTokens()),
                                [] { return BC::Typography::footnote(); }, BC::Colors::muted, reward);
        note->setObjectName(QStringLiteral("squad-route-note"));
        rewardColumn->addWidget(note);
        column->addWidget(reward);
    }

    // The player's bookings.
    auto* activityTitle = routeLabel(QStringLiteral("Your activity"), [] { return BC::Typography::headline(); },
                                     BC::Colors::ink, m_body);
    BCAccessible::setHeading(activityTitle);
    column->addWidget(activityTitle);
    auto* activity = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_body);
    auto* entries = new QVBoxLayout(activity);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    if (route.activity.isEmpty()) {
        auto* none = routeLabel(QStringLiteral("Nothing yet. Attend a training to earn your first tokens."),
                                [] { return BC::Typography::body(); }, BC::Colors::muted, activity);
        none->setContentsMargins(16, 12, 16, 12);
        entries->addWidget(none);
    }
    for (qsizetype i = 0; i < route.activity.size(); ++i) {
        const SquadRoute::Activity& entry = route.activity.at(i);
        if (i > 0) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(16, 0, 0, 0);
            line->addWidget(new BCDivider(activity));
            entries->addLayout(line);
        }
        auto* row = routeRow(activity);
        row->setObjectName(QStringLiteral("squad-route-activity-") + entry.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(routeLabel(entry.title(), [] { return BC::Typography::body(); }, BC::Colors::ink, row));
        // The event title and the reason are both optional, so a row has two to four lines of
        // text.
        if (entry.eventTitle)
            texts->addWidget(routeLabel(*entry.eventTitle, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
        if (entry.reason)
            texts->addWidget(routeLabel(*entry.reason, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
        texts->addWidget(routeLabel(abbreviatedDateShortTimeText(entry.createdAt, locale),
                                    [] { return BC::Typography::caption(); }, BC::Colors::muted, row));
        line->addLayout(texts, 1);
        // Uses the same limit as amountText, so the accent colour goes with the plus sign: 5 is
        // accented, 0 and -5 are drawn in ink.
        auto* amount = routeLabel(SquadRouteTexts::amountText(entry.delta), [] { return BC::Typography::headline(); },
                                  entry.delta >= 1 ? BC::Colors::accent : BC::Colors::ink, row);
        amount->setWordWrap(false);
        // Aligned to the top so that the amount stays beside the entry's title however many lines
        // follow it.
        line->addWidget(amount, 0, Qt::AlignTop);
        row->setAccessibleName(SquadRouteTexts::activityLabel(entry));
        BCAccessible::setCombined(row);
        entries->addWidget(row);
    }
    column->addWidget(activity);
    column->addWidget(routeLabel(QStringLiteral("Only you can see your balance and this activity."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_body));

    auto* rulesTitle = routeLabel(QStringLiteral("The rules"), [] { return BC::Typography::headline(); }, BC::Colors::ink,
                                  m_body);
    BCAccessible::setHeading(rulesTitle);
    column->addWidget(rulesTitle);
    auto* rulesCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_body);
    rulesCard->setObjectName(QStringLiteral("squad-route-rules"));
    auto* rulesColumn = new QVBoxLayout(rulesCard);
    rulesColumn->setContentsMargins(16, 16, 16, 16);
    rulesColumn->setSpacing(12);
    for (const QString& text : SquadRouteTexts::rules(rules))
        rulesColumn->addWidget(routeLabel(text, [] { return BC::Typography::subheadline(); }, BC::Colors::ink, rulesCard));
    column->addWidget(rulesCard);
    // The cast holds because the constructor puts a ScreenContent into m_routePage; another page
    // type there would need a change here. Adding the body last also hands its ownership to the
    // page.
    static_cast<ScreenContent*>(m_routePage)->addWidget(m_body);
}
