/*
 * Shows a coach how far the self-ratings of one match have come, who has submitted, who is still
 * to rate and who did not play, and on a second screen one person's rating. The list screen draws
 * from the store's cache and rebuilds its whole content at each of the store's signals it listens
 * to; the one piece of data it keeps itself is the message of a failed exclusion. A row's menu or
 * button calls setExcluded(), which queues the work, and runExclusion() then sends the change.
 * Success is left to the store's signals to show, while failure is written into the view and drawn
 * from there.
 */
#include "matches/ui/MatchSelfRatingsView.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefresh.h"
#include "design/BCComponentKit.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAnnouncer.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCRows.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "matches/ui/MatchRatingViews.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Created at first use and kept until the program ends, so a coroutine held here is not tied to
// the life of a view. Whatever is handed to it must cope with the view being gone.
TaskKeeper& selfRatingsTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Works on the store and a copied id, never on the view, because a refresh or a retry may still be
// running after the view is destroyed or its content rebuilt.
QCoro::Task<void> selfRatingsLoad(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchRatings(std::move(eventID));
    } catch (...) {
        // The store keeps the failure; the screen shows it from there.
    }
}

// Takes over content, which callers may create without a parent: it ends up under the returned
// block and is deleted with it at the next rebuild.
QWidget* selfRatingsSection(const QString& title, QWidget* content, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, block));
    content->setParent(block);
    layout->addWidget(content);
    return block;
}

QWidget* lockLine(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the symbol and the text together in the middle.
    row->addStretch(1);
    row->addWidget(new BCSymbolLabel(QStringLiteral("lock.fill"), [] { return BC::Typography::footnote(); },
                                     BC::Colors::muted, line));
    row->addWidget(new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, line));
    row->addStretch(1);
    return line;
}

} // namespace

QString MatchSelfRatingsView::detailLine(const MatchRating& rating) { return rating.disciplineSummary(); }

MatchSelfRatingsView::MatchSelfRatingsView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName("match-self-ratings-view");
    setProperty("navigationTitle", QStringLiteral("Self-ratings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 4, 20, 24);
    auto* column = new QWidget(this);
    column->setMaximumWidth(600);
    BCKit::addCentredColumn(outer, column);
    outer->addStretch(1);
    m_layout = new QVBoxLayout(column);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The third signal is what makes the rows follow a change being saved: whether a row is busy
    // is read once per rebuild, so without it a menu would not be disabled, or enabled again, in
    // time.
    for (auto signal : {&AppStore::matchRatingsChanged, &AppStore::matchRatingErrorsChanged,
                        &AppStore::savingMatchRatingExclusionsChanged})
        connect(&m_store, signal, this, [this] { rebuild(); });
    // The refresh starts a coroutine that somebody has to hold on to; the shared keeper does so
    // here, while the first load belongs to the view's own tasks.
    BCRefresh::provide(this, [this] { selfRatingsTasks().keep(selfRatingsLoad(&m_store, m_eventID)); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task("load", [this](CancellationToken) { return selfRatingsLoad(&m_store, m_eventID); });
    // Draws at once from what the store has cached, or the loading line, without waiting for the
    // load.
    rebuild();
}

// Starts from nothing each time, without comparing old and new data. It destroys the rows with
// their menus and buttons, so it must not be called directly from a handler of one of them;
// setExcluded() goes through the event queue for that reason.
void MatchSelfRatingsView::rebuild() {
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_layout->addWidget(m_content);

    const auto all = m_store.matchRatings();
    const auto found = all.constFind(m_eventID);
    // Ratings can be cached without the player list, and then there is nothing to show here
    // either. Past this check the list can be dereferenced.
    if (found == all.cend() || !found->playerRatings) {
        const auto errors = m_store.matchRatingErrors();
        // An error appears just when there is no list to show. If a reload fails with a list in
        // the cache, the list stays and this branch is not reached.
        if (errors.contains(m_eventID)) {
            auto* recovery = new RecoveryView(QString::fromUtf8("Ratings couldn’t load"), errors.value(m_eventID),
                                              [store = &m_store, id = m_eventID] { return selfRatingsLoad(store, id); },
                                              m_content);
            recovery->setObjectName("match-self-ratings-error");
            column->addWidget(recovery);
        } else {
            auto* loading = new BCTextLabel(QString::fromUtf8("Loading ratings…"), [] { return BC::Typography::body(); },
                                            BC::Colors::muted, m_content);
            loading->setObjectName("match-self-ratings-loading");
            column->addWidget(loading);
        }
        return;
    }
    const MatchRatings ratings = *found;
    const QList<MatchRatings::Entry> submitted = *ratings.playerRatings;
    // An absent list is read as an empty one, which leaves out its section below.
    const QList<MatchRatings::Person> pending = ratings.pendingMembers.value_or(QList<MatchRatings::Person>());
    const QList<MatchRatings::Person> excluded = ratings.excludedMembers.value_or(QList<MatchRatings::Person>());
    const qsizetype s = submitted.size();
    // Excluded members are not expected to rate and stay out of the total: 9 submitted, 3 pending
    // and 2 excluded give 9 of 12.
    const qsizetype t = s + pending.size();
    const auto saving = m_store.savingMatchRatingExclusions();

    auto* progressCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_content);
    auto* progressLayout = new QVBoxLayout(progressCard);
    progressLayout->setContentsMargins(16, 16, 16, 16);
    // The fraction for 9 of 12 is 0.75. With nobody expected, 0 divided by 0 would not be a
    // number, so the bar gets 0 instead.
    auto* progress = new BCProgressBar(QString::number(s) + QStringLiteral(" of ") + QString::number(t) +
                                           QStringLiteral(" submitted"),
                                       t == 0 ? 0.0 : double(s) / double(t), std::nullopt, progressCard);
    progress->setObjectName("match-self-ratings-progress");
    progressLayout->addWidget(progress);
    column->addWidget(progressCard);

    if (s > 0) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const MatchRatings::Entry& entry : submitted) {
            // The button is the clickable and focusable part, and the roster row laid inside it is
            // its picture. The button has no text of its own, so its accessible name is set to the
            // player's.
            auto* link = new QPushButton;
            link->setFlat(true);
            link->setObjectName(QStringLiteral("match-self-rating-") + entry.user.id);
            link->setAccessibleName(entry.user.name);
            auto* inner = new QVBoxLayout(link);
            inner->setContentsMargins(0, 0, 0, 0);
            const qint64 overall = entry.rating.overall;
            auto* row = new BCRosterRow(entry.user.name, m_store.avatarURL(entry.user.id, entry.user.image),
                                        entry.position ? QStringList{*entry.position} : QStringList{},
                                        detailLine(entry.rating), false, false,
                                        [overall] { return new StarRatingLabel(overall, 13); }, link);
            // Lets the mouse through to the button; otherwise the row on top would receive the
            // clicks and the button would not fire.
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->addWidget(row);
            // A push button works out its size from its text and icon and not from a layout inside
            // it, so the row's height is handed over explicitly.
            link->setMinimumHeight(row->sizeHint().height());
            // The entry is captured by copy, since the list it comes from is local to this rebuild
            // and gone by the time of a click.
            connect(link, &QPushButton::clicked, this, [this, entry] { emit detailRequested(entry); });
            list->addRow(link);
        }
        column->addWidget(selfRatingsSection(QStringLiteral("Submitted"), list, m_content));
    }
    if (!pending.isEmpty()) {
        auto* block = new QWidget;
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(8);
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, block);
        for (const MatchRatings::Person& member : pending) {
            // The store marks a change in progress by match and member joined with a slash, so
            // match "m1" and member "u2" are looked up as "m1/u2". The key has to be built the
            // same way here and there, or the row never counts as busy.
            const bool busy = saving.contains(m_eventID + QLatin1Char('/') + member.id);
            // The function that builds the end of the row captures the member and the busy flag by
            // copy, so it does not depend on the loop's variables.
            auto* row = new BCRosterRow(member.name, m_store.avatarURL(member.id, member.image), {}, std::nullopt, false,
                                        false, [this, member, busy]() -> QWidget* {
                                            auto* trailing = new QWidget;
                                            auto* h = new QHBoxLayout(trailing);
                                            h->setContentsMargins(0, 0, 0, 0);
                                            h->addWidget(new BCBadge(QStringLiteral("Pending"), QStringLiteral("clock"),
                                                                     BCBadge::Tone::warning, true, trailing));
                                            auto* menu = new BCRowMenu(
                                                QStringLiteral("Options for ") + member.name,
                                                [this, member](QMenu& m) {
                                                    QAction* a = m.addAction(QString::fromUtf8("Didn’t play"));
                                                    a->setObjectName("match-rating-didnt-play");
                                                    connect(a, &QAction::triggered, this,
                                                            [this, member] { setExcluded(member, true); });
                                                },
                                                trailing);
                                            menu->setObjectName(QStringLiteral("match-rating-exclude-") + member.id);
                                            // Blocks a second change for the same member while the
                                            // first is being saved. The flag is fixed when the row
                                            // is built, and the next rebuild replaces it.
                                            menu->setEnabled(!busy);
                                            h->addWidget(menu);
                                            return trailing;
                                        });
            list->addRow(row);
        }
        blockLayout->addWidget(list);
        blockLayout->addWidget(new BCTextLabel(
            QString::fromUtf8("Attended but didn’t play? Mark them as “Didn’t play” and they won’t need to rate."),
            [] { return BC::Typography::footnote(); }, BC::Colors::muted, block));
        column->addWidget(selfRatingsSection(QStringLiteral("Still to rate"), block, m_content));
    }
    if (!excluded.isEmpty()) {
        auto* list = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised);
        for (const MatchRatings::Person& member : excluded) {
            const bool busy = saving.contains(m_eventID + QLatin1Char('/') + member.id);
            auto* row = new BCRosterRow(member.name, m_store.avatarURL(member.id, member.image), {},
                                        QStringLiteral("No rating needed"), false, false,
                                        [this, member, busy]() -> QWidget* {
                                            // The way back from the menu above: the same call with
                                            // false, and the same saving key decides whether the
                                            // button is busy.
                                            auto* undo = new BCButton(QStringLiteral("Undo"), QString(),
                                                                      BCButton::Variant::ghost, BCButton::Size::small,
                                                                      false, busy,
                                                                      [this, member] { setExcluded(member, false); });
                                            undo->setObjectName(QStringLiteral("match-rating-include-") + member.id);
                                            undo->setAccessibleName(QStringLiteral("Ask ") + member.name +
                                                                    QStringLiteral(" to rate again"));
                                            return undo;
                                        });
            list->addRow(row);
        }
        column->addWidget(selfRatingsSection(QString::fromUtf8("Didn’t play"), list, m_content));
    }
    // The action offered here loads the ratings again and does not resend the change; for that the
    // coach uses the row once more. The message stays through rebuilds until the next call of
    // setExcluded() clears it.
    if (m_exclusionError) {
        auto* recovery = new RecoveryView(QStringLiteral("Change not saved"), *m_exclusionError,
                                          [store = &m_store, id = m_eventID] { return selfRatingsLoad(store, id); },
                                          m_content);
        recovery->setObjectName("match-rating-exclusion-error");
        column->addWidget(recovery);
    }
    column->addWidget(lockLine(QStringLiteral("Players see only their own rating. Coaches see all."), m_content));
}

// The member arrives by reference, perhaps from a row about to be deleted, so the queued function
// holds its own copy. Since the call is queued on this view, it is dropped if the view is
// destroyed first.
void MatchSelfRatingsView::setExcluded(const MatchRatings::Person& member, bool excluded) {
    // Queued: the row whose menu or button asked is rebuilt by the change.
    QMetaObject::invokeMethod(this, [this, member, excluded] {
        // Removes the message of an earlier attempt before the new one starts, so an old failure
        // is not taken for the result of this change.
        m_exclusionError.reset();
        rebuild();
        // Held by the shared keeper and not by the view's tasks, so leaving the screen does not
        // stop a change that is being sent. The guarded pointer tells the coroutine afterwards
        // whether the view is still there.
        selfRatingsTasks().keep(runExclusion(QPointer(this), &m_store, m_eventID, member, excluded));
    }, Qt::QueuedConnection);
}

// Static and with its arguments by value: they live in the coroutine's own frame, so after the
// wait they are valid even if the view is gone. References, or members reached through this, would
// not be.
QCoro::Task<void> MatchSelfRatingsView::runExclusion(QPointer<MatchSelfRatingsView> self, AppStore* store,
                                                     QString eventID, MatchRatings::Person member, bool excluded) {
    // Carries the exception out of the catch block, so that the cancellation check and the message
    // can both use it below.
    std::exception_ptr failure;
    try {
        co_await store->setMatchRatingExclusion(eventID, member.id, excluded);
    } catch (...) {
        failure = std::current_exception();
    }
    // No rebuild here: moving the member to another section is left to the store's signals. The
    // announcement is made even if the view has gone, in which case the pointer passed along is
    // null.
    if (!failure) {
        BCAnnouncer::announce(member.name + (excluded ? QString::fromUtf8(" marked as didn’t play")
                                                      : QStringLiteral(" asked to rate")),
                              self.data());
        co_return;
    }
    // The view is checked first, because everything after this line uses it. A cancelled request
    // ends quietly, since it is not an error to tell the coach about.
    if (!self || storesupport::isCancelled(failure))
        co_return;
    // The message has to be stored before the rebuild, which reads it. The call is needed because
    // this member belongs to the view, and no signal of the store announces a change to it.
    self->m_exclusionError = APIError::userMessage(failure);
    self->rebuild();
}

// Shows the entry it is given and does not listen to the store, so a rating changed later appears
// once the screen is opened again with a new entry. The store is just passed on to the card.
MatchRatingDetailView::MatchRatingDetailView(AppStore* store, const MatchRatings::Entry& entry, QWidget* parent)
    : QWidget(parent) {
    setObjectName("match-rating-detail");
    setProperty("navigationTitle", entry.user.name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 4, 20, 24);
    auto* column = new QWidget(this);
    column->setMaximumWidth(600);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MatchRatingCard(store, entry, MatchRatingVisibility::privateToCoaches(), column));
    BCKit::addCentredColumn(outer, column);
    outer->addStretch(1);
}
